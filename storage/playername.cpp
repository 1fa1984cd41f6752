#include "playername.h"

namespace velmora {

QString shownPlayerName(const QString &name)
{
    // QString::trimmed drops what QChar::isSpace calls a space: the Unicode
    // space separators (U+00A0, U+2007, U+202F...) as well as tabs and ends
    // of line.
    return name.trimmed();
}

QString playerKey(const QString &name)
{
    return shownPlayerName(name).toCaseFolded();
}

std::string shownPlayerName(std::string_view name)
{
    return shownPlayerName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).toStdString();
}

std::string playerKey(std::string_view name)
{
    return playerKey(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).toStdString();
}

} // namespace velmora
