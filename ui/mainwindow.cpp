/*
 * Builds the main window and keeps the seat fields, the deals grid and game_ in step. Names typed
 * go through seatTyped and seatEditingDone into game_. Deals added, edited or cancelled are handed
 * to history_ as a slot before and a slot after, and its signals redraw the grid, while loading
 * resets the window and fills it again through showLoadedGame. An event filter on the application
 * feeds keys, focus changes and mouse events to the handlers. The constructor's order counts:
 * history_ and printing_ come before the menu, the controls before dealer_, and FormCreate, which
 * may load a game, near the end.
 */
#include "mainwindow.h"

#include "core/dealerrotation.h"
#include "core/statistics.h"
#include "accessiblenames.h"
#include "appearance.h"
#include "browser.h"
#include "dealerdisplay.h"
#include "deadselector.h"
#include "gamefiles.h"
#include "gamehistory.h"
#include "gamekeys.h"
#include "gamerecovery.h"
#include "replaydisplay.h"
#include "rulesdialog.h"
#include "gridgestures.h"
#include "mnemonic.h"
#include "paintedicons.h"
#include "palettecolours.h"
#include "scoredialog.h"
#include "sheetprinting.h"
#include "storage/csvexport.h"
#include "storage/savedgame.h"
#include "storage/settings.h"
#include "stringgrid.h"
#include "togglebutton.h"
#include "standardicon.h"
#include "uitext.h"
#include "windowfit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <variant>

namespace {

using velmora::Msg;
using velmora::msg;

// Size of the area under the menu bar; the grid's margins are worked out from it: 779 - (304 +
// 461) = 14 on the right and 501 - (16 + 472) = 13 at the bottom.
constexpr int kClientWidth = 779;
constexpr int kClientHeight = 501;
// The grid keeps these margins to the right and bottom edges.
constexpr int kGridLeft = 304;
constexpr int kGridTop = 16;
constexpr int kGridRightMargin = kClientWidth - (kGridLeft + 461);
constexpr int kGridBottomMargin = kClientHeight - (kGridTop + 472);
constexpr int kSeatTops[] = {48, 74, 99, 125, 150, 176, 200};
// The grid's column width before anything is named.
constexpr int kResetColumnWidth = 64;

const QStringList kGameFilters = {QStringLiteral("fichiers Velmora (*.vms)"),
                                  QStringLiteral("fichiers texte (*.txt)"), QStringLiteral("tous (*.*)")};

QLabel *label(QWidget *parent, const char *name, int x, int y)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    return l;
}

QLineEdit *field(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    return velmora::placed<QLineEdit>(parent, name, x, y, w, h);
}

QPushButton *button(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    return velmora::placed<QPushButton>(parent, name, x, y, w, h);
}

void fitText(QLabel *l, const QString &text)
{
    l->setText(text);
    l->adjustSize();
}

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

}  // namespace

TForm1::TForm1(velmora::Game &game, const QStringList &commandLine, QWidget *parent)
    : QMainWindow(parent), game_(game)
{
    setObjectName(QStringLiteral("Form1"));
    // Made first: buildMenu takes the undo and redo actions from its stack, and later objects are
    // given a reference to it.
    history_ = new GameHistory(game_, this);
    connect(history_, &GameHistory::dealAppended, this,
            [this](int k, const QString &counter) { velmora::showDealAppended(*this, game_, k, counter); });
    connect(history_, &GameHistory::replayed, this, [this](int k, const QString &counter, const Rows &rows) {
        velmora::showReplayedDeals(*this, game_, k, counter, rows);
    });
    // The callback completes the game it is handed with what the window holds and game_ may not
    // have yet: the names as typed and the dead count pressed.
    recovery_ = new GameRecovery(game_, *this, [this](velmora::Game &shown, velmora::KnownGameFile &gameFile) {
        for (int seat = 1; seat <= velmora::kMaxSeats; ++seat)
            shown.JOUEUR[static_cast<std::size_t>(seat)].NOMS = typedName(seat).toStdString();
        // checkedId() is -1 when no button is down; without the max the cast would turn that into
        // 255.
        shown.MORTS = static_cast<std::uint8_t>(std::max(deadSelector->checkedId(), 0));
        // knownFile_ describes the file last loaded or saved. If that is not the current file, the
        // path goes out with an empty stamp rather than with another file's.
        gameFile = knownFile_.path == NEWSAVE ? knownFile_ : velmora::KnownGameFile{NEWSAVE, {}};
    });
    connect(history_, &GameHistory::changed, recovery_, &GameRecovery::gameChanged);
    printing_ = new SheetPrinting(
        this, [this] { return velmora::sheetSource(game_, NEWSAVE); }, [this] { return NEWSAVE; });
    buildControls();
    buildMenu();
    BROWSER = velmora::readBrowserSetting();
    setCaptions();
    dealer_ = new DealerDisplay(game_, *history_, *this, names_, centralWidget(), Label4);
    MenuItem1->insertActions(MenuItemAnnuler,
                             {rulesEntry(game_, *history_, *Edit13, this), dealer_->chooseAction(), dealer_->passAction()});
    new GameKeys(*this, *history_);
    velmora::nameControls(*this);
    resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
    move(276, 31);
    velmora::keepOnScreen(*this);
    // Installed on the application so that events of the child widgets pass through eventFilter;
    // it comes after buildControls because the filter reads Label11 and StringGrid1 without a
    // test.
    qApp->installEventFilter(this);
    FormCreate(commandLine);
    files_ = new GameFiles(*this);
}

