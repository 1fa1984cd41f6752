/*
 * Converts between day counts and date texts. A day count is a double whose whole part counts days
 * from 30 December 1899 and whose fraction is the time of day. The constructor cuts a region's
 * forms into parts, which the writers and the readers then walk in the same order. parseUtf8 tries
 * a reader on bytes first and falls back to one on UTF-16; parseAnyRegion goes on to the ISO form
 * and to other regions. Const methods update shared caches (the last date read, the last day
 * written, a scratch text, the list of regions) without a lock, so an object must not be used by
 * two threads at once.
 */
#include "datetimetext.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace velmora {
namespace {

constexpr qint64 kEpochJulianDay = 2415019;  // 30 December 1899
constexpr qint64 kMsPerDay = 86400000;
// Day counts of 1 January 0001 and of 1 January 10000: the four-digit years.
constexpr double kFirstDay = -693593.0;
// Exclusive: the day before it, 31 December 9999, is the last one accepted.
constexpr double kEndDay = 2958466.0;

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Either a run of one field letter or a stretch of fixed text. "dd/MM/yyyy" gives d twice, "/", M
// twice, "/", y four times.
struct Piece {
    QChar field;  // null for a literal
    int count = 0;
    QString literal;
};

// Splits a date or time form of the regional settings into its fields and
// its literal texts ('quoted' parts and every other character).
std::vector<Piece> splitForm(const QString &form, const QString &fieldLetters)
{
    std::vector<Piece> pieces;
    auto addLiteral = [&pieces](const QString &text) {
        if (text.isEmpty())
            return;
        // Neighbouring literals join into one piece. The constructor counts on it when it looks
        // for exactly one literal between the hours and the minutes.
        if (pieces.empty() || !pieces.back().field.isNull())
            pieces.push_back(Piece{});
        pieces.back().literal += text;
    };
    const qsizetype n = form.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = form[i];
        if (c == u'\'') {
            // Two quotes in a row outside a quoted part stand for one quote character.
            if (i + 1 < n && form[i + 1] == u'\'') {
                addLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString text;
            qsizetype j = i + 1;
            // Inside quotes a doubled quote is one character, and a part that is never closed runs
            // to the end of the form.
            while (j < n) {
                if (form[j] == u'\'') {
                    if (j + 1 < n && form[j + 1] == u'\'') {
                        text += u'\'';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                text += form[j];
                ++j;
            }
            addLiteral(text);
            i = j;
        } else if (fieldLetters.contains(c)) {
            qsizetype j = i;
            while (j < n && form[j] == c)
                ++j;
            // The length of the run matters later: from three letters on, a day or a month is a
            // name instead of a number.
            pieces.push_back(Piece{c, static_cast<int>(j - i), QString()});
            i = j;
        } else {
            addLiteral(QString(c));
            ++i;
        }
    }
    return pieces;
}

// Takes at most `maxDigits` digits and leaves the rest for the next part to accept or refuse:
// "123" with a limit of 2 gives 12 and stops at the 3. The callers' limits of 2 and 4 also keep
// the value far from overflow. False, with `pos` unmoved, when no digit is there.
bool readNumber(QStringView text, qsizetype &pos, int maxDigits, int &value, int &digits)
{
    value = 0;
    digits = 0;
    while (pos < text.size() && digits < maxDigits && text[pos] >= u'0' && text[pos] <= u'9') {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++digits;
        ++pos;
    }
    return digits > 0;
}

void skipBlanks(QStringView text, qsizetype &pos)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
}

// A blank in the literal matches any run of blanks, even an empty one; other characters match in
// either case. After a failure `pos` may stand part-way through the literal, so callers must give
// up and not retry from it.
bool readLiteral(QStringView text, qsizetype &pos, const QString &literal)
{
    for (const QChar c : literal) {
        if (c.isSpace()) {
            skipBlanks(text, pos);
            continue;
        }
        if (pos >= text.size() || (text[pos] != c && text[pos].toCaseFolded() != c.toCaseFolded()))
            return false;
        ++pos;
    }
    return true;
}

// A year of one or two digits is taken within fifty years of today, as
// regional short dates with two-digit years mean.
int fullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    // The result lies between 49 years before and 50 years after the current year. In 2024, 74
    // gives 2074, while 75 gives 2075, which is too far, and so becomes 1975.
    const int now = QDate::currentDate().year();
    int full = now - now % 100 + year;
    if (full > now + 50)
        full -= 100;
    else if (full <= now - 50)
        full += 100;
    return full;
}

// Pads with zeros on the left; a value wider than `width` is kept whole.
QString padded(int value, int width) { return QString::number(value).rightJustified(width, u'0'); }

// The day (Julian day number) and the milliseconds into it of a day count.
std::pair<qint64, qint64> dayAndTimeOf(double quand)
{
    // No four-digit year can show a value outside these days.
    if (!std::isfinite(quand) || quand < kFirstDay || quand >= kEndDay)
        quand = 0.0;
    // The value is now finite and in range, so the cast cannot overflow; anything else has become
    // 0, midnight on 30 December 1899. The fraction counts forward from midnight even before that
    // day: -1.25 is 06:00 on 29 December 1899.
    const double whole = std::trunc(quand);
    qint64 days = static_cast<qint64>(whole);
    qint64 ms = std::llround(std::fabs(quand - whole) * double(kMsPerDay));
    // Rounding to the millisecond can reach a full day: 0.9999999999 rounds to 86400000 ms, which
    // is midnight of the next day and not a time of 24:00.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += 1;
    }
    return {kEpochJulianDay + days, ms};
}

}  // namespace

