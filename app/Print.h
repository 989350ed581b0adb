#pragma once
// The printed page on a printer: the print command and the print preview draw through here.

class QPrinter;
class TShiftCal;

// Draws the sheet's printed page as one page on printer (its page in printer pixels). The print
// job is ended when the page is drawn and aborted when drawing fails; either way the sheet's
// Printing is false afterwards. Throws TlError when the printer cannot be started (no printer, a
// PDF file that cannot be written) and what drawing throws.
void PrintSheetPage(TShiftCal &sheet, QPrinter &printer);