// The filter reaches into the child widgets, so it comes off before the base class deletes them.
TForm1::~TForm1() { qApp->removeEventFilter(this); }

void TForm1::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    setFont(velmora::sansFont(13));

    Label2 = label(client, "Label2", 46, 32);
    Label3 = label(client, "Label3", 182, 32);

    const char *nameIds[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit14"};
    const char *scoreIds[] = {"Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit15"};
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
        const int top = kSeatTops[seat - 1];
        QLineEdit *name = field(client, nameIds[seat - 1], 14, top, 121, 24);
        QLineEdit *score = field(client, scoreIds[seat - 1], 150, top, seat == 7 ? 80 : 81, 24);
        score->setReadOnly(true);
        score->setFocusPolicy(Qt::ClickFocus);
        names_[static_cast<std::size_t>(seat)] = name;
        scores_[static_cast<std::size_t>(seat)] = score;
    }
    Edit1 = names_[1], Edit2 = names_[2], Edit3 = names_[3], Edit4 = names_[4];
    Edit5 = names_[5], Edit6 = names_[6], Edit14 = names_[7];
    Edit7 = scores_[1], Edit8 = scores_[2], Edit9 = scores_[3], Edit10 = scores_[4];
    Edit11 = scores_[5], Edit12 = scores_[6], Edit15 = scores_[7];

    Label1 = label(client, "Label1", 249, 208);
    auto dead = [client](const char *id, const char *caption, int top) {
        auto *b = new ToggleButton(client);
        b->setObjectName(QString::fromLatin1(id));
        b->setGeometry(256, top, 25, 25);
        b->setText(QString::fromLatin1(caption));
        b->setCheckable(true);
        // Pressing a dead count leaves the focus in the name field being typed, so it does not
        // count as the end of editing there.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    SpeedButton3 = dead("SpeedButton3", "0", 224);
    SpeedButton1 = dead("SpeedButton1", "1", 248);
    SpeedButton2 = dead("SpeedButton2", "2", 272);
    // The button ids are the dead counts themselves, so checkedId() can be read as the number of
    // dead seats.
    deadSelector = new QButtonGroup(this);
    deadSelector->setExclusive(true);
    deadSelector->addButton(SpeedButton3, 0);
    deadSelector->addButton(SpeedButton1, 1);
    deadSelector->addButton(SpeedButton2, 2);
    SpeedButton3->setChecked(true);

    Edit13 = field(client, "Edit13", 61, 232, 41, 24);
    velmora::useButtonFace(Edit13);
    Edit13->setText(QStringLiteral("0"));
    Label4 = label(client, "Label4", 104, 235);

    BitBtn4 = button(client, "BitBtn4", 12, 264, 219, 33);
    QFont bold = BitBtn4->font();
    bold.setBold(true);
    BitBtn4->setFont(bold);
    BitBtn2 = button(client, "BitBtn2", 18, 304, 75, 30);
    BitBtn2->setText(QStringLiteral("Stats"));
    BitBtn2->setIcon(velmora::tableIcon());
    BitBtn2->setIconSize(QSize(18, 18));
    BitBtn5 = button(client, "BitBtn5", 142, 304, 85, 30);
    BitBtn5->setText(QStringLiteral("Graphs"));
    BitBtn5->setIcon(velmora::curveIcon());
    BitBtn5->setIconSize(QSize(24, 24));

    Label11 = new QLabel(client);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setGeometry(47, 343, 138, 15);
    QFont link = velmora::sansFont(11, true);
    link.setUnderline(true);
    Label11->setFont(link);
    velmora::showAsLink(Label11);
    Label11->setCursor(Qt::CrossCursor);

    Label9 = label(client, "Label9", 14, 359);
    Label9->setFont(bold);

    ComboBox1 = new QComboBox(client);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(80, 375, 145, 24);
    Label7 = label(client, "Label7", 60, 408);
    QFont plus = font();
    plus.setPixelSize(19);
    Label7->setFont(plus);
    Label7->setText(QStringLiteral("+"));
    Label7->adjustSize();
    ComboBox2 = new QComboBox(client);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(80, 399, 145, 24);
    ComboBox2->setMaxVisibleItems(9);
    Label8 = label(client, "Label8", 81, 432);

    BitBtn1 = button(client, "BitBtn1", 12, 464, 89, 33);
    BitBtn1->setIcon(velmora::standardIcon(QStyle::SP_DialogCloseButton));
    BitBtn1->setIconSize(QSize(18, 18));
    HelpBtn1 = button(client, "HelpBtn1", 223, 464, 64, 33);
    HelpBtn1->setText(QStringLiteral("Aide"));
    HelpBtn1->setIcon(velmora::standardIcon(QStyle::SP_DialogHelpButton));

    StringGrid1 = new TStringGrid(client);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(kGridLeft, kGridTop, 461, 472);
    // Row 0 holds the names and column 0 the deal numbers; four columns leave room for the three
    // seats shown at the start.
    StringGrid1->setColumnCount(4);
    StringGrid1->setRowCount(2);
    StringGrid1->verticalHeader()->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 8);

    QWidget *order[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit14, BitBtn4, BitBtn1,
                        Edit13, ComboBox1, ComboBox2, HelpBtn1, BitBtn5, BitBtn2, StringGrid1};
    // setTabOrder links two widgets at a time, so the chain has to be built in order, each pair
    // starting where the last one ended.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
    // textEdited comes from typing and not from setText, so showing a loaded game or resetting
    // does not run seatTyped. Return ends the editing below; losing the focus does the same
    // through eventFilter.
    connect(Edit3, &QLineEdit::textEdited, this, &TForm1::Edit3KeyPress);
    connect(Edit4, &QLineEdit::textEdited, this, &TForm1::Edit4KeyPress);
    connect(Edit5, &QLineEdit::textEdited, this, &TForm1::Edit5KeyPress);
    connect(Edit6, &QLineEdit::textEdited, this, &TForm1::Edit6KeyPress);
    connect(Edit14, &QLineEdit::textEdited, this, &TForm1::Edit14KeyPress);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm1::Edit1EditingDone);
    connect(Edit2, &QLineEdit::returnPressed, this, &TForm1::Edit2EditingDone);
    connect(Edit3, &QLineEdit::returnPressed, this, &TForm1::Edit3EditingDone);
    connect(Edit4, &QLineEdit::returnPressed, this, &TForm1::Edit4EditingDone);
    connect(Edit5, &QLineEdit::returnPressed, this, &TForm1::Edit5EditingDone);
    connect(Edit6, &QLineEdit::returnPressed, this, &TForm1::Edit6EditingDone);
    connect(Edit14, &QLineEdit::returnPressed, this, &TForm1::Edit14EditingDone);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(HelpBtn1, &QPushButton::clicked, this, &TForm1::HelpBtn1Click);
    // These already fire while setCaptions fills the lists: the first item added to ComboBox1
    // makes its index 0 while ComboBox2 is still at -1. ComboBox1Change turns such an index away.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox1Change);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox1Change);
    Edit1->setFocus();
}

