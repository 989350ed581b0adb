#pragma once
// The program's entry: command-line options, then either the window or a headless export.
//   --data-dir DIR    folder of turnolux.db (default: the user's application data folder)
//   --settings FILE   settings store file (default: the user's config folder, Quenvik/Turnolux.reg)
//   --export FILE     write FILE.csv (a year), FILE.png (a half-year sheet) or FILE.pdf (its
//                     printed page) and exit
//   --year Y, --half 1|2, --size WxH, --page A4|Letter, --landscape   what the export covers
//   --export FILE.ics --crew N (--year Y | --from yyyy-mm-dd --to yyyy-mm-dd) [--with-events]
//                     one crew's working shifts as an iCalendar file
//   --backup FILE     a consistent copy of the database
//   --restore FILE    replace the database with a checked backup (the old one kept as .bak)
//   --import-windows FOLDER [--registry FILE.reg]   the Windows version's tables and settings,
//                     into a data folder without a database
//   --stats --year Y [--format csv|text]   print the year statistics of every crew and exit
//   --add-holidays REGION   add a region's public holidays (ISO 3166: DE-BY, AT, CH; "list")
//   --kind-times CODE=HH:MM-HH:MM[,BREAK]   a shift kind's times (CODE= clears them)
//   --apply-template NAME --start yyyy-mm-dd [--crews N]   fill the pattern from a template
//   --tz ZONE         the time zone of the shift times (default: the system's)
//   --alarm MINUTES   with an .ics export or --publish: a reminder before each timed shift
//   --help, --version

int RunTurnolux(int argc, char *argv[]);