// Prepares all that depends on the region: the date parts, the hour's leading zero, the time
// separator and the month names. It also decides whether the byte reader can handle this form.
DateTimeText::DateTimeText(const QLocale &locale)
{
    const QString ownDate = locale.dateFormat(QLocale::ShortFormat);
    for (const Piece &p : splitForm(ownDate, QStringLiteral("dMy"))) {
        DatePart part;
        // A literal has a null field, which becomes 0 here and so reaches the default branch of
        // every switch on the field.
        part.field = static_cast<char>(p.field.toLatin1());
        // Years are written with four digits even where the region's short form has two, so that a
        // written text does not depend on the current year when read back.
        part.count = p.field == u'y' ? 4 : p.count;
        part.literal = p.literal;
        m_dateHasNames = m_dateHasNames || ((part.field == 'M' || part.field == 'd') && part.count >= 3);
        const bool asciiLiteral = isAscii(p.literal);
        if (asciiLiteral)
            part.asciiLiteral = p.literal.toStdString();
        m_dateReadableAscii = m_dateReadableAscii && asciiLiteral;
        m_dateParts.push_back(part);
    }

    const std::vector<Piece> time = splitForm(locale.timeFormat(QLocale::ShortFormat), QStringLiteral("hHmsaAtzB"));
    m_timeSeparator.clear();
    // Only the first hour field counts. "HH:mm" gives a leading zero and ":", "h.mm" no leading
    // zero and ".".
    for (std::size_t i = 0; i < time.size(); ++i) {
        if (time[i].field != u'h' && time[i].field != u'H')
            continue;
        m_hourLeadingZero = time[i].count >= 2;
        if (i + 2 < time.size() && time[i + 1].field.isNull() && time[i + 2].field == u'm')
            m_timeSeparator = time[i + 1].literal.trimmed();
        break;
    }
    // Reached when no single literal stands between hours and minutes, or when that literal is
    // only blanks. An empty separator would run the digits of the time together.
    if (m_timeSeparator.isEmpty())
        m_timeSeparator = QStringLiteral(":");
    m_timeSeparatorUtf8 = m_timeSeparator.toStdString();
    // The byte reader knows digits and ASCII literals only, so a day or month name or another
    // separator rules it out.
    m_dateReadableAscii = m_dateReadableAscii && !m_dateHasNames && isAscii(m_timeSeparator);

    const QLocale c = QLocale::c();
    // The C locale's names are listed beside the region's own because dateText writes the C names;
    // without them a text written here might not read back.
    for (const QLocale &l : {c, locale}) {
        for (auto form : {QLocale::ShortFormat, QLocale::LongFormat}) {
            for (int m = 1; m <= 12; ++m) {
                for (const QString &name : {l.monthName(m, form), l.standaloneMonthName(m, form)}) {
                    // A name listed again for the same month changes no reading.
                    const bool known = std::any_of(m_monthNames.begin(), m_monthNames.end(), [&](const MonthName &n) {
                        return n.month == m && n.name == name;
                    });
                    // The first letter is kept case-folded so that monthAt can pass over most
                    // names with one comparison.
                    if (!known && !name.isEmpty())
                        m_monthNames.push_back({name, m, name.front().toCaseFolded()});
                }
            }
        }
    }
}