void TForm1::buildMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto entry = [this](QMenu *menu, const QString &caption, void (TForm1::*handler)()) {
        QAction *action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    MenuItem1 = MainMenu1->addMenu(QStringLiteral("Partie"));
    MenuItem2 = entry(MenuItem1, QStringLiteral("Nouvelle"), &TForm1::MenuItem2Click);
    MenuItem3 = entry(MenuItem1, QStringLiteral("Charger..."), &TForm1::MenuItem3Click);
    MenuItem4 = entry(MenuItem1, QStringLiteral("Sauver"), &TForm1::MenuItem4Click);
    MenuItem1->addSeparator();
    MenuItemModifier = entry(MenuItem1, msg(Msg::rsmodifierladonne), &TForm1::MenuItemModifierClick);
    MenuItemModifier->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    MenuItemAnnuler = history_->stack().createUndoAction(this, msg(Msg::rsannulerletape));
    MenuItemAnnuler->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    MenuItemRetablir = history_->stack().createRedoAction(this, msg(Msg::rsretablir));
    MenuItemRetablir->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    MenuItem1->addAction(MenuItemAnnuler);
    MenuItem1->addAction(MenuItemRetablir);
    MenuItem1->addSeparator();
    MenuItemImprimer = MenuItem1->addAction(msg(Msg::rsimprimer), printing_, &SheetPrinting::print);
    MenuItemImprimer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    MenuItemApercu = MenuItem1->addAction(msg(Msg::rsapercuavantimpression), printing_, &SheetPrinting::preview);
    MenuItemExporterPdf = MenuItem1->addAction(msg(Msg::rsexporterenpdf), printing_, &SheetPrinting::exportPdf);
    MenuItem1->addSeparator();
    MenuItem5 = entry(MenuItem1, QStringLiteral("Quitter"), &TForm1::BitBtn1Click);
    MenuItem7 = MainMenu1->addMenu(QStringLiteral("Stats"));
    MenuItem8 = entry(MenuItem7, QStringLiteral("Voir les stats"), &TForm1::BitBtn2Click);
    MenuItem9 = entry(MenuItem7, QStringLiteral("Voir le graphique"), &TForm1::BitBtn5Click);
    MenuItem7->addSeparator();
    MenuItemSaison = entry(MenuItem7, msg(Msg::rssaisonmenu), &TForm1::MenuItemSaisonClick);
    // Ctrl+S saves and Ctrl+Shift+S saves as on every desktop; no desktop
    // gives Ctrl+Alt+S a meaning.
    MenuItemSaison->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    MenuItem6 = MainMenu1->addMenu(QStringLiteral("?"));
    MenuItem10 = entry(MenuItem6, QStringLiteral("Aide rapide"), &TForm1::HelpBtn1Click);
    MenuItem11 = entry(MenuItem6, QStringLiteral("site web de Velmora"), &TForm1::Label11Click);
    MenuItem13 = entry(MenuItem6, QStringLiteral("règle du tarot (web)"), &TForm1::MenuItem13Click);
    MenuItem12 = entry(MenuItem6, QStringLiteral("A propos de..."), &TForm1::MenuItem12Click);
    velmora::installAppearanceMenu(MenuItem6, this);
    SaveDialog1.defaultSuffix = QStringLiteral("vms");
    SaveDialog1.initialName = QStringLiteral("nouveau.vms");
    SaveDialog1.filters = kGameFilters;
    SaveDialog1.confirmOverwrite = true;
    OpenDialog1.title = msg(Msg::rschargerunepartie);
    OpenDialog1.defaultSuffix = QStringLiteral("vms");
    OpenDialog1.initialName = QStringLiteral("nouveau.vms");
    OpenDialog1.filters = kGameFilters;
    OpenDialog1.confirmOverwrite = false;
    OpenDialog1.fileMustExist = true;
}

