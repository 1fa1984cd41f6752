#include "dealdate.h"

#include <QRegularExpression>

#include <cmath>

namespace velmora {
namespace {

// The locale's long time form with its time-zone fields taken out: a deal's
// time is the local time it was stored at, with no zone attached.
QString timeFormatWithoutZone(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.simplified();
}

// Hours with or without a leading zero, and the separator after them, as the
// locale writes a short time.
struct TimeConventions {
    bool leadingZero = true;
    QChar separator = QLatin1Char(':');
};

TimeConventions timeConventions(const QLocale &locale)
{
    TimeConventions c;
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const int hour = static_cast<int>(format.indexOf(QRegularExpression(QStringLiteral("[hH]"))));
    if (hour < 0)
        return c;
    int end = hour;
    while (end < format.size() && format.at(end).toLower() == QLatin1Char('h'))
        ++end;
    c.leadingZero = end - hour >= 2;
    if (end < format.size() && !format.at(end).isLetter() && format.at(end) != QLatin1Char('\''))
        c.separator = format.at(end);
    return c;
}

}  // namespace

QDateTime dealDateTime(double quand)
{
    // Worked in UTC so that a daylight-saving change never shifts the time
    // of day: the stored value is a wall-clock reading.
    const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // Beyond a few thousand years no calendar date is meaningful.
    if (!std::isfinite(quand) || std::fabs(quand) > 3.0e6)
        return origin;
    const double days = std::trunc(quand);
    const double fraction = std::fabs(quand - days);
    const auto msecs = static_cast<qint64>(std::llround(fraction * 86400000.0));
    return QDateTime(origin.date().addDays(static_cast<qint64>(days)), QTime(0, 0), Qt::UTC).addMSecs(msecs);
}

QString shortDateLongTime(const QDateTime &when, const QLocale &locale)
{
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormatWithoutZone(locale));
}

QString savedGameDateTime(const QDateTime &when, const QLocale &locale)
{
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime t = when.time();
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return text;
    const TimeConventions c = timeConventions(locale);
    const QString hours = c.leadingZero ? QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0'))
                                        : QString::number(t.hour());
    text += QLatin1Char(' ') + hours + c.separator + QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0')) +
            c.separator + QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
    return text;
}

}  // namespace velmora
