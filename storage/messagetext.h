#pragma once

#include "core/messages.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace velmora {

// The current text of a catalogue message, for Qt.
inline QString msg(Msg m) { return QString::fromStdString(tr(m)); }
// The same with each "%s" replaced by the next of `args`.
inline QString msg(Msg m, const QStringList &args)
{
    std::vector<std::string> texts;
    for (const QString &a : args)
        texts.push_back(a.toStdString());
    return QString::fromStdString(fill(tr(m), texts));
}

}  // namespace velmora
