#pragma once

#include "ui/aboutbox.h"
#include "ui/graphwindow.h"
#include "ui/gridgestures.h"
#include "ui/mainwindow.h"
#include "ui/namepicker.h"
#include "ui/postit.h"
#include "ui/scoredialog.h"
#include "ui/statwindow.h"

#include <QStringList>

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

private:
    GridGestures gestures_;
};
