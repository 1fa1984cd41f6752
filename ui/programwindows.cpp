#include "programwindows.h"

#include "core/game.h"
#include "core/statistics.h"
#include "ui/browser.h"
#include "ui/dealerdisplay.h"
#include "ui/gamehistory.h"
#include "ui/stringgrid.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

ProgramWindows::ProgramWindows(velmora::Game &game, const QStringList &commandLine)
    : Form1(game, commandLine),
      formcalc(game, *Form1.Edit13),
      FormQui(game),
      FormGraph(game, Form1.StringGrid1, [this] { return Form1.Edit13->text(); }, &PostIt),
      FormStat(game, Form1.StringGrid1),
      game_(game),
      gestures_(game, Form1.StringGrid1, &PostIt)
{
    gestures_.setCancelCommand([this](int k) { Form1.cancelDeal(k); });
    gestures_.watchGridKeys();
    Form1.setScoreDialog(&formcalc);
    formcalc.setNamePicker(&FormQui);
    Form1.setNamePicker(&FormQui);
    formcalc.helpCommand = [this] { Form1.HelpBtn1Click(); };

    TForm1::Hooks &h = Form1.hooks;
    h.showStatistics = [this] { FormStat.showFromMainWindow(); };
    h.showGraph = [this] { FormGraph.showFromMainWindow(); };
    h.showSeason = [this] { season().showFromMainWindow(); };
    h.help = [this] { velmora::OUVRIRURL(&Form1, velmora::helpPageName()); };
    h.webSite = [this] { velmora::openWebSite(&Form1); };
    h.localHelp = [this] { velmora::openHelpBesideProgram(&Form1, Form1.BROWSER); };
    h.rulesPage = [this] { velmora::openRulesPage(&Form1); };
    h.about = [this] { Form2.MenuItem12Click(); };
    h.gridMouseDown = [this](QMouseEvent *e) { gestures_.StringGrid1MouseDown(e); };
    h.gridMouseUp = [this](QMouseEvent *e) { gestures_.StringGrid1MouseUp(e); };
    h.gridDoubleClick = [this](QMouseEvent *e) { gestures_.StringGrid1DblClick(e); };
    installLiveTableEntry(*Form1.MenuItem1, Form1.MenuItem5, &Form1, [this] { liveTable().showFromMenu(); });

    // Only the main window keeps the program running: closing it ends the
    // program even while a statistics or graph window is open.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != &Form1)
            window->setAttribute(Qt::WA_QuitOnClose, false);
    }
}

LiveTableWindow &ProgramWindows::liveTable()
{
    if (!live_) {
        live_ = std::make_unique<LiveTableWindow>(game_);
        // The deals stored, corrected, cancelled, undone and redone come
        // through the game's history; names, loads and new games through
        // the dealer's display, which every change of the table refreshes.
        QObject::connect(&Form1.history(), &GameHistory::changed, live_.get(), &LiveTableWindow::gameChanged);
        QObject::connect(&Form1.dealerDisplay(), &DealerDisplay::refreshed, live_.get(),
                         &LiveTableWindow::gameChanged);
    }
    return *live_;
}

TFormSaison &ProgramWindows::season()
{
    if (!season_) {
        // The games of the season lie where the games are saved: the
        // working directory.
        season_ = std::make_unique<TFormSaison>(QDir::currentPath());
        season_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return *season_;
}
