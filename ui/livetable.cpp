/*
 * Loads the live table's module on demand, separates its command-line arguments from the game
 * files and adds its menu entry. loadLiveTable looks the maker symbol up in the module, calls it
 * and wraps the result for the caller; a failed lookup is told in a box and gives null.
 */
#include "livetable.h"

#include "dialogseam.h"
#include "uitext.h"

#include "storage/programmodule.h"

#include <QAction>
#include <QDir>
#include <QMenu>

using velmora::Msg;
using velmora::msg;

QString liveTableModulePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QString::fromLatin1(kLiveTableModule));
}

std::unique_ptr<LiveTable> loadLiveTable(const velmora::Game &game)
{
    QString error;
    using Maker = LiveTable *(*)(const velmora::Game &);
    // The signature must match velmoraMakeLiveTable exactly: the symbol is found by name and the
    // cast is not checked.
    const auto make = reinterpret_cast<Maker>(
        velmora::functionBesideProgram(QString::fromLatin1(kLiveTableModule), kLiveTableMakerSymbol, error));
    if (!make) {
        velmora::dialogs().tell(nullptr, velmora::DialogSeam::Icon::Error, msg(Msg::rserreur),
                                msg(Msg::rsdirectmodule, {error}));
        return nullptr;
    }
    return std::unique_ptr<LiveTable>(make(game));
}

QList<QByteArray> takeDirectArguments(QList<QByteArray> &arguments)
{
    QList<QByteArray> taken;
    for (qsizetype i = 0; i < arguments.size();) {
        const QByteArray &argument = arguments.at(i);
        if (argument == "--direct" || argument.startsWith("--direct=")) {
            // Copied before removeAt, which ends the reference. The index then stays put, as the
            // next argument has moved into this place.
            taken << argument;
            arguments.removeAt(i);
        } else {
            ++i;
        }
    }
    return taken;
}

QAction *installLiveTableEntry(QMenu &partie, QAction *quit, QObject *context, std::function<void()> open)
{
    auto *entry = new QAction(msg(Msg::rsdirectmenu), &partie);
    entry->setObjectName(QStringLiteral("MenuItemDirect"));
    QObject::connect(entry, &QAction::triggered, context, [open = std::move(open)] { open(); });
    // Before the separator that sets "Quitter" apart.
    const QList<QAction *> actions = partie.actions();
    const qsizetype at = actions.indexOf(quit);
    QAction *before = at > 0 && actions.at(at - 1)->isSeparator() ? actions.at(at - 1) : quit;
    partie.insertAction(before, entry);
    return entry;
}