// Walks the parts of the form. Day and month names come from the C locale whatever the region, and
// a number is padded to the length of its field: day 5 is "05" for "dd" and "5" for "d".
QString DateTimeText::dateText(const QDate &date) const
{
    const QLocale c = QLocale::c();
    QString text;
    for (const DatePart &p : m_dateParts) {
        switch (p.field) {
        case 'd':
            text += p.count >= 4 ? c.dayName(date.dayOfWeek(), QLocale::LongFormat)
                  : p.count == 3 ? c.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                                 : padded(date.day(), p.count);
            break;
        case 'M':
            text += p.count >= 4 ? c.monthName(date.month(), QLocale::LongFormat)
                  : p.count == 3 ? c.monthName(date.month(), QLocale::ShortFormat)
                                 : padded(date.month(), p.count);
            break;
        case 'y':
            text += padded(date.year(), 4);
            break;
        default:
            text += p.literal;
            break;
        }
    }
    return text;
}

// Appends the same text as format, but in UTF-8 and with the date part cached. The two must stay
// in step, since writes compares stored texts with what this method produces.
void DateTimeText::appendFormatted(std::string &out, double quand) const
{
    const auto [day, ms] = dayAndTimeOf(quand);
    // Consecutive calls for one day reuse its text; dateText runs again only when the day changes.
    if (day != m_lastDay) {
        m_lastDay = day;
        m_lastDayText = dateText(QDate::fromJulianDay(day)).toStdString();
    }
    out += m_lastDayText;
    const qint64 seconds = ms / 1000;
    // Midnight is written as the date alone. Milliseconds are dropped, so a time less than one
    // second past midnight also counts as midnight.
    if (seconds == 0)
        return;
    auto two = [&out](int v) {
        out += char('0' + v / 10);
        out += char('0' + v % 10);
    };
    const int hours = static_cast<int>(seconds / 3600);
    out += ' ';
    if (hours >= 10 || m_hourLeadingZero)
        two(hours);
    else
        out += char('0' + hours);
    out += m_timeSeparatorUtf8;
    two(static_cast<int>(seconds / 60 % 60));
    out += m_timeSeparatorUtf8;
    two(static_cast<int>(seconds % 60));
}

// The form for a single value, without the day cache. As in appendFormatted, the time is left out
// at midnight.
QString DateTimeText::format(double quand) const
{
    const QDateTime when = dateTimeOfDayCount(quand);
    const qint64 ms = when.time().msecsSinceStartOfDay();
    QString text = dateText(when.date());

    const qint64 seconds = ms / 1000;
    if (seconds != 0) {
        text += u' ';
        text += padded(static_cast<int>(seconds / 3600), m_hourLeadingZero ? 2 : 1);
        text += m_timeSeparator;
        text += padded(static_cast<int>(seconds / 60 % 60), 2);
        text += m_timeSeparator;
        text += padded(static_cast<int>(seconds % 60), 2);
    }
    return text;
}

