#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace velmora {

// The locale's short date, a space and its long time form, without the time
// zone: "14/12/2011 21:05:33" under French settings.
QString shortDateLongTime(const QDateTime &when, const QLocale &locale);

}  // namespace velmora