void TForm1::setCaptions()
{
    BitBtn1->setText(msg(Msg::rsfermer));
    fitText(Label2, msg(Msg::rsjoueur));
    fitText(Label4, msg(Msg::rspartiesjouees));
    // Alt+A, the usual way into the score entry dialog.
    BitBtn4->setText(velmora::withMnemonic(msg(Msg::rsajoutscore), QStringLiteral("a")));
    fitText(Label9, msg(Msg::rsaidememoire));
    fitText(Label3, msg(Msg::rstotal));
    fitText(Label1, msg(Msg::rsmorts));
    Label11->setText(velmora::readWebSiteAddress());
    Label11->setToolTip(Label11->text());
    // Wide enough for the whole address.
    Label11->resize(std::max(138, Label11->sizeHint().width()), 15);

    // The order is part of the sum in ComboBox1Change: the index in this list picks the value from
    // VALEUR1, as the index in the next one does from VALEUR2. Moving an entry means moving its
    // value.
    for (Msg m : {Msg::rsunroi, Msg::rsle21, Msg::rsexcuse, Msg::rsle1, Msg::rsunedame, Msg::rsuncavalier,
                  Msg::rsunvalet, Msg::rsuneautrecarte})
        ComboBox1->addItem(msg(m));
    for (Msg m : {Msg::rsunecartebasse, Msg::rsrien, Msg::rsle21, Msg::rsexcuse, Msg::rsle1, Msg::rsunroi,
                  Msg::rsunedame, Msg::rsuncavalier, Msg::rsunvalet})
        ComboBox2->addItem(msg(m));
}

void TForm1::setScoreDialog(Tformcalc *dialog)
{
    formcalc_ = dialog;
    if (!dialog)
        return;
    connect(dialog, &QDialog::finished, BitBtn4, qOverload<>(&QWidget::setFocus));
    dialog->storeDeal = [this](const Tformcalc::StoredDeal &stored) {
        // The deal is described by its slot before and its slot after, so that the history can go
        // either way. The after slot starts as a copy, and what storing changes is then set on it.
        const DealSlot before = history_->slot(stored.k, Edit13->text());
        DealSlot after = before;
        // The table holds one entry more than the last deal number. With five deals its size is 6:
        // editing deal 3 keeps max(6, 4) = 6, adding deal 6 gives max(6, 7) = 7.
        after.tableSize = std::max(before.tableSize, static_cast<std::size_t>(stored.k) + 1);
        after.record = stored.record;
        after.counter = stored.counter;
        after.nextDealer = velmora::nextDealerAfterStoring(game_, stored.k, stored.record.DONNEUR);
        using Kind = Tformcalc::StoredDeal::Kind;
        const GameHistory::Kind kind = stored.kind == Kind::Edit      ? GameHistory::Kind::Edit
                                       : stored.kind == Kind::Replace ? GameHistory::Kind::Replace
                                                                      : GameHistory::Kind::Add;
        // Nothing is drawn here: the history's dealAppended and replayed signals, connected in the
        // constructor, show the result.
        history_->record(kind, stored.k, before, after, stored.L);
    };
}

void TForm1::setNamePicker(std::function<TFormQui *()> picker) { dealer_->setNamePicker(std::move(picker)); }

void TForm1::refreshDealer()
{
    if (dealer_)
        dealer_->refresh();
}

QLineEdit *TForm1::nameField(int seat) const
{
    // Seats outside 1 to 7 give null. typedName, seatTyped and others use the result unchecked, so
    // they must be called with a seat in range.
    return seat >= 1 && seat <= velmora::kMaxSeats ? names_[static_cast<std::size_t>(seat)] : nullptr;
}

QString TForm1::typedName(int seat) const
{
    const QString text = nameField(seat)->text();
    return velmora::isBlankName(text.toStdString()) ? QString() : text;
}

QLineEdit *TForm1::scoreField(int seat) const
{
    return seat >= 1 && seat <= velmora::kMaxSeats ? scores_[static_cast<std::size_t>(seat)] : nullptr;
}

// ---------------------------------------------------------------- the reset

void TForm1::RAZ()
{
    // quiet_ makes eventFilter ignore focus losses: hiding the field that has the focus would
    // otherwise run seatEditingDone in the middle of the reset. The old value is put back at the
    // end, so a caller that was already quiet stays so.
    const bool wasQuiet = quiet_;
    quiet_ = true;
    game_.RAZ();
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->clear();
    // The name fields of seats 1 to 3 stay on screen; the later seats and the scores appear again
    // as names are entered.
    for (QLineEdit *e : {Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit14, Edit15}) {
        e->clear();
        e->hide();
    }
    velmora::pressDeadCount(*deadSelector, 0);
    velmora::followTable(*this);
    Edit13->setText(QStringLiteral("0"));
    // Back to the header row and one empty deal row. The cells are cleared as well, since those
    // kept by the resize still hold the old game's texts.
    StringGrid1->setRowCount(2);
    StringGrid1->setColumnCount(4);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col)
            StringGrid1->setCells(col, row, QString());
    }
    refreshDealer();
    quiet_ = wasQuiet;
}