// Finds the longest month name at `pos`, in any case, and moves past it. The longest is needed
// because one name can begin another: at "March", stopping at "Mar" would leave "ch" to fail
// against the next literal. Returns 0 and leaves `pos` alone when no name fits.
int DateTimeText::monthAt(QStringView text, qsizetype &pos) const
{
    int best = 0;
    qsizetype bestLength = 0;
    const QStringView rest = text.sliced(pos);
    if (rest.isEmpty())
        return 0;
    // Names whose first letter differs, in any case, are passed over at
    // once; a letter outside the basic plane is compared in full.
    const QChar first = rest.front().toCaseFolded();
    const bool basic = !first.isSurrogate();
    for (const MonthName &n : m_monthNames) {
        if (basic && !n.first.isSurrogate() && n.first != first)
            continue;
        if (n.name.size() > bestLength && rest.startsWith(n.name, Qt::CaseInsensitive)) {
            best = n.month;
            bestLength = n.name.size();
        }
    }
    pos += bestLength;
    return best;
}

// Reads the date part by part in the form's order and leaves `pos` just after it. The numbers are
// not checked here: a month of 25 passes, and the caller refuses it through QDate.
bool DateTimeText::parseDate(QStringView text, qsizetype &pos, int &year, int &month, int &day,
                             int &yearDigits) const
{
    year = month = day = yearDigits = 0;
    int value = 0;
    int digits = 0;
    for (const DatePart &p : m_dateParts) {
        switch (p.field) {
        case 'd':
            if (p.count >= 3) {
                // A day name is skipped as a run of letters, without comparing it with the date.
                // At least one letter must be there.
                const qsizetype start = pos;
                while (pos < text.size() && text[pos].isLetter())
                    ++pos;
                if (pos == start)
                    return false;
            } else {
                if (!readNumber(text, pos, 2, day, digits))
                    return false;
            }
            break;
        case 'M':
            if (p.count >= 3) {
                month = monthAt(text, pos);
                if (month == 0)
                    return false;
            } else if (!readNumber(text, pos, 2, month, digits)) {
                return false;
            }
            break;
        case 'y':
            if (!readNumber(text, pos, 4, value, digits))
                return false;
            // The number of digits goes back to the caller too, since a short year is completed
            // from today's date and must not be cached.
            year = fullYear(value, digits);
            yearDigits = digits;
            break;
        default:
            if (!readLiteral(text, pos, p.literal))
                return false;
            break;
        }
    }
    return true;
}

// Reads hours and minutes, then seconds unless the text ends there: "9:05:03" gives 9 * 3600 + 5 *
// 60 + 3 = 32703. `seconds` is set only on success, and what follows the time is left for the
// caller to refuse.
bool DateTimeText::parseTime(QStringView text, qsizetype &pos, int &seconds) const
{
    int hours = 0, minutes = 0, secs = 0, digits = 0;
    if (!readNumber(text, pos, 2, hours, digits) || !readLiteral(text, pos, m_timeSeparator) ||
        !readNumber(text, pos, 2, minutes, digits))
        return false;
    if (pos < text.size()) {
        if (!readLiteral(text, pos, m_timeSeparator) || !readNumber(text, pos, 2, secs, digits))
            return false;
    }
    if (hours > 23 || minutes > 59 || secs > 59)
        return false;
    seconds = hours * 3600 + minutes * 60 + secs;
    return true;
}

// Stores one date with its text in both encodings, so that parse and parseAscii share the entry
// whichever of them read it. The three members must change together, or one reader would pair a
// text with another day's date.
void DateTimeText::keepDate(QString text, const QDate &date) const
{
    // The same part in bytes when it is ASCII, else nothing.
    m_lastDateAscii.clear();
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            // An empty byte form switches the shortcut off in parseAscii, which asks for a length
            // above 0.
            m_lastDateAscii.clear();
            break;
        }
        m_lastDateAscii += static_cast<char>(c.unicode());
    }
    m_lastDateText = std::move(text);
    m_lastDate = date;
}

