/*
 * Converts between dates, eight-digit keys and the short dates a user reads and types. Keys are
 * read in two ways: DateKeyToDate throws on a bad key, while ExactDateKeyToDate returns an invalid
 * date. Displayed dates go through ShortDateFormat, which widens the locale's year to four digits;
 * ParseShortDate takes only the order of the parts from that locale and accepts any separators
 * between them. No state is kept between calls.
 */
#include "DateKeys.h"

#include "Errors.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The short date format with every run of 'y' outside quotes widened to "yyyy".
QString FourDigitYears(const QString &format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A doubled quote, which stands for a literal one, toggles twice and so leaves the state
        // unchanged.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u'y') {
            out += c;
            continue;
        }
        // Skips the rest of the run so that it yields one "yyyy": dd.MM.yy becomes dd.MM.yyyy, and
        // yyyy stays as it is.
        while (i + 1 < format.size() && format[i + 1] == u'y')
            ++i;
        out += u"yyyy"_s;
    }
    return out;
}
} // namespace

QDate DateKeyToDate(const QString &dateKey)
{
    const int year = StrToInt(dateKey.mid(0, 4));
    const int month = StrToInt(dateKey.mid(4, 2));
    const int day = StrToInt(dateKey.mid(6, 2));
    // Dates run from 1 January 1 to 31 December 9999.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        throw TlError(u"Invalid argument to date encode"_s);
    return QDate(year, month, day);
}

QDate ExactDateKeyToDate(QStringView dateKey)
{
    if (dateKey.size() != 8)
        return {};
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        const char16_t c = dateKey[i].unicode();
        if (c < u'0' || c > u'9')
            return {};
        digits[i] = c - u'0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    const int day = digits[6] * 10 + digits[7];
    // The QDate constructor itself gives an invalid date for a month or day that does not exist,
    // such as 20270230.
    return year >= 1 ? QDate(year, month, day) : QDate();
}

QString ShortDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, ShortDateFormat(locale));
}

QString ShortDateFormat(const QLocale &locale)
{
    return FourDigitYears(locale.dateFormat(QLocale::ShortFormat));
}

QDate ParseShortDate(QStringView text, const QLocale &locale, const QDate &reference)
{
    // The order of day, month and year in the format.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QList<std::pair<qsizetype, QChar>> order;
    for (const QChar part : {u'd', u'M', u'y'}) {
        const qsizetype at = format.indexOf(part);
        if (at < 0)
            return {};
        order.append({at, part});
    }
    // Sorts by position in the format: M/d/yy gives month, day, year.
    std::sort(order.begin(), order.end());

    QStringList numbers;
    QString run;
    for (const QChar c : text.trimmed()) {
        if (c.isDigit()) {
            run += c;
        } else if (!run.isEmpty()) {
            numbers << run;
            run.clear();
        }
    }
    // A number at the end of the text has no separator after it to store it.
    if (!run.isEmpty())
        numbers << run;
    if (numbers.size() == 1 && (numbers.first().size() == 6 || numbers.first().size() == 8)) {
        // The digits alone: two for the day and the month, the rest for the year.
        const QString digits = numbers.takeFirst();
        // Six digits leave two for the year, eight leave four. With day, month, year order, 250227
        // splits into 25, 02 and 27.
        const qsizetype yearDigits = digits.size() - 4;
        qsizetype at = 0;
        for (const auto &part : order) {
            const qsizetype length = part.second == u'y' ? yearDigits : 2;
            numbers << digits.mid(at, length);
            at += length;
        }
    }
    if (numbers.size() != 3)
        return {};

    int day = 0, month = 0, year = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        const QString &number = numbers.at(i);
        // The length limit also keeps toInt far from overflow.
        if (number.size() > (order.at(i).second == u'y' ? 4 : 2))
            return {};
        const int value = number.toInt();
        switch (order.at(i).second.unicode()) {
        case u'd': day = value; break;
        case u'M': month = value; break;
        default:
            year = value;
            if (number.size() <= 2) {
                const int base = (reference.isValid() ? reference.year() : 2000);
                // Starts in the reference's century, then moves by 100 years if needed, so the
                // result lies from base - 49 to base + 50. With base 2027, 77 stays 2077, while 78
                // gives 2078, which is past the limit and becomes 1978.
                year = base - base % 100 + value;
                if (year > base + 50)
                    year -= 100;
                else if (year <= base - 50)
                    year += 100;
            }
        }
    }
    // The century shift can leave the range: 00 with reference year 9999 becomes 10000 and is
    // rejected here.
    if (year < 1 || year > 9999)
        return {};
    return QDate(year, month, day); // invalid for a day the month lacks
}

QString DayKeyOf(const QDate &date)
{
    const int year = date.year();
    // The field widths are minimums, so a five-digit year gives a text of nine characters.
    if (year < 1 || year > 9999) { // not a key of the database; written as the numbers come
        const QChar zero(u'0');
        return u"%1%2%3"_s.arg(year, 4, 10, zero).arg(date.month(), 2, 10, zero).arg(date.day(), 2, 10, zero);
    }
    // Digit by digit: a year's index makes one key per day and crew.
    char16_t key[8];
    const int digits[] = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10,
                          date.month() / 10, date.month() % 10, date.day() / 10, date.day() % 10};
    for (int i = 0; i < 8; ++i)
        key[i] = char16_t(u'0' + digits[i]);
    return QString(reinterpret_cast<const QChar *>(key), 8);
}
