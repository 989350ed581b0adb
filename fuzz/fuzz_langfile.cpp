// The language-file reader on any bytes: every section and key the input names is looked up;
// a text is never longer than IniValueMax, and a section found holds what a read finds.

#include "FuzzRules.h"
#include "IniFile.h"

#include <QByteArrayView>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const IniFile ini = IniFile::fromBytes(bytes);

    // The names the input itself uses, so that found texts are read too.
    QStringList sections{u"Main"_s, u""_s};
    QStringList keys{u"Caption"_s, u""_s};
    for (const QString &line : DecodeWindows1252(bytes).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'['))
            sections << trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed();
        else if (trimmed.contains(u'='))
            keys << trimmed.left(trimmed.indexOf(u'=')).trimmed();
        if (sections.size() + keys.size() > 64)
            break;
    }
    const QString absent(IniValueMax + 1, u'?'); // longer than any text a read can give
    for (const QString &section : std::as_const(sections)) {
        const bool exists = ini.SectionExists(section);
        for (const QString &key : std::as_const(keys)) {
            const QString text = ini.ReadString(section, key, absent);
            REQUIRE(text.size() <= IniValueMax || text == absent);
            REQUIRE(exists || text == absent);
        }
    }
    return 0;
}
