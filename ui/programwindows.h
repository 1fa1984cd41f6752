#pragma once

#include "ui/aboutbox.h"
#include "ui/graphwindow.h"
#include "ui/livetablewindow.h"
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

// The program's seven windows, each created once, in this order: the main
// window first (which may restore the last game before anything else
// exists), then the score entry dialog, the name picker, the note, the graph,
// the statistics and the about box. They live until the program ends.
class ProgramWindows {
public:
    ProgramWindows(velmora::Game &game, const QStringList &commandLine);

    TForm1 Form1;
    Tformcalc formcalc;
    TFormQui FormQui;
    TPostIt PostIt;
    TFormGraph FormGraph;
    TFormStat FormStat;
    TForm2 Form2;

    // The season window, made the first time it is asked for: a program
    // that never looks at the season pays nothing for it at start.
    TFormSaison &season();

    // The live table's window, made when the table is first asked for; it
    // hears of every change of the game.
    LiveTableWindow &liveTable();

private:
    const velmora::Game &game_;
    GridGestures gestures_;
    std::unique_ptr<TFormSaison> season_;
    // Gone first: the table stops before the windows it follows.
    std::unique_ptr<LiveTableWindow> live_;
};