// Fills the window from game_, which has already been loaded and replayed. The grid gets its size
// first, then come the fields, the rows and the totals, and the last row is scrolled into view.
void TForm1::showLoadedGame(std::int32_t dealCount, const Rows &rows, TotalsForm form)
{
    const bool wasQuiet = quiet_;
    quiet_ = true;
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
        const QString name = QString::fromStdString(game_.JOUEUR[static_cast<std::size_t>(seat)].NOMS);
        if (name.isEmpty())
            continue;
        // Column 0 is the deal number, so seat n needs n + 1 columns. Seats go upwards, so the
        // last one named sets the width: five names give 6 columns.
        StringGrid1->setColumnCount(seat + 1);
        StringGrid1->setCells(seat, 0, name);
    }
    velmora::pressDeadCount(*deadSelector, game_.MORTS);

    const std::int32_t count = std::max<std::int32_t>(dealCount, 0);
    StringGrid1->setRowCount(count + 1);
    Edit13->setText(QString::number(dealCount));

    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
        const QString name = QString::fromStdString(game_.JOUEUR[static_cast<std::size_t>(seat)].NOMS);
        nameField(seat)->setText(name);
        if (!name.isEmpty()) {
            nameField(seat)->show();
            scoreField(seat)->show();
        }
    }
    velmora::followTable(*this);

    velmora::writeReplayedRows(StringGrid1, game_, rows, form == TotalsForm::Signed);
    if (form == TotalsForm::Signed) {
        velmora::showTotals(*this, game_, form);
    } else {
        const int seats = game_.seatsInUse();
        // The score fields end on the totals of the replay, also when no
        // deal counts any more (the last one left was just cancelled).
        for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
            // isHidden() tells whether the field itself was put away, whereas isVisible() also
            // depends on the window being on screen. A seat no longer in use still gets its total
            // while its field shows.
            if (seat <= seats || !scoreField(seat)->isHidden())
                scoreField(seat)->setText(QString::number(game_.JOUEUR[static_cast<std::size_t>(seat)].TOTAL));
        }
    }
    // A restored game fills the grid as typed names do, and opens on its
    // last deals.
    recomputeColumnWidth();
    StringGrid1->showRow(StringGrid1->rowCount() - 1);
    refreshDealer();
    quiet_ = wasQuiet;
}

// ---------------------------------------------------- start and close

void TForm1::FormCreate(const QStringList &commandLine)
{
    game_.VMCHANGE = false;
    RAZ();
    // A run that ended without saving its changes comes first.
    if (const auto recovered = recovery_->offerAtStart()) {
        // Loading sets knownFile_ to the recovery copy, so the lines after this put the real game
        // file back in knownFile_ and NEWSAVE. VMCHANGE is set because the recovered changes are
        // in no game file yet.
        loadGame(recovered->path, TotalsForm::Signed);
        // The game file as it was when this game was loaded from it or
        // saved into it: a change made since is asked about before a save.
        knownFile_ = recovered->info.knownGameFile();
        game_.VMCHANGE = true;
        history_->clear();
        NEWSAVE = recovered->info.gameFile;
        return;
    }
    // Exactly one argument names a game. With none or several, or when that file does not exist,
    // the game last saved is offered instead, and that one is opened after a yes.
    NEWSAVE = commandLine.size() == 1 ? commandLine.first() : QString();
    if (!fileExists(NEWSAVE)) {
        NEWSAVE = velmora::readLastSavedGame();
        if (!fileExists(NEWSAVE))
            return;
        if (!velmora::dialogs().ask(this, QStringLiteral("Reprendre ?"),
                                    QStringLiteral("Voulez-vous continuer la partie précédente ?")))
            return;
    }
    loadGame(NEWSAVE, TotalsForm::Signed);
}

// Reads a game into the reset window. True also covers a file read in part and one with no game in
// it; false means the read failed and the window is left reset. NEWSAVE is not changed here, so
// naming the current file is up to the caller.
bool TForm1::loadGame(const QString &path, TotalsForm form)
{
    RAZ();
    // The file as it is read: a change made by another program while it is
    // read is a change all the same.
    const auto stamp = velmora::FileStamp::of(path);
    auto loaded = velmora::CHARGE(game_, path);
    // Cleared whatever the result, because the steps refer to deals that the reset has thrown
    // away.
    history_->clear();
    if (const auto *error = std::get_if<velmora::StorageError>(&loaded)) {
        RAZ();
        StringGrid1->setColumnWidths(kResetColumnWidth);
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, msg(Msg::rstitreform1), error->message);
        return false;
    }
    knownFile_ = {path, stamp};
    const auto &game = std::get<velmora::LoadedGame>(loaded);
    // What could be read is shown; what could not is said.
    if (game.interruptedSaveUndone)
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Information, msg(Msg::rschargement),
                                velmora::interruptedSaveMessage(path));
    if (const auto damage = velmora::incompleteGame(game, path))
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Warning, msg(Msg::rschargement), *damage);
    if (game.rows.empty()) {
        // No game in that file: the window as the reset leaves it.
        StringGrid1->setColumnWidths(kResetColumnWidth);
        return true;
    }
    showLoadedGame(game.dealCount, game.rows, form);
    return true;
}

