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

// A window made after start-up: closing it leaves the program running, as
// the windows made at start do.
template <typename Window>
Window &madeLater(std::unique_ptr<Window> &window)
{
    window->setAttribute(Qt::WA_QuitOnClose, false);
    return *window;
}

}  // namespace

Tformcalc &ProgramWindows::formcalc()
{
    if (!formcalc_) {
        formcalc_ = std::make_unique<Tformcalc>(game_, *Form1.Edit13);
        formcalc_->setNamePicker([this] { return &FormQui(); });
        formcalc_->helpCommand = [this] { Form1.HelpBtn1Click(); };
        Form1.setScoreDialog(formcalc_.get());
        madeLater(formcalc_);
    }
    return *formcalc_;
}

TFormQui &ProgramWindows::FormQui()
{
    if (!picker_) {
        picker_ = std::make_unique<TFormQui>(game_);
        madeLater(picker_);
    }
    return *picker_;
}

TFormStat &ProgramWindows::FormStat()
{
    if (!stat_) {
        stat_ = std::make_unique<TFormStat>(game_, Form1.StringGrid1);
        madeLater(stat_);
    }
    return *stat_;
}

TForm2 &ProgramWindows::Form2()
{
    if (!about_) {
        about_ = std::make_unique<TForm2>();
        madeLater(about_);
    }
    return *about_;
}

LiveTable *ProgramWindows::liveTable()
{
    if (!live_ && makeLiveTable_)
        live_ = makeLiveTable_(game_);
    return live_.get();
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
