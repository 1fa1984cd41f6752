#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace velmora {

// A deal's date-time as stored: days since 30 December 1899, the fraction
// being the time of day. Values no calendar can hold give that first day.
QDateTime dealDateTime(double quand);

// The locale's short date, a space and its long time form, without the time
// zone: "14/12/2011 21:05:33" under French settings.
QString shortDateLongTime(const QDateTime &when, const QLocale &locale);

}  // namespace velmora
