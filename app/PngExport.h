#pragma once
// The screen sheet of one half-year drawn into a PNG picture, for the command line and the README.

#include <QSize>
#include <QString>

class QLocale;
class TMdlData;
class TShiftCal;
struct SettingsData;
struct ShiftPattern;

// The size of the sheet in a fresh main window.
inline constexpr QSize DefaultSheetPngSize{737, 505};

// Builds the year index of year (1..9999), draws the sheet of the half (1 = January to June,
// 2 = July to December) on a white picture of size (1..16384 pixels each way) and saves it to
// fileName as PNG. Crews: count, colours and start dates from settings; a start date that cannot
// be read leaves the crew without one (its column shows no codes). Month and weekday names come
// from locale. Throws TlError for a bad year, half or size, and for a file that cannot be written.
void ExportSheetPng(TMdlData &data, const SettingsData &settings, const ShiftPattern &pattern, int year,
                    int half, QSize size, const QLocale &locale, const QString &fileName);

// Throws TlError for a year outside 1..9999 or a half other than 1 and 2.
void CheckYearAndHalf(int year, int half);

// Hands an export's sheet its model: year, half, crews from settings (a start date that cannot
// be read leaves the crew without one), the pattern and the data module's period query.
void SetUpExportSheet(TShiftCal &sheet, TMdlData &data, const SettingsData &settings,
                      const ShiftPattern &pattern, int year, int half);