// Reads a date, optionally followed by blanks and a time; a date alone is midnight. The whole text
// must be used up, apart from blanks at the ends, or the result is empty.
std::optional<double> DateTimeText::parse(QStringView text) const
{
    text = text.trimmed();
    qsizetype pos = 0;
    QDate date;
    // The deals of one evening share their day: a text that begins with the
    // date read last, followed by a blank, has that date.
    const qsizetype cached = m_lastDateText.size();
    if (cached > 0 && text.size() > cached && text[cached].isSpace() && text.startsWith(m_lastDateText)) {
        date = m_lastDate;
        pos = cached;
    } else {
        int year = 0, month = 0, day = 0, yearDigits = 0;
        if (!parseDate(text, pos, year, month, day, yearDigits))
            return std::nullopt;
        date = QDate(year, month, day);
        // QDate also accepts years before 1, which dayAndTimeOf would turn into day 0, so the
        // range is checked here as well.
        if (!date.isValid() || year < 1 || year > 9999)
            return std::nullopt;
        // Kept only where reading the same characters again must give the
        // same date: no month or day names (read by the longest match) and
        // a year of four digits (a shorter one depends on today).
        if (!m_dateHasNames && yearDigits == 4 && pos < text.size() && text[pos].isSpace())
            keepDate(text.first(pos).toString(), date);
    }

    int seconds = 0;
    if (pos < text.size()) {
        // At least one blank must part the date from the time; skipBlanks alone would accept none.
        if (!text[pos].isSpace())
            return std::nullopt;
        skipBlanks(text, pos);
        if (!parseTime(text, pos, seconds) || pos != text.size())
            return std::nullopt;
    }
    return dayCountOf(date, qint64{seconds} * 1000);
}

namespace {

// QChar's blanks among ASCII characters.
bool asciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// readNumber and readLiteral on ASCII text: QChar's blanks and case folding
// are ASCII's there.
bool readNumberAscii(const char *&at, const char *end, int maxDigits, int &value, int &digits)
{
    value = 0;
    digits = 0;
    while (at < end && digits < maxDigits && *at >= '0' && *at <= '9') {
        value = value * 10 + (*at++ - '0');
        ++digits;
    }
    return digits > 0;
}

bool readLiteralAscii(const char *&at, const char *end, const std::string &literal)
{
    for (const char c : literal) {
        if (asciiBlank(c)) {
            while (at < end && asciiBlank(*at))
                ++at;
        } else if (at < end && (*at == c || asciiLower(*at) == asciiLower(c))) {
            ++at;
        } else {
            return false;
        }
    }
    return true;
}

// parseTime on ASCII text.
bool parseTimeAscii(const char *&at, const char *end, const std::string &separator, int &seconds)
{
    int hours = 0, minutes = 0, secs = 0, digits = 0;
    if (!readNumberAscii(at, end, 2, hours, digits) || !readLiteralAscii(at, end, separator) ||
        !readNumberAscii(at, end, 2, minutes, digits))
        return false;
    // As in parseTime, a text that ends after the minutes has zero seconds.
    if (at < end && (!readLiteralAscii(at, end, separator) || !readNumberAscii(at, end, 2, secs, digits)))
        return false;
    if (hours > 23 || minutes > 59 || secs > 59)
        return false;
    seconds = hours * 3600 + minutes * 60 + secs;
    return true;
}

}  // namespace

// Counterpart of parseDate without the branches for names. It relies on parseUtf8 coming here only
// when m_dateReadableAscii is set, which means every day and month is a number and every literal
// has its ASCII copy. For the same reason parseAscii keeps a date without testing for names.
bool DateTimeText::parseDateAscii(const char *&at, const char *end, int &year, int &month, int &day,
                                  int &yearDigits) const
{
    year = month = day = yearDigits = 0;
    int value = 0;
    int digits = 0;
    for (const DatePart &p : m_dateParts) {
        switch (p.field) {
        case 'd':
            if (!readNumberAscii(at, end, 2, day, digits))
                return false;
            break;
        case 'M':
            if (!readNumberAscii(at, end, 2, month, digits))
                return false;
            break;
        case 'y':
            if (!readNumberAscii(at, end, 4, value, digits))
                return false;
            year = fullYear(value, digits);
            yearDigits = digits;
            break;
        default:
            if (!readLiteralAscii(at, end, p.asciiLiteral))
                return false;
            break;
        }
    }
    return true;
}

