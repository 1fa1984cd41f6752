#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace velmora {
class Game;
}

// The live table as the rest of the program knows it. What serves it (the
// web server, the QR code and the network libraries under them) lives in a
// module of its own beside the program, loaded the first time the table is
// asked for: an evening that never opens the table never loads them.
class LiveTable {
public:
    virtual ~LiveTable() = default;

    // The table's window.
    virtual QWidget &tableWindow() = 0;
    // "Tableau en direct...": the window again while the table is served,
    // else a new start on the local network.
    virtual void showFromMenu() = 0;
    // The "--direct" and "--direct=ADDRESS:PORT" arguments of the command
    // line, as they were given: the table started, or the fault said.
    virtual void startFromCommandLine(const QList<QByteArray> &arguments) = 0;
    // The game changed: the viewers hear of it.
    virtual void gameChanged() = 0;
};

// Makes the live table of a game; nothing when it cannot be made, the
// reason having been said.
using LiveTableMaker = std::function<std::unique_ptr<LiveTable>(const velmora::Game &)>;

// The name under which the module gives its maker:
// LiveTable *velmoraMakeLiveTable(const velmora::Game &), the table being
// the caller's.
inline constexpr char kLiveTableMakerSymbol[] = "velmoraMakeLiveTable";
// The module's file, beside the program.
inline constexpr char kLiveTableModule[] = "velmora-livetable.so";

// The module's file beside a program in `programFolder`.
QString liveTableModulePath(const QString &programFolder);

// The live table from the module beside the program. When the module is
// missing or cannot be loaded, the reason is said in an error box and
// nothing is made.
std::unique_ptr<LiveTable> loadLiveTable(const velmora::Game &game);

// Takes "--direct" and "--direct=..." out of the program's arguments (after
// its own name), as they were given; the arguments left are the game files.
QList<QByteArray> takeDirectArguments(QList<QByteArray> &arguments);

// Puts "Tableau en direct..." in the "Partie" menu, before the entries that
// end it ("Quitter" after a separator), to run `open`.
QAction *installLiveTableEntry(QMenu &partie, QAction *quit, QObject *context, std::function<void()> open);
