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

ProgramWindows::ProgramWindows(velmora::Game &game, const QStringList &commandLine, LiveTableMaker makeLiveTable)
    : Form1(game, commandLine),
      FormGraph(game, Form1.StringGrid1, [this] { return Form1.Edit13->text(); }, &PostIt),
      game_(game),
      gestures_(game, Form1.StringGrid1, &PostIt),
      makeLiveTable_(std::move(makeLiveTable))
{
    gestures_.setCancelCommand([this](int k) { Form1.cancelDeal(k); });
    gestures_.watchGridKeys();
    Form1.setNamePicker([this] { return &FormQui(); });

    TForm1::Hooks &h = Form1.hooks;
    h.makeScoreDialog = [this] { formcalc(); };
    h.showStatistics = [this] { FormStat().showFromMainWindow(); };
    h.showGraph = [this] { FormGraph.showFromMainWindow(); };
    h.showSeason = [this] { season().showFromMainWindow(); };
    h.help = [this] { velmora::OUVRIRURL(&Form1, velmora::helpPageName()); };
    h.webSite = [this] { velmora::openWebSite(&Form1); };
    h.localHelp = [this] { velmora::openHelpBesideProgram(&Form1, Form1.BROWSER); };
    h.rulesPage = [this] { velmora::openRulesPage(&Form1); };
    h.about = [this] { Form2().MenuItem12Click(); };
    h.gridMouseDown = [this](QMouseEvent *e) { gestures_.StringGrid1MouseDown(e); };
    h.gridMouseUp = [this](QMouseEvent *e) { gestures_.StringGrid1MouseUp(e); };
    h.gridDoubleClick = [this](QMouseEvent *e) { gestures_.StringGrid1DblClick(e); };
    installLiveTableEntry(*Form1.MenuItem1, Form1.MenuItem5, &Form1, [this] {
        if (LiveTable *table = liveTable())
            table->showFromMenu();
    });
    // The deals stored, corrected, cancelled, undone and redone come through
    // the game's history; names, loads and new games through the dealer's
    // display, which every change of the table refreshes.
    const auto tellTable = [this] {
        if (live_)
            live_->gameChanged();
    };
    QObject::connect(&Form1.history(), &GameHistory::changed, &liveLinks_, tellTable);
    QObject::connect(&Form1.dealerDisplay(), &DealerDisplay::refreshed, &liveLinks_, tellTable);

    // Only the main window keeps the program running: closing it ends the
    // program even while a statistics or graph window is open.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != &Form1)
            window->setAttribute(Qt::WA_QuitOnClose, false);
    }
}

namespace {

// A window made the first time it is asked for: closing it leaves the
// program running, as the windows made at start do.
template <typename Window, typename... Arguments>
Window &madeLater(std::unique_ptr<Window> &window, Arguments &&...arguments)
{
    if (!window) {
        window = std::make_unique<Window>(std::forward<Arguments>(arguments)...);
        window->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return *window;
}

}  // namespace

Tformcalc &ProgramWindows::formcalc()
{
    if (formcalc_)
        return *formcalc_;
    Tformcalc &dialog = madeLater(formcalc_, game_, *Form1.Edit13);
    dialog.setNamePicker([this] { return &FormQui(); });
    dialog.helpCommand = [this] { Form1.HelpBtn1Click(); };
    Form1.setScoreDialog(&dialog);
    return dialog;
}

TFormQui &ProgramWindows::FormQui() { return madeLater(picker_, game_); }

TFormStat &ProgramWindows::FormStat() { return madeLater(stat_, game_, Form1.StringGrid1); }

TForm2 &ProgramWindows::Form2() { return madeLater(about_); }

LiveTable *ProgramWindows::liveTable()
{
    if (!live_ && makeLiveTable_)
        live_ = makeLiveTable_(game_);
    return live_.get();
}

// The games of the season lie where the games are saved: the working
// directory.
TFormSaison &ProgramWindows::season() { return madeLater(season_, QDir::currentPath()); }