// The return value tells whether the answer is final, not whether a date was found. True with an
// empty `result` means the text is no date in this form; false asks parseUtf8 to read it again as
// UTF-16.
bool DateTimeText::parseAscii(const char *text, const char *textEnd, std::optional<double> &result) const
{
    // A text that is not read here in full is read the general way when it
    // holds any byte outside ASCII: what stopped the reading may be a blank
    // or a letter of another script there.
    const auto refused = [&] {
        if (std::any_of(text, textEnd, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            return false;
        result = std::nullopt;
        return true;
    };
    const char *begin = text;
    const char *end = textEnd;
    while (begin < end && asciiBlank(*begin))
        ++begin;
    while (end > begin && asciiBlank(end[-1]))
        --end;
    const char *at = begin;
    QDate date;
    // The deals of one evening share their day: a text that begins with the
    // date read last, followed by a blank, has that date.
    const auto cached = static_cast<qsizetype>(m_lastDateAscii.size());
    if (cached > 0 && end - begin > cached && asciiBlank(begin[cached]) &&
        std::memcmp(begin, m_lastDateAscii.data(), static_cast<std::size_t>(cached)) == 0) {
        date = m_lastDate;
        at = begin + cached;
        // The time as written: one blank, then "hh:mm:ss".
        const auto digit = [](char c) { return static_cast<unsigned>(c - '0') <= 9; };
        // Fast path for nine bytes such as " 20:41:07", with the digits at 1-2, 4-5 and 7-8 and
        // the separator at 3 and 6. Any other shape, for instance an hour of one digit, goes on to
        // the general time reading below with the cached date.
        if (end - at == 9 && at[0] == ' ' && m_timeSeparatorUtf8.size() == 1 && at[3] == m_timeSeparatorUtf8[0] &&
            at[6] == m_timeSeparatorUtf8[0] && digit(at[1]) && digit(at[2]) && digit(at[4]) && digit(at[5]) &&
            digit(at[7]) && digit(at[8])) {
            const int hours = (at[1] - '0') * 10 + (at[2] - '0');
            const int minutes = (at[4] - '0') * 10 + (at[5] - '0');
            const int secs = (at[7] - '0') * 10 + (at[8] - '0');
            if (hours > 23 || minutes > 59 || secs > 59)
                return refused();
            result = dayCountOf(date, (qint64{hours} * 3600 + minutes * 60 + secs) * 1000);
            return true;
        }
    } else {
        int year = 0, month = 0, day = 0, yearDigits = 0;
        if (!parseDateAscii(at, end, year, month, day, yearDigits))
            return refused();
        date = QDate(year, month, day);
        if (!date.isValid() || year < 1 || year > 9999)
            return refused();
        // Kept as parse keeps it.
        if (yearDigits == 4 && at < end && asciiBlank(*at))
            keepDate(QString::fromLatin1(begin, at - begin), date);
    }
    int seconds = 0;
    if (at < end) {
        if (!asciiBlank(*at))
            return refused();
        // Several blanks may stand between date and time, as in parse.
        while (at < end && asciiBlank(*at))
            ++at;
        if (!parseTimeAscii(at, end, m_timeSeparatorUtf8, seconds) || at != end)
            return refused();
    }
    result = dayCountOf(date, qint64{seconds} * 1000);
    return true;
}

std::optional<double> DateTimeText::parseUtf8(QByteArrayView text) const
{
    // A short date of numbers is read in bytes.
    if (m_dateReadableAscii) {
        std::optional<double> result;
        // False leaves `result` unused and falls through to the general reading.
        if (parseAscii(text.data(), text.data() + text.size(), result))
            return result;
    }
    // Anything else as UTF-16, on the stack when it is short ASCII.
    char16_t wide[64];
    // Longer texts skip the stack buffer, and so does any text with a byte above 0x7f; widening
    // byte by byte is right for ASCII only.
    if (text.size() <= qsizetype{std::size(wide)}) {
        bool ascii = true;
        for (qsizetype i = 0; i < text.size() && ascii; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            ascii = c < 0x80;
            wide[i] = c;
        }
        if (ascii)
            return parse(QStringView(wide, text.size()));
    }
    return parse(QString::fromUtf8(text));
}

// Tells whether `text`, blanks at the ends aside, is exactly what this form writes for `quand`.
// Reading is more tolerant than writing: a dd/MM/yyyy form reads "5/3/2011" but writes
// "05/03/2011", so the answer there is false. parseAnyRegion uses this to tell a text in this form
// from one that merely happens to parse.
bool DateTimeText::writes(QByteArrayView text, double quand) const
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && asciiBlank(text[begin]))
        ++begin;
    while (end > begin && asciiBlank(text[end - 1]))
        --end;
    m_written.clear();
    appendFormatted(m_written, quand);
    return text.sliced(begin, end - begin) == QByteArrayView(m_written);
}

