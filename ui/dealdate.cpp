#include "dealdate.h"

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

}  // namespace velmora