// Writes the game and then brings the rest of the window's state into line. The order matters:
// NEWSAVE, the saved mark in the history and the recovery copy change only after the write has
// succeeded, so a failed save leaves the recovery copy in place.
bool TForm1::saveGame(const SaveTarget &target)
{
    const QString &path = target.path;
    if (auto error = velmora::SAUVE(game_, path, target.over)) {
        if (error->rolledBack)
            knownFile_.rolledBack(path);
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, msg(Msg::rstitreform1), error->message);
        return false;
    }
    knownFile_.take(path);
    // The game is saved whatever befalls the settings: only say so.
    if (auto error = velmora::writeLastSavedGame(path))
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Warning, msg(Msg::rstitreform1),
                                settingsNotWritten(*error));
    // The file now holds the game as it stands: it is the current game.
    NEWSAVE = path;
    history_->markSaved();
    recovery_->discard();
    if (files_)
        files_->saved(path);
    return true;
}

// Asks about unsaved changes and saves if wanted. No gives Declined, an answer other than yes or
// no gives Kept, leaving the file dialog gives Cancelled, and a failed write gives Failed.
// FormClose acts on the difference.
SaveOutcome TForm1::offerToSave()
{
    if (!game_.VMCHANGE)
        return SaveOutcome::NotNeeded;
    if (!NEWSAVE.isEmpty())
        SaveDialog1.initialName = NEWSAVE;
    const auto answer = askToSaveChanges(this);
    if (answer != velmora::DialogSeam::Answer::Yes)
        return answer == velmora::DialogSeam::Answer::No ? SaveOutcome::Declined : SaveOutcome::Kept;
    const auto target = chooseSaveTarget(this, SaveDialog1, knownFile_);
    if (!target)
        return SaveOutcome::Cancelled;
    return saveGame(*target) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

bool TForm1::FormClose()
{
    // A declined save drops the recovery copy here, and a successful one has dropped it in
    // saveGame. In the other cases the copy stays.
    const SaveOutcome saved = offerToSave();
    // The changes let go leave nothing to recover.
    if (saved == SaveOutcome::Declined)
        recovery_->discard();
    return mayClose(saved);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Shown by the program, not merely brought back by the window system.
    if (!event->spontaneous())
        FormShow();
}

void TForm1::FormShow()
{
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    // Called directly since setting an index that is already 0 sends no signal.
    ComboBox1Change();
}

// ---------------------------------------------------------------- the menu

// The game as a file: ui/gamefiles.cpp.
void TForm1::MenuItem2Click() { files_->newGame(); }
void TForm1::MenuItem3Click() { files_->open(); }
void TForm1::MenuItem4Click() { files_->save(); }

void TForm1::BitBtn1Click() { close(); }

void TForm1::BitBtn2Click()
{
    // The header row counts too, so more than 3 rows means at least three deals: two deals make 3
    // rows and nothing opens. Hooks are optional, and an unset one is passed over, here and in the
    // handlers below.
    if (StringGrid1->rowCount() > 3 && hooks.showStatistics)
        hooks.showStatistics();
}

void TForm1::BitBtn5Click()
{
    if (StringGrid1->rowCount() > 3 && hooks.showGraph)
        hooks.showGraph();
}

// The season needs no game in progress: it reads the saved ones.
void TForm1::MenuItemSaisonClick()
{
    if (hooks.showSeason)
        hooks.showSeason();
}

void TForm1::HelpBtn1Click()
{
    if (hooks.help)
        hooks.help();
}

void TForm1::Label11Click()
{
    if (hooks.webSite)
        hooks.webSite();
}

void TForm1::Label11DblClick()
{
    if (hooks.localHelp)
        hooks.localHelp();
}

void TForm1::MenuItem13Click()
{
    if (hooks.rulesPage)
        hooks.rulesPage();
}

void TForm1::MenuItem12Click()
{
    if (hooks.about)
        hooks.about();
}

void TForm1::StringGrid1MouseDown(QMouseEvent *event)
{
    if (hooks.gridMouseDown)
        hooks.gridMouseDown(event);
}

void TForm1::StringGrid1MouseUp(QMouseEvent *event)
{
    if (hooks.gridMouseUp)
        hooks.gridMouseUp(event);
}

void TForm1::StringGrid1DblClick(QMouseEvent *event)
{
    if (hooks.gridDoubleClick)
        hooks.gridDoubleClick(event);
}

// ----------------------------------------------------------- card-points memo

void TForm1::ComboBox1Change()
{
    // An index is -1 while its list is still empty, and the bounds keep each index inside its
    // table.
    const int first = ComboBox1->currentIndex();
    const int second = ComboBox2->currentIndex();
    if (first < 0 || first >= int(VALEUR1.size()) || second < 0 || second >= int(VALEUR2.size()))
        return;
    // The tables hold half points: a sum of 9 gives 9 / 2 = 4 with a remainder, shown as 4.5, and
    // a sum of 2 gives 1, the one case that takes the singular text.
    const int halves = VALEUR1[static_cast<std::size_t>(first)] + VALEUR2[static_cast<std::size_t>(second)];
    QString s = QString::number(halves / 2);
    if (halves % 2 != 0)
        s += QStringLiteral(".5");
    Label8->setText(s == QStringLiteral("1") ? msg(Msg::rs1point)
                                             : QString::fromStdString(velmora::fill(velmora::tr(Msg::rspoints),
                                                                                    {s.toStdString()})));
    Label8->adjustSize();
}

// ------------------------------------------------------------------ seats

void TForm1::recomputeColumnWidth() { StringGrid1->shareWidth(); }

void TForm1::Edit1Change() {}

void TForm1::Edit3KeyPress() { seatTyped(3); }
void TForm1::Edit4KeyPress() { seatTyped(4); }
void TForm1::Edit5KeyPress() { seatTyped(5); }
void TForm1::Edit6KeyPress() { seatTyped(6); }
void TForm1::Edit14KeyPress() { seatTyped(7); }

// A name typed in seat 3 to 7 shows the seat's score field and the next
// seat's name field and gives the seat its grid column; an emptied name
// takes them back.
void TForm1::seatTyped(int seat)
{
    const QString t = typedName(seat);
    const bool named = !t.isEmpty();
    scoreField(seat)->setVisible(named);
    if (seat < velmora::kMaxSeats)
        nameField(seat + 1)->setVisible(named);
    // Seats 1 to 3 have their columns from the start. Naming seat 4 widens a grid of 4 columns to
    // 5, and emptying it goes back to 4. A column is taken away here only if it is the last one,
    // so the columns of later seats stay while the name is being typed.
    if (seat >= 4) {
        const int cols = StringGrid1->columnCount();
        if (named && cols < seat + 1)
            StringGrid1->setColumnCount(seat + 1);
        else if (!named && cols == seat + 1)
            StringGrid1->setColumnCount(seat);
    }
    velmora::followTable(*this);
    recomputeColumnWidth();
    game_.JOUEUR[static_cast<std::size_t>(seat)].NOMS = t.toStdString();
    if (seat == 3)
        StringGrid1->setCells(3, 0, t);
    refreshDealer();
}

void TForm1::Edit1EditingDone() { seatEditingDone(1); }
void TForm1::Edit2EditingDone() { seatEditingDone(2); }
void TForm1::Edit3EditingDone() { seatEditingDone(3); }
void TForm1::Edit4EditingDone() { seatEditingDone(4); }
void TForm1::Edit5EditingDone() { seatEditingDone(5); }
void TForm1::Edit6EditingDone() { seatEditingDone(6); }
void TForm1::Edit14EditingDone() { seatEditingDone(7); }

// Takes over a finished name, after Return or when the field loses the focus, so it can run twice
// for one name; the second run writes the same name again.
void TForm1::seatEditingDone(int seat)
{
    // Hiding a field that has the focus sends a FocusOut, which eventFilter would turn into
    // another call from within this one.
    if (inEditingDone_)
        return;
    inEditingDone_ = true;
    const QString t = typedName(seat);
    if (seat <= 2) {
        game_.JOUEUR[static_cast<std::size_t>(seat)].NOMS = t.toStdString();
        if (!t.isEmpty())
            scoreField(seat)->show();
        recomputeColumnWidth();
        StringGrid1->setCells(seat, 0, t);
        refreshDealer();
        inEditingDone_ = false;
        return;
    }
    if (t.isEmpty()) {
        // Emptying a seat takes it and the seats after it away: their fields
        // are hidden but keep their texts, only the players' names go.
        for (int later = seat; later <= velmora::kMaxSeats; ++later) {
            scoreField(later)->hide();
            // The emptied seat keeps its name field so that a name can be typed again. Seat 7 is
            // hidden as well; typing a name in seat 6 brings it back.
            if (later > seat || seat == velmora::kMaxSeats)
                nameField(later)->hide();
            game_.JOUEUR[static_cast<std::size_t>(later)].NOMS.clear();
        }
        static constexpr int kColumns[] = {0, 0, 0, 4, 5, 6, 6, 7};
        StringGrid1->setColumnCount(kColumns[seat]);
        velmora::followTable(*this);
        recomputeColumnWidth();
    }
    game_.JOUEUR[static_cast<std::size_t>(seat)].NOMS = t.toStdString();
    StringGrid1->setCells(seat, 0, t);
    refreshDealer();
    inEditingDone_ = false;
}

// ---------------------------------------------------------- adding a deal

void TForm1::workOutTableSize()
{
    // Brings game_ up to date with the window before the score dialog opens: a name still being
    // typed may not have reached it through seatEditingDone. Six seats with one dead give NOMBRE 6
    // - 1 = 5.
    const int seats = velmora::followTable(*this);
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat)
        game_.JOUEUR[static_cast<std::size_t>(seat)].NOMS = typedName(seat).toStdString();
    game_.MORTS = static_cast<std::uint8_t>(std::max(deadSelector->checkedId(), 0));
    game_.NOMBRE = static_cast<std::uint8_t>(seats - game_.MORTS);
    refreshDealer();
}

