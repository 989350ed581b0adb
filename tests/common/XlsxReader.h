#pragma once
// A spreadsheet file (.xlsx) read back by a second reader, Python's openpyxl, as another
// program would read it: the sheets in order, each with its rows of cells and its column widths.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// {"sheets": [names], "<name>": {"rows": [[cell...]...], "widths": [...], "freeze": "A2"}};
// a cell is null when empty, else [type, value, number format, bold]: type "s" text, "n" number,
// "d" a date (value "yyyy-mm-dd"). skip: why nothing could be read (no Python or no openpyxl),
// "" when read; error: the reader's complaint about the file.
inline QJsonObject ReadXlsx(const QString &file, QString &skip, QString &error)
{
    using namespace Qt::Literals::StringLiterals;
    const QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    if (python.isEmpty()) {
        skip = u"no /usr/bin/python3"_s;
        return {};
    }
    const QString script = uR"(import sys, json, openpyxl
from openpyxl.utils import get_column_letter
book = openpyxl.load_workbook(sys.argv[1])
out = {'sheets': book.sheetnames}
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for c in row:
            if c.value is None:
                cells.append(None)
            elif c.is_date:
                cells.append(['d', c.value.date().isoformat(), c.number_format, bool(c.font.b)])
            else:
                cells.append([c.data_type, c.value, c.number_format, bool(c.font.b)])
        rows.append(cells)
    widths = [sheet.column_dimensions[get_column_letter(i + 1)].width for i in range(sheet.max_column)]
    out[sheet.title] = {'rows': rows, 'widths': widths, 'freeze': sheet.freeze_panes}
print(json.dumps(out))
)"_s;
    QProcess process;
    process.start(python, {u"-c"_s, script, file});
    if (!process.waitForFinished(120000)) {
        error = u"openpyxl did not finish"_s;
        return {};
    }
    const QString errorText = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() != 0 && errorText.contains(u"No module named"_s)) {
        skip = u"Python's openpyxl is not installed"_s;
        return {};
    }
    if (process.exitCode() != 0) {
        error = errorText;
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// A row of the sheet as the CSV exports write it: numbers with the number format "0.00" with two
// decimals, other numbers whole, dates "yyyy-mm-dd", texts as they stand, empty cells empty.
inline QString XlsxRowAsCsv(const QJsonArray &row)
{
    using namespace Qt::Literals::StringLiterals;
    QStringList fields;
    for (const QJsonValue &value : row) {
        const QJsonArray cell = value.toArray();
        const QString type = cell.at(0).toString();
        if (cell.isEmpty())
            fields << QString();
        else if (type == u"n"_s && cell.at(2).toString() == u"0.00"_s)
            fields << QString::number(cell.at(1).toDouble(), 'f', 2);
        else if (type == u"n"_s)
            fields << QString::number(qint64(cell.at(1).toDouble()));
        else
            fields << cell.at(1).toString();
    }
    return fields.join(u',');
}
