#pragma once
// The user's settings: the record held in memory, the typed key-value store they live in, and
// the start-up rules that write defaults or bring an older stored layout up to date.

#include "DateKeys.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

class QLocale;
class RegStore;

// The settings in memory.
struct SettingsData
{
    std::array<int, 8> ShiftCol{};   // TColor 0x00BBGGRR of crew 1..8
    std::array<QString, 8> SS;       // DateKey "yyyymmdd": the day crew 1..8 works pattern entry 0
    int ShiftCnt = 0;                // crews shown, 1..8; 0 = no count chosen
    int HeaderGroupNo = 0;           // Eg_no of the group heading the printed sheet
    bool StretchLogo = true;
    int Language = 0;                // 1 = German, 2 = English, 0 = none chosen

    bool operator==(const SettingsData &) const = default;
};

// The settings key below the root key HKEY_CURRENT_USER.
inline constexpr char16_t SettingsKeyPath[] = u"\\SOFTWARE\\Quenvik\\Turnolux";

// The layout version a new or upgraded store carries.
inline constexpr char16_t CurrentSettingsVersion[] = u"1.7";

// The longest path the system takes, in bytes (PATH_MAX); a stored path beyond it is refused.
inline constexpr int MaxPathLength = 4096;
// Whether a stored text can be a path: at most MaxPathLength long, without control characters.
bool IsPathValue(const QString &path);

// What a new installation gets: four crews starting on 1 ... 8 January 1997, English, header
// group 2, logo stretched.
SettingsData DefaultSettings();

// The stored value names of crew n = 1..8.
QString ShiftColName(int crew); // "ShiftCol<n>"
QString StartDateName(int crew); // "SS<n>"

// The writers: each opens the settings key of the file on a store object of its own (creating
// the key), writes its values in a fixed order and closes again. When the key cannot be opened
// they write nothing; a write that fails throws "Failed to set data for '<name>'".
// Every value with its default; language: the Language value, 1 German or 2 English.
void WriteDefaults(const QString &settingsFile, int language = 2);
// The same values on a store whose settings key is open, as part of the caller's batch.
void WriteDefaultValues(RegStore &key, int language = 2);
// Version "1.3" and the values that layout added (ShiftCol5..8, SS1..8 reset, ShiftCnt, LogoFile,
// StretchLogo); ShiftCol1..4 and HeaderGroupNo stay, and no Language is written.
void UpgradeTo13(const QString &settingsFile);
void UpgradeTo17(const QString &settingsFile); // Version "1.7", Language 2

// Reads the stored values through the open key. A damaged value (missing, of another type, a
// count or date that does not convert) takes its default; the names of the values so replaced
// come back in reading order. ShiftCnt outside 1..8 is no damage: it loads as 0 (no count).
// StretchLogo always loads as true; a Language other than 1 or 2 loads as 0 (none chosen).
// logoFile receives the stored logo path, empty when it cannot be read; a LogoFile that is no
// path (IsPathValue) is damage and loads as empty.
QStringList LoadSettings(const RegStore &key, SettingsData &settings, QString &logoFile);

// Writes the settings through the open key: ShiftCol1..8, SS1..8, ShiftCnt (as text),
// HeaderGroupNo, StretchLogo, Language (1 for German, otherwise 2). Writes neither Version nor
// LogoFile. All values go in one replacement of the file, or none: a save that fails throws
// "Failed to set data for 'ShiftCol1'" and leaves the file as it was.
void SaveSettings(RegStore &key, const SettingsData &settings);
// The same with LogoFile, in the same one replacement of the file.
void SaveSettings(RegStore &key, const SettingsData &settings, const QString &logoFile);

// The outcome of the settings start-up.
struct SettingsStartup
{
    SettingsData Settings;   // the defaults when the key could not be opened
    QString LogoFile;        // stored logo path; empty when none or unreadable
    bool KeyOpenFailed = false;
    QStringList Replaced;    // names of damaged values that took their default, in reading order
    bool DamagedBytes = false; // the file held bytes that do not decode; what decoded was read
    QString DamagedCopy;     // the copy kept of a damaged file (DamagedCopyName); empty when none

    bool Damaged() const { return DamagedBytes || !Replaced.isEmpty(); }
};

// Where a damaged settings file is kept before anything writes over it: beside it, with
// ".damaged" appended ("Turnolux.reg.damaged"); a newer damaged file replaces an older copy.
QString DamagedCopyName(const QString &settingsFile);

// The whole settings start-up without a window: write the defaults when the key is missing,
// open the key on settingsKey (without creating it), upgrade a store of layout 1.3 or one
// without Version, then load. When the key cannot be opened, nothing is loaded and the defaults
// stand. A damaged file (damaged values, bytes that do not decode) is first kept, byte for byte,
// as DamagedCopyName; when that copy cannot be written, the key counts as not opened, so that
// nothing writes over the only copy. Nothing else is saved here; selecting the language (and so
// saving) is the caller's part.
SettingsStartup RunSettingsStartup(RegStore &settingsKey);
SettingsStartup RunSettingsStartup(const QString &settingsFile);

// What the user is told when the settings key cannot be opened: "Kann nicht öffnen" and the
// settings file, so the one message says which file to look at.
QString KeyOpenFailedMessage(const QString &settingsFile);

// What the user is told about values of a backup or a registry export that were refused (out of
// their range or too long; names in reading order), in German or English.
QString RefusedValuesMessage(const QStringList &names, bool german);

// What the user is told about a damaged settings file: the values that took their defaults
// (names in reading order), the bytes that could not be read, and the copy kept of the file;
// in German or English. The window and the command line say the same. Empty when nothing was
// damaged.
QString DamagedSettingsMessage(const SettingsStartup &startup, bool german);