// The dialog's "Ok" stores the deal through the game's history, which shows
// it (ui/replaydisplay.cpp).
void TForm1::BitBtn4Click()
{
    if (!scoreDialog())
        return;
    workOutTableSize();
    // The number proposed is the deal counter plus one, so 12 in Edit13 gives 13; the sum is made
    // in 64 bits, so the largest 32-bit count does not overflow.
    const std::int64_t next = std::int64_t{velmora::wholeNumberOrZero(Edit13->text().toStdString())} + 1;
    formcalc_->Edit2->setText(QString::number(next));
    velmora::dialogs().runModal(*formcalc_);
}

int TForm1::dealToEdit() const
{
    // Entry 0 is not a deal, so six entries mean deals 1 to 5, and the grid row has the same
    // number as its deal. With the header or a row past the deals as current, the last deal is
    // taken; 0 means there is none.
    const int deals = static_cast<int>(game_.LESPARTIES.size()) - 1;
    const int row = StringGrid1->currentRow();
    if (row >= 1 && row <= deals)
        return row;
    return std::max(deals, 0);
}

void TForm1::MenuItemModifierClick()
{
    const int k = dealToEdit();
    if (k == 0 || !scoreDialog())
        return;
    if (!game_.LESPARTIES[static_cast<std::size_t>(k)].VISIBLE) {
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, msg(Msg::rserreur),
                                velmora::msg(velmora::Msg::rsladonneannulee, {QString::number(k)}));
        return;
    }
    workOutTableSize();
    formcalc_->editDeal(k);
    velmora::dialogs().runModal(*formcalc_);
}

