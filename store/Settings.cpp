#include "Settings.h"

#include "Errors.h"
#include "JointWrite.h"
#include "RegStore.h"
#include "SaveWhole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// TColor 0x00BBGGRR of crews 1..8: light yellow, light blue, light red, light green, olive,
// orange, pink, grey.
constexpr std::array<int, 8> DefaultShiftCol{0x0099FFFF, 0x00FF7575, 0x006666FF, 0x0095E191,
                                             0x00008080, 0x000080FF, 0x00FF80FF, 0x00C0C0C0};

const QString KeyPath = QString::fromUtf16(SettingsKeyPath);

QString DefaultStartDate(int crew) // crew 1..8: the crew's day in January 1997
{
    return u"1997010%1"_s.arg(crew);
}

void WriteStartDates(RegStore &key)
{
    for (int crew = 1; crew <= 8; ++crew)
        key.WriteString(StartDateName(crew), DefaultStartDate(crew));
}

// Runs a writer on a store object of its own that has the settings key open; the key (when new)
// and all the values are saved together, in one replacement of the file.
void WithOwnKey(const QString &settingsFile, const std::function<void(RegStore &)> &write)
{
    RegStore key(settingsFile);
    RegBatch batch(key);
    const bool newKey = !key.KeyExists(KeyPath);
    if (!key.OpenKey(KeyPath, true))
        return;
    write(key);
    try {
        batch.Commit();
    } catch (const TlError &) {
        // A key that could not be made is a key that cannot be opened: nothing is written, and
        // the start-up says it cannot open the store.
        if (!newKey)
            throw;
    }
    key.CloseKey();
}

// Reads one value with read(); a value that cannot be read or converted keeps the default that
// is already in target and its name goes on the list of replaced values.
template <typename T, typename Read>
void ReadOrKeepDefault(const QString &name, T &target, QStringList &replaced, Read &&read)
{
    try {
        target = read();
    } catch (const TlError &) {
        replaced.append(name);
    }
}

int ReadCount(const QString &text) // "1".."8"; any other number means no count chosen (0)
{
    const int n = StrToInt(text);
    return n >= 1 && n <= 8 ? n : 0;
}

int ReadLanguage(int stored) // 1 German, 2 English, anything else none
{
    return stored == 1 || stored == 2 ? stored : 0;
}

} // namespace