const std::vector<DateTimeText> &DateTimeText::otherRegions() const
{
    // Built at the first call and then kept, since every form collects its own month names. Later
    // calls return the same list.
    if (m_otherRegions)
        return *m_otherRegions;
    // Two forms are one when they write the same texts for a morning of
    // single-digit day and month, an evening of two-digit ones and a
    // midnight.
    const double probes[] = {dayCountOf(QDate(2011, 3, 5), (9 * 3600 + 5 * 60 + 3) * 1000),
                             dayCountOf(QDate(2011, 11, 25), (20 * 3600 + 41 * 60 + 7) * 1000),
                             dayCountOf(QDate(2011, 3, 5), 0)};
    const auto probeText = [&probes](const DateTimeText &form) {
        std::string text;
        for (const double quand : probes) {
            form.appendFormatted(text, quand);
            text += '\n';
        }
        return text;
    };
    // Starting with this object's own text leaves out the regions that write just as it does;
    // parseAnyRegion has tried that form already.
    std::vector<std::string> known = {probeText(*this)};
    auto forms = std::make_unique<std::vector<DateTimeText>>();
    // The regions of the game's players first. Where two forms write one
    // text for different dates (5/10/2011: 5 October in Belgium, May 10 in
    // the United States), the first one listed reads it.
    const QLocale regions[] = {
        QLocale(QLocale::French, QLocale::France),       QLocale(QLocale::French, QLocale::Belgium),
        QLocale(QLocale::French, QLocale::Switzerland),  QLocale(QLocale::French, QLocale::Canada),
        QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::German, QLocale::Germany),      QLocale(QLocale::Italian, QLocale::Italy),
        QLocale(QLocale::Dutch, QLocale::Netherlands),   QLocale(QLocale::Swedish, QLocale::Sweden),
        QLocale::c()};
    for (const QLocale &region : regions) {
        DateTimeText form(region);
        std::string text = probeText(form);
        if (std::find(known.begin(), known.end(), text) != known.end())
            continue;
        known.push_back(std::move(text));
        forms->push_back(std::move(form));
    }
    m_otherRegions = std::move(forms);
    return *m_otherRegions;
}

