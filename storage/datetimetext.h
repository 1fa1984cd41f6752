#pragma once

#include <QDateTime>
#include <QLocale>
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

// A deal's date-time as stored: days since 30 December 1899, the fraction
// being the time of day (for a day before that date the fraction still runs
// forward from midnight). The date and wall-clock time are given in UTC so
// that no daylight-saving change shifts them; a value no four-digit year can
// hold, only ever found in a damaged file, gives the first day.
QDateTime dateTimeOfDayCount(double quand);
// The day count of a date and a time of day in milliseconds.
double dayCountOf(const QDate &date, qint64 msecsOfDay);
inline double dayCountOf(const QDateTime &when)
{
    return dayCountOf(when.date(), when.time().msecsSinceStartOfDay());
}

// A deal's date-time in ISO 8601, "2011-03-05T20:41:07", appended to `out`:
// the form a saved game keeps beside the regional text, read the same under
// any regional settings. The seconds are whole, as in the regional text.
void appendIsoDateTime(std::string &out, double quand);
// The day count of such a text; the time may be left out or given without
// its seconds, and a blank may stand for the "T". Nothing for any other text.
std::optional<double> parseIsoDateTime(QByteArrayView text);

// A deal's date-time as text, in the user's regional forms: the short date,
// then, unless the time is exactly midnight, a blank and the 24-hour time
// with the regional time separator, "05/03/2011 20:41:07" under French
// settings. The year is always written with four digits, even where the
// region's short date has two; reading accepts the region's own form too.
//
// The value is a day count from 30 December 1899, the fraction being the
// time of day (for a day before that date the fraction still runs forward
// from midnight).
class DateTimeText {
public:
    explicit DateTimeText(const QLocale &locale = QLocale::system());

    QString format(double quand) const;
    // The same text in UTF-8, appended to `out`: the form written deal after
    // deal, where the dates of one evening share their day.
    void appendFormatted(std::string &out, double quand) const;
    // The day count of a text in these forms, or nothing when the text is
    // no date-time of this region.
    std::optional<double> parse(QStringView text) const;
    // The same from UTF-8 text: the form a saved game holds.
    std::optional<double> parseUtf8(QByteArrayView text) const;
    // The day count of a saved game's date-time text in UTF-8, wherever it
    // was written: the text exactly as this region writes it, or a date
    // alone this region reads; else exactly as the program writes it under
    // other regional settings (ISO 8601, the French forms, US English,
    // British English, German, Italian, Dutch, Swedish, C), so that a game
    // written elsewhere keeps its dates and never has its day and month
    // exchanged; else this region's form read loosely, as parse reads it.
    // Nothing when no form reads it.
    std::optional<double> parseAnyRegion(QByteArrayView text) const;

private:
    // One piece of the short date form: a field ('d', 'M' or 'y' with its
    // letter count) or a literal text (field 0).
    struct DatePart {
        char field = 0;
        int count = 0;
        QString literal;
        std::string asciiLiteral;  // the literal in bytes when it is ASCII
    };

    QString dateText(const QDate &date) const;

    bool parseDate(QStringView text, qsizetype &pos, int &year, int &month, int &day, int &yearDigits) const;
    bool parseTime(QStringView text, qsizetype &pos, int &seconds) const;
    // parseDate on ASCII text, for a short date of numbers and ASCII
    // literals alone (m_dateReadableAscii).
    bool parseDateAscii(const char *&at, const char *end, int &year, int &month, int &day, int &yearDigits) const;
    // The day count of a text as parse reads it, the text read in bytes;
    // false when it must be read the general way (it holds a byte outside
    // ASCII and is not a date-time read in full here). The date read last
    // is kept as parse keeps it.
    bool parseAscii(const char *text, const char *textEnd, std::optional<double> &result) const;
    int monthAt(QStringView text, qsizetype &pos) const;
    // Remembers `text`, the date part of a text just read, and its date.
    void keepDate(QString text, const QDate &date) const;
    // Whether `text` is exactly what this region writes for `quand`.
    bool writes(QByteArrayView text, double quand) const;
    // The forms the program writes under other regional settings, each
    // once and none of them this region's own: made when first needed.
    const std::vector<DateTimeText> &otherRegions() const;

    std::vector<DatePart> m_dateParts;  // the region's short date, its year always four digits
    QString m_timeSeparator;
    bool m_hourLeadingZero = true;
    struct MonthName {
        QString name;
        int month = 0;
        QChar first;  // the name's first letter, case-folded
    };
    std::vector<MonthName> m_monthNames;  // every known name of each month, once
    // The last day written by appendFormatted, and its text.
    mutable qint64 m_lastDay = std::numeric_limits<qint64>::min();
    mutable std::string m_lastDayText;
    std::string m_timeSeparatorUtf8;
    bool m_dateHasNames = false;  // the short date has a month or day name
    bool m_dateReadableAscii = true;  // numbers and ASCII literals alone
    // The date part of a text parsed last, and its date; the same part in
    // bytes when it is ASCII.
    mutable QString m_lastDateText;
    mutable QDate m_lastDate;
    mutable std::string m_lastDateAscii;
    mutable std::string m_written;  // room for the text compared by writes
    mutable std::unique_ptr<const std::vector<DateTimeText>> m_otherRegions;
};

}  // namespace velmora