bool IsPathValue(const QString &path)
{
    if (path.size() > MaxPathLength || QFile::encodeName(path).size() > MaxPathLength)
        return false;
    for (const QChar c : path)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

SettingsData DefaultSettings()
{
    SettingsData s;
    s.ShiftCol = DefaultShiftCol;
    for (int crew = 1; crew <= 8; ++crew)
        s.SS[crew - 1] = DefaultStartDate(crew);
    s.ShiftCnt = 4;
    s.HeaderGroupNo = 2;
    s.StretchLogo = true;
    s.Language = 2;
    return s;
}

QString ShiftColName(int crew)
{
    return u"ShiftCol%1"_s.arg(crew);
}

QString StartDateName(int crew)
{
    return u"SS%1"_s.arg(crew);
}

void WriteDefaultValues(RegStore &key, int language)
{
    key.WriteString(u"Version"_s, QString::fromUtf16(CurrentSettingsVersion));
    for (int crew = 1; crew <= 8; ++crew)
        key.WriteInteger(ShiftColName(crew), DefaultShiftCol[crew - 1]);
    key.WriteInteger(u"Language"_s, language == 1 ? 1 : 2);
    key.WriteInteger(u"HeaderGroupNo"_s, 2);
    WriteStartDates(key);
    key.WriteString(u"ShiftCnt"_s, u"4"_s);
    key.WriteString(u"LogoFile"_s, QString());
    key.WriteBool(u"StretchLogo"_s, true);
}

void WriteDefaults(const QString &settingsFile, int language)
{
    WithOwnKey(settingsFile, [language](RegStore &key) { WriteDefaultValues(key, language); });
}

void UpgradeTo13(const QString &settingsFile)
{
    WithOwnKey(settingsFile, [](RegStore &key) {
        key.WriteString(u"Version"_s, u"1.3"_s);
        for (int crew = 5; crew <= 8; ++crew) // crews 5..8 came with layout 1.3
            key.WriteInteger(ShiftColName(crew), DefaultShiftCol[crew - 1]);
        WriteStartDates(key);
        key.WriteString(u"ShiftCnt"_s, u"4"_s);
        key.WriteString(u"LogoFile"_s, QString());
        key.WriteBool(u"StretchLogo"_s, true);
    });
}

void UpgradeTo17(const QString &settingsFile)
{
    WithOwnKey(settingsFile, [](RegStore &key) {
        key.WriteString(u"Version"_s, QString::fromUtf16(CurrentSettingsVersion));
        key.WriteInteger(u"Language"_s, 2);
    });
}

QStringList LoadSettings(const RegStore &key, SettingsData &settings, QString &logoFile)
{
    const SettingsData defaults = DefaultSettings();
    settings = defaults;
    QStringList replaced;

    for (int crew = 1; crew <= 8; ++crew) {
        const QString name = ShiftColName(crew);
        ReadOrKeepDefault(name, settings.ShiftCol[crew - 1], replaced,
                          [&] { return key.ReadInteger(name); });
    }
    for (int crew = 1; crew <= 8; ++crew) {
        const QString name = StartDateName(crew);
        ReadOrKeepDefault(name, settings.SS[crew - 1], replaced, [&] {
            const QString text = key.ReadString(name); // a missing value reads "" and fails below
            if (text.size() > 8) // a date key is eight digits; a longer text is no start date
                throw TlError(u"Invalid argument to date encode"_s);
            DateKeyToDate(text);
            return text;
        });
    }
    ReadOrKeepDefault(u"ShiftCnt"_s, settings.ShiftCnt, replaced,
                      [&] { return ReadCount(key.ReadString(u"ShiftCnt"_s)); });
    ReadOrKeepDefault(u"HeaderGroupNo"_s, settings.HeaderGroupNo, replaced,
                      [&] { return key.ReadInteger(u"HeaderGroupNo"_s); });

    // An unreadable logo path is no damage: the sheet is then printed without a logo. One that
    // can be no path (longer than a path can be, or with a control character) is damage.
    try {
        logoFile = key.ReadString(u"LogoFile"_s);
    } catch (const TlError &) {
        logoFile.clear();
    }
    if (!IsPathValue(logoFile)) {
        logoFile.clear();
        replaced.append(u"LogoFile"_s);
    }

    settings.StretchLogo = true; // stored, never read back: the logo is always stretched

    ReadOrKeepDefault(u"Language"_s, settings.Language, replaced,
                      [&] { return ReadLanguage(key.ReadInteger(u"Language"_s)); });
    return replaced;
}

void SaveSettings(RegStore &key, const SettingsData &settings)
{
    RegBatch batch(key); // all values in one replacement of the file, or none
    for (int crew = 1; crew <= 8; ++crew)
        key.WriteInteger(ShiftColName(crew), settings.ShiftCol[crew - 1]);
    for (int crew = 1; crew <= 8; ++crew)
        key.WriteString(StartDateName(crew), settings.SS[crew - 1]);
    key.WriteString(u"ShiftCnt"_s, QString::number(settings.ShiftCnt));
    key.WriteInteger(u"HeaderGroupNo"_s, settings.HeaderGroupNo);
    key.WriteBool(u"StretchLogo"_s, settings.StretchLogo);
    key.WriteInteger(u"Language"_s, settings.Language == 1 ? 1 : 2);
    batch.Commit();
}

void SaveSettings(RegStore &key, const SettingsData &settings, const QString &logoFile)
{
    RegBatch batch(key);
    SaveSettings(key, settings);
    key.WriteString(u"LogoFile"_s, logoFile);
    batch.Commit();
}

SettingsStartup RunSettingsStartup(RegStore &settingsKey)
{
    const QString file = settingsKey.FileName();
    FinishJointWrite(file); // a joint write a killed process left: completed or dropped first
    SettingsStartup result;
    result.Settings = DefaultSettings();

    // The file as it stands before anything here writes to it: a damaged one is kept from it.
    bool keyExists = false;
    QByteArray asRead;
    {
        RegBatch look(settingsKey); // one read; nothing is written in it
        keyExists = settingsKey.KeyExists(KeyPath);
        result.DamagedBytes = settingsKey.DamagedBytes();
        asRead = settingsKey.BytesAsRead();
    }
    const auto keepDamagedCopy = [&] {
        if (!result.DamagedCopy.isEmpty())
            return true;
        if (SaveWholeFile(DamagedCopyName(file), asRead))
            return false;
        result.DamagedCopy = DamagedCopyName(file);
        return true;
    };
    const auto refuse = [&] {
        settingsKey.CloseKey();
        result = SettingsStartup();
        result.Settings = DefaultSettings();
        result.KeyOpenFailed = true;
        return result;
    };
    if (result.DamagedBytes && !keepDamagedCopy())
        return refuse();

    if (!keyExists)
        WriteDefaults(file);
    if (!settingsKey.OpenKey(KeyPath, false)) {
        result.KeyOpenFailed = true;
        return result;
    }

    const QString version = u"Version"_s;
    if (!settingsKey.ValueExists(version)) {
        UpgradeTo13(file);
        UpgradeTo17(file);
    } else {
        // A Version of another type is a text other than "1.3": nothing to upgrade.
        QString stored;
        try {
            stored = settingsKey.ReadString(version);
        } catch (const TlError &) {
        }
        if (stored == u"1.3"_s)
            UpgradeTo17(file);
    }

    RegBatch batch(settingsKey); // the file is read once for all the values
    result.Replaced = LoadSettings(settingsKey, result.Settings, result.LogoFile);
    if (result.Replaced.contains(u"LogoFile"_s)) {
        // Kept as it was in the copy, then emptied: read at every start, it cost seconds.
        if (!keepDamagedCopy())
            return refuse();
        settingsKey.WriteString(u"LogoFile"_s, QString());
    }
    batch.Commit();
    // The copy is of the file as the user had it, before the upgrades above.
    if (!result.Replaced.isEmpty() && !keepDamagedCopy())
        return refuse();
    return result;
}

SettingsStartup RunSettingsStartup(const QString &settingsFile)
{
    RegStore key(settingsFile);
    return RunSettingsStartup(key);
}

QString KeyOpenFailedMessage(const QString &settingsFile)
{
    return u"Kann nicht öffnen: \"%1\""_s.arg(QDir::toNativeSeparators(QFileInfo(settingsFile).absoluteFilePath()));
}

QString DamagedCopyName(const QString &settingsFile)
{
    return settingsFile + u".damaged"_s;
}

QString DamagedSettingsMessage(const SettingsStartup &startup, bool german)
{
    QStringList parts;
    if (startup.DamagedBytes)
        parts << (german ? u"Die Einstellungsdatei war beschädigt: was lesbar war, wurde übernommen, "
                           u"alles andere hat seine Vorgabe."_s
                         : u"The settings file was damaged: what could be read has been taken, "
                           u"everything else has its default."_s);
    if (!startup.Replaced.isEmpty()) {
        const QString list = startup.Replaced.join(u", "_s);
        parts << (german ? u"Diese gespeicherten Einstellungen waren beschädigt und wurden durch "
                           u"ihre Vorgaben ersetzt: "_s + list
                         : u"These stored settings were damaged and have been replaced by their "
                           u"defaults: "_s + list);
    }
    if (!startup.DamagedCopy.isEmpty()) {
        const QString copy = QDir::toNativeSeparators(QFileInfo(startup.DamagedCopy).absoluteFilePath());
        parts << (german ? u"Die beschädigte Datei ist aufbewahrt als \u201E%1\u201C."_s.arg(copy)
                         : u"The damaged file has been kept as \"%1\"."_s.arg(copy));
    }
    return parts.join(u'\n');
}

QString RefusedValuesMessage(const QStringList &names, bool german)
{
    return (german ? u"Diese Werte der Datei liegen außerhalb ihres Bereichs oder sind zu lang und wurden nicht "
                     u"übernommen: %1"_s
                   : u"These values of the file are out of their range or too long and have not been taken: %1"_s)
        .arg(names.join(u", "_s));
}