// Tries this region, then the ISO form, then the other regions, and prefers a form that would
// write the very same text. With dd/MM/yyyy as its own form, "3/25/2011 20:41:07" fails on month
// 25, and an M/d/yyyy form that writes it back identically supplies 25 March.
std::optional<double> DateTimeText::parseAnyRegion(QByteArrayView text) const
{
    // A date alone, as a person types one, is read as this region means it:
    // the program writes every deal played with its time.
    const std::optional<double> own = parseUtf8(text);
    // A whole number means no time of day was read, which is the case of a date alone.
    if (own && (writes(text, *own) || *own == std::trunc(*own)))
        return own;
    if (const std::optional<double> iso = parseIsoDateTime(text))
        return iso;
    for (const DateTimeText &form : otherRegions()) {
        // Parsing is not enough here: without the comparison, the first tolerant form in the list
        // could swap day and month.
        if (const std::optional<double> other = form.parseUtf8(text); other && form.writes(text, *other))
            return other;
    }
    // No form writes this text exactly, so this region's tolerant reading stands, or an empty
    // result if it had none.
    return own;
}

// Writes a fixed form that depends on no region. Unlike appendFormatted it writes the time at
// midnight too, as 00:00:00, and it drops the milliseconds.
void appendIsoDateTime(std::string &out, double quand)
{
    const auto [day, ms] = dayAndTimeOf(quand);
    int year = 0, month = 0, dayOfMonth = 0;
    QDate::fromJulianDay(day).getDate(&year, &month, &dayOfMonth);
    const qint64 seconds = ms / 1000;
    // The year is split into two halves, 2011 into 20 and 11, so that all seven fields are written
    // as two digits by the same loop.
    const int fields[] = {year / 100, year % 100, month, dayOfMonth, static_cast<int>(seconds / 3600),
                          static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)};
    // "yyyy-MM-ddTHH:mm:ss": the text before each field but the first two.
    const char before[] = {0, 0, '-', '-', 'T', ':', ':'};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (before[i] != 0)
            out += before[i];
        out += char('0' + fields[i] / 10);
        out += char('0' + fields[i] % 10);
    }
}

// Reads the text appendIsoDateTime writes, and also one without seconds or without a time. Blanks
// at the ends are ignored.
std::optional<double> parseIsoDateTime(QByteArrayView text)
{
    while (!text.isEmpty() && asciiBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && asciiBlank(text.back()))
        text.chop(1);
    const qsizetype n = text.size();
    // The lengths of "yyyy-MM-dd", the same with "THH:mm", and with ":ss" added. Checking them
    // first keeps the fixed positions used below inside the text; fractions of a second and time
    // zones are refused.
    if (n != 10 && n != 16 && n != 19)
        return std::nullopt;
    const auto number = [&text](qsizetype at, qsizetype digits, int &value) {
        value = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
    if (!number(0, 4, year) || text[4] != '-' || !number(5, 2, month) || text[7] != '-' || !number(8, 2, day))
        return std::nullopt;
    if (n > 10 && ((text[10] != 'T' && text[10] != 't' && text[10] != ' ') || !number(11, 2, hours) ||
                   text[13] != ':' || !number(14, 2, minutes)))
        return std::nullopt;
    if (n > 16 && (text[16] != ':' || !number(17, 2, seconds)))
        return std::nullopt;
    const QDate date(year, month, day);
    // Parts not present are still 0 here and pass, so a date alone gives midnight.
    if (year < 1 || !date.isValid() || hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return dayCountOf(date, (qint64{hours} * 3600 + minutes * 60 + seconds) * 1000);
}

QDateTime dateTimeOfDayCount(double quand)
{
    const auto [day, ms] = dayAndTimeOf(quand);
    // UTC has no daylight saving time, so the clock time comes out as stored; in a local zone some
    // times of day do not exist.
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
}

// The reverse of dayAndTimeOf. Before day 0 the time is subtracted, since the fraction is a
// distance from the whole number: 06:00 on 29 December 1899 is -1 - 0.25 = -1.25. Adding it would
// give -0.75, which reads back as 18:00 on 30 December.
double dayCountOf(const QDate &date, qint64 msecsOfDay)
{
    const double days = static_cast<double>(date.toJulianDay() - kEpochJulianDay);
    const double fraction = static_cast<double>(msecsOfDay) / double(kMsPerDay);
    return days < 0 ? days - fraction : days + fraction;
}

}  // namespace velmora
