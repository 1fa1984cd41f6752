#pragma once

#include "ui/aboutbox.h"
#include "ui/graphwindow.h"
#include "ui/livetable.h"
#include "ui/gridgestures.h"
#include "ui/mainwindow.h"
#include "ui/namepicker.h"
#include "ui/postit.h"
#include "ui/scoredialog.h"
#include "ui/seasonwindow.h"
#include "ui/statwindow.h"

#include <QStringList>

#include <memory>

namespace velmora {
class Game;
}

// The program's windows, each created once: the main window first (which
// may restore the last game before anything else exists), then the note and
// the graph. The score entry dialog, the name picker, the statistics and the
// about box are made the first time they are asked for, so that the program
// is at the table sooner. They live until the program ends.
class ProgramWindows {
public:
    // `makeLiveTable` makes the live table when it is first asked for: by
    // default, from its module beside the program.
    ProgramWindows(velmora::Game &game, const QStringList &commandLine, LiveTableMaker makeLiveTable = loadLiveTable);

    TForm1 Form1;
    TPostIt PostIt;
    TFormGraph FormGraph;

    Tformcalc &formcalc();
    TFormQui &FormQui();
    TFormStat &FormStat();
    TForm2 &Form2();

    // The season window, made the first time it is asked for: a program
    // that never looks at the season pays nothing for it at start.
    TFormSaison &season();

    // The live table, made when it is first asked for; it hears of every
    // change of the game. Nothing when it could not be made (the reason was
    // said).
    LiveTable *liveTable();

private:
    velmora::Game &game_;
    GridGestures gestures_;
    std::unique_ptr<TFormQui> picker_;
    std::unique_ptr<Tformcalc> formcalc_;
    std::unique_ptr<TFormStat> stat_;
    std::unique_ptr<TForm2> about_;
    std::unique_ptr<TFormSaison> season_;
    LiveTableMaker makeLiveTable_;
    // Gone first: the table stops before the windows it follows.
    std::unique_ptr<LiveTable> live_;
    // What tells the table of the game's changes: gone before the table.
    QObject liveLinks_;
};
