/*
 * Decodes each raw argument into a file name, or reports it and puts an empty name in its place,
 * so that the result has one entry for each argument, in the same order.
 */
#include "commandline.h"

#include "dialogseam.h"
#include "storage/filenames.h"
#include "uitext.h"

#include <QFile>

QStringList gameFileArguments(const QList<QByteArray> &arguments)
{
    QStringList names;
    for (const QByteArray &argument : arguments) {
        if (velmora::isNameable(argument)) {
            names << QFile::decodeName(argument);
            continue;
        }
        velmora::dialogs().tell(nullptr, velmora::DialogSeam::Icon::Error, velmora::msg(velmora::Msg::rserreur),
                                velmora::msg(velmora::Msg::rsnomnonutf8, {velmora::shownName(argument)}));
        names << QString();
    }
    return names;
}
