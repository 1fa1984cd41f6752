#pragma once

#include "savechecks.h"
#include "core/game.h"
#include "dialogseam.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QMouseEvent;
class QPushButton;
class QToolButton;
class DealerDisplay;
class GameFiles;
class GameHistory;
class GameRecovery;
class TFormQui;
class SheetPrinting;
class TStringGrid;
class Tformcalc;

// The main window: the seats with their names and running totals, the dead
// selector, the deals counter, the deals grid, the card-points memo and the
// commands that reach every other window.
//
// The deals grid StringGrid1 is addressed as cell (column, row): item
// (row, column) of the table, row 0 holding the seats' names and column 0
// the deal numbers (TStringGrid::Cells / setCells).
class TForm1 : public QMainWindow {
    Q_OBJECT
    friend class GameFiles;

public:
    // `commandLine` holds the program's arguments after its own name; a
    // single one names the game to load at start.
    explicit TForm1(velmora::Game &game, const QStringList &commandLine = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    using Rows = std::vector<std::optional<velmora::SeatTotals>>;

    // The score entry dialog opened by "Ajouter un score"; created after
    // this window, or when first needed through `hooks.makeScoreDialog`.
    // The deals it stores go through the game's history.
    void setScoreDialog(Tformcalc *dialog);

    // The changes made to the game during this run, for undo and redo.
    GameHistory &history() { return *history_; }

    // The game as a file: keys, title, recent games, files dropped.
    GameFiles &gameFiles() { return *files_; }

    // Who deals next, and the commands that move the deal.
    DealerDisplay &dealerDisplay() { return *dealer_; }
    // Where the name picker comes from, which also asks who deals.
    void setNamePicker(std::function<TFormQui *()> picker);

    // Cancels deal k (a row of the deals grid): the deal leaves the game at
    // once and the game is shown scored again. A row without a deal, or a
    // deal already cancelled, changes nothing.
    void cancelDeal(int k);

    // How totals are written: plain numbers (a game restored at start), or
    // as after a new deal, with "+" above zero, red below zero, blue
    // otherwise.
    enum class TotalsForm { Plain, Signed };

    // The windows built elsewhere are reached through these; each does
    // nothing while unset.
    struct Hooks {
        std::function<void()> showStatistics;  // "Stats", "Voir les stats"
        std::function<void()> showGraph;       // "Graphs", "Voir le graphique"
        std::function<void()> showSeason;      // "Saison..."
        std::function<void()> help;            // "Aide", "Aide rapide", F1
        std::function<void()> webSite;         // click on the link, "site web de Velmora"
        std::function<void()> localHelp;       // double click on the link
        std::function<void()> rulesPage;       // "règle du tarot (web)"
        std::function<void()> about;           // "A propos de..."
        // Makes the score entry dialog, the first time a deal is entered,
        // and hands it to setScoreDialog.
        std::function<void()> makeScoreDialog;
        // Mouse events on the deals grid, positions in the grid's viewport.
        std::function<void(QMouseEvent *)> gridMouseDown;
        std::function<void(QMouseEvent *)> gridMouseUp;
        std::function<void(QMouseEvent *)> gridDoubleClick;
    };
    Hooks hooks;

    // Resets the game and the window: no deal, no names, three empty seats,
    // the counter at 0, the dead selector at 0 and an empty 4 x 2 grid.
    void RAZ();
    // Shows a game whose deals were just replayed: the seats' names, the dead
    // selector, the counter `dealCount`, and for every deal i that has totals
    // in rows[i] its number and the seats' running totals; rows without
    // totals (cancelled deals) stay blank. The score fields show the players'
    // totals, plain, in the colour they had; the columns share the grid's
    // width.
    void showLoadedGame(std::int32_t dealCount, const Rows &rows, TotalsForm form = TotalsForm::Plain);

    // Every column of the deals grid gets the same share of its width, less
    // the vertical scroll bar when the rows need one.
    void recomputeColumnWidth();

    // Seat 1 to 7: its name field and its score field.
    QLineEdit *nameField(int seat) const;
    QLineEdit *scoreField(int seat) const;
    // The name typed in seat 1 to 7; empty when the field holds blanks alone,
    // which name nobody.
    QString typedName(int seat) const;

    // The current game file: the one named at start, or loaded or saved from
    // the menu; empty when there is none.
    QString NEWSAVE;
    // The browser for the local help page: the environment variable BROWSER,
    // or the desktop's opener when it is empty.
    QString BROWSER;
    velmora::FileDialogOptions SaveDialog1;
    velmora::FileDialogOptions OpenDialog1;

    // Card-point values of the memo's entries, in half points.
    static constexpr std::array<int, 8> VALEUR1{9, 9, 9, 9, 7, 5, 3, 1};
    static constexpr std::array<int, 9> VALEUR2{1, 0, 9, 9, 9, 9, 7, 5, 3};

    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLineEdit *Edit5;
    QLineEdit *Edit6;
    QLineEdit *Edit14;
    QLineEdit *Edit7;
    QLineEdit *Edit8;
    QLineEdit *Edit9;
    QLineEdit *Edit10;
    QLineEdit *Edit11;
    QLineEdit *Edit12;
    QLineEdit *Edit15;
    QLabel *Label1;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QButtonGroup *deadSelector;
    QLineEdit *Edit13;
    QLabel *Label4;
    QPushButton *BitBtn4;
    QPushButton *BitBtn2;
    QPushButton *BitBtn5;
    QLabel *Label11;
    QLabel *Label9;
    QComboBox *ComboBox1;
    QLabel *Label7;
    QComboBox *ComboBox2;
    QLabel *Label8;
    QPushButton *BitBtn1;
    QPushButton *HelpBtn1;
    TStringGrid *StringGrid1;
    QMenuBar *MainMenu1;
    QMenu *MenuItem1;
    QAction *MenuItem2;
    QAction *MenuItem3;
    QAction *MenuItem4;
    QAction *MenuItemModifier;
    QAction *MenuItemAnnuler;
    QAction *MenuItemRetablir;
    QAction *MenuItemImprimer;
    QAction *MenuItemApercu;
    QAction *MenuItemExporterPdf;
    QAction *MenuItem5;
    QMenu *MenuItem7;
    QAction *MenuItem8;
    QAction *MenuItem9;
    QAction *MenuItemSaison;
    QMenu *MenuItem6;
    QAction *MenuItem10;
    QAction *MenuItem11;
    QAction *MenuItem13;
    QAction *MenuItem12;

public slots:
    void BitBtn4Click();
    void BitBtn2Click();
    void BitBtn5Click();
    void MenuItemSaisonClick();
    void BitBtn1Click();
    void HelpBtn1Click();
    void Label11Click();
    void Label11DblClick();
    void MenuItem2Click();
    void MenuItem3Click();
    void MenuItem4Click();
    void MenuItem12Click();
    void MenuItemModifierClick();
    void MenuItem13Click();
    void ComboBox1Change();
    void Edit1Change();
    void Edit3KeyPress();
    void Edit4KeyPress();
    void Edit5KeyPress();
    void Edit6KeyPress();
    void Edit14KeyPress();
    void Edit1EditingDone();
    void Edit2EditingDone();
    void Edit3EditingDone();
    void Edit4EditingDone();
    void Edit5EditingDone();
    void Edit6EditingDone();
    void Edit14EditingDone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    void setCaptions();
    void FormCreate(const QStringList &commandLine);
    // True when the window may close.
    bool FormClose();
    void FormShow();
    void FormKeyDown(QKeyEvent *event);
    void StringGrid1MouseDown(QMouseEvent *event);
    void StringGrid1MouseUp(QMouseEvent *event);
    void StringGrid1DblClick(QMouseEvent *event);

    // Loads the game at `path` in place of the current one; false when the
    // file could not be read (the error was shown, the game is empty).
    bool loadGame(const QString &path, TotalsForm form);
    // Saves into `path`, records it as the last saved game and makes it the
    // current game file; false when the game could not be written (the error
    // was shown).
    bool saveGame(const SaveTarget &target);
    // Offers to save a changed game: the question, then the save dialog.
    SaveOutcome offerToSave();

    // NOMBRE and MORTS from the name fields and the dead selector, and the
    // names into the players' records, as every deal entered needs them.
    void workOutTableSize();
    // The deals grid's current deal row, else the last deal; 0 for none.
    int dealToEdit() const;

    void seatTyped(int seat);
    void seatEditingDone(int seat);
    bool isFirstKeyReceiver(QObject *watched, QEvent *event);

    // Shows the dealer again after the names or the game changed.
    void refreshDealer();

    velmora::Game &game_;
    Tformcalc *formcalc_ = nullptr;
    Tformcalc *scoreDialog()
    {
        if (!formcalc_ && hooks.makeScoreDialog)
            hooks.makeScoreDialog();
        return formcalc_;
    }
    GameHistory *history_ = nullptr;
    GameRecovery *recovery_ = nullptr;
    GameFiles *files_ = nullptr;
    DealerDisplay *dealer_ = nullptr;
    SheetPrinting *printing_ = nullptr;
    // The game file as it was when loaded or last saved.
    velmora::KnownGameFile knownFile_;
    std::array<QLineEdit *, velmora::kMaxSeats + 1> names_{};
    std::array<QLineEdit *, velmora::kMaxSeats + 1> scores_{};
    // Set while the window changes its own fields, whose focus changes are
    // then no user's editing.
    bool quiet_ = false;
    bool inEditingDone_ = false;
    bool labelPressed_ = false;
    const QEvent *lastKey_ = nullptr;
    QObject *lastKeyReceiver_ = nullptr;
};