void TForm1::cancelDeal(int k)
{
    // k is tested against 1 first, so the cast to an unsigned index cannot turn a negative number
    // into a large one. A deal already cancelled is left alone, which keeps a needless step out of
    // the history.
    if (k < 1 || static_cast<std::size_t>(k) >= game_.LESPARTIES.size() ||
        !game_.LESPARTIES[static_cast<std::size_t>(k)].VISIBLE)
        return;
    const DealSlot before = history_->slot(k, Edit13->text());
    DealSlot after = before;
    // Cancelling flips this one flag. The record stays in the table, so the numbers of the other
    // deals do not move and undoing can put it back.
    after.record.VISIBLE = false;
    history_->record(GameHistory::Kind::Cancel, k, before, after);
}

// ------------------------------------------------------------------ events

// A key event travels from the focused control up to the window; the keys
// of the window are handled once, where the event starts.
bool TForm1::isFirstKeyReceiver(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    // The filter sees an unaccepted key again at each parent. For a key pressed in Edit1 the first
    // call returns true, and the calls for client and for the window find the same event one level
    // further up and return false. Asking for an ancestor matters because a new event can sit at
    // an old one's address.
    if (event == lastKey_ && lastKeyReceiver_ && widget != lastKeyReceiver_ &&
        widget->isAncestorOf(qobject_cast<QWidget *>(lastKeyReceiver_))) {
        lastKeyReceiver_ = watched;
        return false;
    }
    lastKey_ = event;
    lastKeyReceiver_ = watched;
    return true;
}

void TForm1::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        HelpBtn1Click();
    } else if (event->key() == Qt::Key_F2) {
        if (auto error = velmora::EXPORTDONNEES(NEWSAVE))
            velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, msg(Msg::rstitreform1), error->message);
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (isFirstKeyReceiver(watched, event))
            FormKeyDown(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::KeyRelease:
        // The press is over, so its address must not be compared with the next one.
        lastKey_ = nullptr;
        lastKeyReceiver_ = nullptr;
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a popup is not the end of editing, as the focus
        // normally comes back to the same field; quiet_ covers resets and loads.
        if (quiet_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
            if (watched == nameField(seat))
                seatEditingDone(seat);
        }
        break;
    }
    // The web address opens on release, and only if the left button went down on the label before.
    // The grid's mouse events arrive at its viewport, not at the grid.
    case QEvent::MouseButtonPress:
        if (watched == Label11)
            labelPressed_ = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        else if (watched == StringGrid1->viewport())
            StringGrid1MouseDown(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        if (watched == Label11) {
            if (labelPressed_)
                Label11Click();
            labelPressed_ = false;
        } else if (watched == StringGrid1->viewport()) {
            StringGrid1MouseUp(static_cast<QMouseEvent *>(event));
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == Label11) {
            // A double click has already acted once as a single click, on its first release.
            // Clearing the flag keeps its second release from opening the site again.
            labelPressed_ = false;
            Label11DblClick();
        } else if (watched == StringGrid1->viewport()) {
            StringGrid1DblClick(static_cast<QMouseEvent *>(event));
        }
        break;
    case QEvent::Resize:
        if (watched == centralWidget()) {
            const QSize size = centralWidget()->size();
            // Applies the margins worked out at the top: a client area of 779 by 501 gives 779 -
            // 304 - 14 = 461 and 501 - 16 - 13 = 472.
            StringGrid1->setGeometry(kGridLeft, kGridTop, size.width() - kGridLeft - kGridRightMargin,
                                     size.height() - kGridTop - kGridBottomMargin);
            velmora::fitLeftColumn(*this, size.height());
        }
        break;
    default:
        break;
    }
    // No case returns early, so the widgets still get the events handled here.
    return QMainWindow::eventFilter(watched, event);
}
