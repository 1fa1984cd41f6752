#include "scoredialog.h"

#include "core/dealerrotation.h"

#include "core/explanation.h"
#include "core/scoring.h"
#include "core/tablesize.h"
#include "accessiblenames.h"
#include "dialogseam.h"
#include "mnemonic.h"
#include "namepicker.h"
#include "palettecolours.h"
#include "ruleentries.h"
#include "storage/datetimetext.h"
#include "togglebutton.h"
#include "standardicon.h"
#include "uitext.h"
#include "windowfit.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QStyle>
#include <QToolButton>

#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace {

using velmora::Msg;
using velmora::msg;

QLabel *label(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    return velmora::placed<QLabel>(parent, name, x, y, w, h);
}

QLineEdit *field(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    return velmora::placed<QLineEdit>(parent, name, x, y, w, h);
}

QPushButton *button(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    // Return on a focused button presses that button.
    auto *b = velmora::placed<QPushButton>(parent, name, x, y, w, h);
    b->setAutoDefault(true);
    return b;
}

// A toggle whose mnemonic presses it at once, as a click would, so that the
// next key already finds it pressed (a push button's mnemonic only releases
// it a moment later).
class Toggle : public ToggleButton {
public:
    using ToggleButton::ToggleButton;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(e)->isAmbiguous() && isEnabled()) {
            setFocus(Qt::ShortcutFocusReason);
            click();
            return true;
        }
        return ToggleButton::event(e);
    }
};

// Buttons of a group that may have none pressed but never two.
void makeReleasable(std::initializer_list<QToolButton *> group)
{
    const std::vector<QToolButton *> buttons(group);
    for (QToolButton *b : buttons) {
        QObject::connect(b, &QToolButton::toggled, b, [b, buttons](bool down) {
            if (!down)
                return;
            for (QToolButton *other : buttons) {
                if (other != b)
                    other->setChecked(false);
            }
        });
    }
}

// A group of toggles is one stop of the Tab key (Qt's button groups keep only
// the last focused member in the Tab chain); the dialog moves between its
// members with the arrow keys.
void makeGroup(QObject *owner, std::initializer_list<QToolButton *> buttons, bool exclusive)
{
    auto *group = new QButtonGroup(owner);
    group->setExclusive(exclusive);
    for (QToolButton *b : buttons)
        group->addButton(b);
}

void makeExclusive(QObject *owner, std::initializer_list<QToolButton *> buttons) { makeGroup(owner, buttons, true); }

// The toggle before or after `b` in its group, in the order of the layout;
// null at either end or outside a group.
QAbstractButton *neighbour(QAbstractButton *b, int step)
{
    if (!b->group())
        return nullptr;
    const QList<QAbstractButton *> members = b->group()->buttons();
    const qsizetype at = members.indexOf(b) + step;
    return at >= 0 && at < members.size() ? members.at(at) : nullptr;
}

}  // namespace

Tformcalc::Tformcalc(velmora::Game &game, QLineEdit &dealsCounter, QWidget *parent)
    : QDialog(parent), game_(game), dealsCounter_(dealsCounter)
{
    setObjectName(QStringLiteral("formcalc"));
    setWindowTitle(QStringLiteral("Calculer un score"));
    setFixedSize(548, 323);
    setFont(velmora::dialogFont(11));
    buildControls();
    setCaptions();
    velmora::nameControls(*this);
}

QToolButton *Tformcalc::toggle(const char *name, int x, int y, int w, int h)
{
    auto *b = new Toggle(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    b->setCheckable(true);
    // Reached with Tab and the arrow keys; a click leaves the focus where it is.
    b->setFocusPolicy(Qt::TabFocus);
    b->installEventFilter(this);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

void Tformcalc::buildControls()
{
    Label7 = label(this, "Label7", 24, 8, 57, 14);
    Edit2 = field(this, "Edit2", 80, 8, 65, 21);
    // The band right of the deal number names the deal: its dealer and who
    // sits it out.
    LabelDonne = label(this, "LabelDonne", 152, 8, 388, 21);
    Edit2->setReadOnly(true);
    Edit2->setFocusPolicy(Qt::NoFocus);
    velmora::useButtonFace(Edit2);
    Edit2->setText(QStringLiteral("1"));

    Label1 = label(this, "Label1", 24, 40, 41, 14);
    Edit1 = field(this, "Edit1", 64, 32, 49, 21);
    Label2 = label(this, "Label2", 120, 40, 77, 14);
    SpeedButton1 = toggle("SpeedButton1", 200, 32, 73, 25);
    SpeedButton2 = toggle("SpeedButton2", 280, 32, 73, 25);

    Label4 = label(this, "Label4", 24, 64, 96, 14);
    SpeedButton7 = toggle("SpeedButton7", 24, 80, 25, 25);
    SpeedButton8 = toggle("SpeedButton8", 48, 80, 25, 25);
    SpeedButton9 = toggle("SpeedButton9", 72, 80, 25, 25);
    SpeedButton10 = toggle("SpeedButton10", 96, 80, 25, 25);
    SpeedButton11 = toggle("SpeedButton11", 24, 104, 49, 25);
    SpeedButton12 = toggle("SpeedButton12", 72, 104, 49, 25);

    Label3 = label(this, "Label3", 192, 64, 97, 14);
    SpeedButton3 = toggle("SpeedButton3", 176, 80, 65, 25);
    SpeedButton4 = toggle("SpeedButton4", 240, 80, 65, 25);
    SpeedButton5 = toggle("SpeedButton5", 176, 104, 129, 25);
    SpeedButton6 = toggle("SpeedButton6", 176, 128, 129, 25);

    Label5 = label(this, "Label5", 408, 64, 38, 14);
    SpeedButton13 = toggle("SpeedButton13", 328, 80, 97, 25);
    SpeedButton15 = toggle("SpeedButton15", 328, 104, 49, 25);
    SpeedButton19 = toggle("SpeedButton19", 376, 104, 49, 25);
    SpeedButton16 = toggle("SpeedButton16", 432, 80, 97, 25);
    SpeedButton17 = toggle("SpeedButton17", 432, 104, 97, 25);
    SpeedButton18 = toggle("SpeedButton18", 432, 128, 97, 25);
    SpeedButton20 = toggle("SpeedButton20", 328, 168, 105, 25);
    SpeedButton14 = toggle("SpeedButton14", 432, 168, 97, 25);

    makeExclusive(this, {SpeedButton1, SpeedButton2});
    makeExclusive(this, {SpeedButton7, SpeedButton8, SpeedButton9, SpeedButton10});
    makeExclusive(this, {SpeedButton11, SpeedButton12});
    makeExclusive(this, {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6});
    makeExclusive(this, {SpeedButton15, SpeedButton19});
    makeReleasable({SpeedButton16, SpeedButton17, SpeedButton18});
    makeGroup(this, {SpeedButton16, SpeedButton17, SpeedButton18}, false);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(16, 168, 265, 137);
    Bevel1->lower();

    BitBtn4 = button(this, "BitBtn4", 144, 184, 121, 33);
    Label8 = label(this, "Label8", 24, 232, 112, 14);
    Edit3 = field(this, "Edit3", 144, 224, 121, 21);
    Label9 = label(this, "Label9", 24, 264, 118, 14);
    Edit4 = field(this, "Edit4", 144, 256, 121, 21);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(288, 200, 249, 81);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setFont(velmora::dialogFont(11));
    velmora::followPalette(Memo1, "memo", [memo = Memo1] {
        // Navy on the faint blue-grey of an inactive window border, or the
        // shades of them that read on a dark window.
        QPalette p = memo->palette();
        const QColor base = velmora::mixed(memo->parentWidget()->palette().color(QPalette::Base),
                                           p.color(QPalette::Highlight), 0.06);
        p.setColor(QPalette::Base, base);
        p.setColor(QPalette::Text, velmora::readableOn(QColor(0, 0, 128), base));
        memo->setPalette(p);
    });

    OKBtn = button(this, "OKBtn", 296, 284, 77, 27);
    OKBtn->setIcon(velmora::standardIcon(QStyle::SP_DialogOkButton));
    OKBtn->setEnabled(false);
    OKBtn->installEventFilter(this);
    BitBtn4->setDefault(true);
    CancelBtn = button(this, "CancelBtn", 376, 284, 77, 27);
    CancelBtn->setIcon(velmora::standardIcon(QStyle::SP_DialogCancelButton));
    HelpBtn = button(this, "HelpBtn", 456, 284, 77, 27);
    HelpBtn->setIcon(velmora::standardIcon(QStyle::SP_DialogHelpButton));

    // The entries in the order of the layout, then the results and the
    // buttons.
    QWidget *order[] = {Edit1,         SpeedButton1,  SpeedButton2,  SpeedButton7,  SpeedButton8,  SpeedButton9,
                        SpeedButton10, SpeedButton11, SpeedButton12, SpeedButton3,  SpeedButton4,  SpeedButton5,
                        SpeedButton6,  SpeedButton13, SpeedButton15, SpeedButton19, SpeedButton16, SpeedButton17,
                        SpeedButton18, SpeedButton20, SpeedButton14, BitBtn4,       Edit3,         Edit4,
                        OKBtn,         CancelBtn,     HelpBtn};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // The rules' entries come after the dialog's own bonuses.
    ruleEntries = new RuleEntries(this);
    ruleEntries->move(16, 323);
    QWidget *before = SpeedButton14;
    for (QWidget *w : ruleEntries->controls()) {
        setTabOrder(before, w);
        before = w;
    }
    setTabOrder(before, BitBtn4);

    connect(BitBtn4, &QPushButton::clicked, this, &Tformcalc::BitBtn4Click);
    connect(BitBtn4, &QPushButton::clicked, this, &Tformcalc::focusOkAfterCalculation);
    connect(OKBtn, &QPushButton::clicked, this, &Tformcalc::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &Tformcalc::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &Tformcalc::HelpBtnClick);

    resetEntries();
}

void Tformcalc::setCaptions()
{
    Label7->setText(msg(Msg::rspartienr));
    Label1->setText(msg(Msg::rspoint));
    Label2->setText(msg(Msg::rseffectuespar));
    Label4->setText(msg(Msg::rsnbdebouts));
    Label3->setText(msg(Msg::rscontratdemande));
    Label5->setText(msg(Msg::rsprimes));
    Label8->setText(msg(Msg::rslepreneurmarque));
    Label9->setText(msg(Msg::rsladefensemarque));

    // Every toggle and button gets its own mnemonic; the letters asked for
    // suit the French captions, a translation gets letters of its own.
    const std::vector<std::pair<QAbstractButton *, velmora::Caption>> captions{
        {SpeedButton1, {QStringLiteral("le preneur"), QStringLiteral("l")}},
        {SpeedButton2, {QStringLiteral("la défense"), QStringLiteral("d")}},
        {SpeedButton7, {QStringLiteral("0"), {}}},
        {SpeedButton8, {QStringLiteral("1"), {}}},
        {SpeedButton9, {QStringLiteral("2"), {}}},
        {SpeedButton10, {QStringLiteral("3"), {}}},
        {SpeedButton11, {msg(Msg::rspreneur), QStringLiteral("r")}},
        {SpeedButton12, {msg(Msg::rsdefense), QStringLiteral("f")}},
        {SpeedButton3, {msg(Msg::rsprise), QStringLiteral("p")}},
        {SpeedButton4, {msg(Msg::rsgarde), QStringLiteral("g")}},
        {SpeedButton5, {msg(Msg::rsgardesans), QStringLiteral("s")}},
        {SpeedButton6, {msg(Msg::rsgardecontre), QStringLiteral("o")}},
        {SpeedButton13, {msg(Msg::rspetitaubout), QStringLiteral("b")}},
        {SpeedButton15, {msg(Msg::rspreneur), QStringLiteral("n")}},
        {SpeedButton19, {msg(Msg::rsdefense), QStringLiteral("e")}},
        {SpeedButton16, {msg(Msg::rspoigneesimple), QStringLiteral("m")}},
        {SpeedButton17, {msg(Msg::rspoigneedouble), QStringLiteral("u")}},
        {SpeedButton18, {msg(Msg::rspoigneetriple), QStringLiteral("t")}},
        {SpeedButton20, {msg(Msg::rschelemannonce), QStringLiteral("h")}},
        {SpeedButton14, {msg(Msg::rschelemrealise), QStringLiteral("é")}},
        {BitBtn4, {msg(Msg::rscalcul), QStringLiteral("c")}},
        {OKBtn, {msg(Msg::rsok), QStringLiteral("ok")}},
        {CancelBtn, {msg(Msg::rsannuler), QStringLiteral("a")}},
        {HelpBtn, {msg(Msg::rsaide), QStringLiteral("i")}},
    };
    std::vector<velmora::Caption> texts;
    for (const auto &c : captions)
        texts.push_back(c.second);
    const QStringList marked = velmora::withMnemonics(texts);
    for (std::size_t i = 0; i < captions.size(); ++i)
        captions[i].first->setText(marked.at(qsizetype(i)));
    showPendingResults();
    velmora::fitCaptions(*this);
}

void Tformcalc::resetEntries()
{
    Edit1->setText(QStringLiteral("0"));
    SpeedButton1->setChecked(true);
    SpeedButton11->setChecked(true);
    SpeedButton15->setChecked(true);
    SpeedButton9->setChecked(true);
    SpeedButton4->setChecked(true);
    for (QToolButton *b : {SpeedButton13, SpeedButton16, SpeedButton17, SpeedButton18, SpeedButton20, SpeedButton14})
        b->setChecked(false);
    ruleEntries->reset();
}

void Tformcalc::followRules()
{
    ruleEntries->setUp(game_);
    // Under the federation's rules the poignées are counted by side below.
    for (QToolButton *b : {SpeedButton16, SpeedButton17, SpeedButton18})
        b->setVisible(!ruleEntries->countsPoignees());
    const int below = ruleEntries->inUse() ? ruleEntries->sizeHint().height() + 8 : 0;
    ruleEntries->resize(548 - 32, ruleEntries->sizeHint().height());
    setFixedSize(548, 323 + below);
}

void Tformcalc::showPendingResults()
{
    for (QLineEdit *e : {Edit3, Edit4}) {
        velmora::setReadableText(e);
        e->setText(msg(Msg::rscalculer));
    }
}

namespace {

// Card points as typed: a whole number, or with a half ("40,5" or "40.5")
// where the rules count halves.
struct TypedPoints {
    std::int32_t points = 0;
    bool half = false;
};

std::optional<TypedPoints> typedPoints(const QString &text, bool halves)
{
    if (const std::optional<std::int32_t> whole = velmora::wholeNumber(text)) {
        if (*whole >= 0 && *whole <= 91)
            return TypedPoints{*whole, false};
        return std::nullopt;
    }
    const QString t = text.trimmed();
    if (!halves || !(t.endsWith(QLatin1String(",5")) || t.endsWith(QLatin1String(".5"))))
        return std::nullopt;
    const std::optional<std::int32_t> whole = velmora::wholeNumber(t.chopped(2));
    if (!whole || *whole < 0 || *whole > 90)
        return std::nullopt;
    return TypedPoints{*whole, true};
}

}  // namespace

velmora::TCALCUL Tformcalc::entries() const
{
    velmora::TCALCUL d;
    const std::optional<TypedPoints> typed =
        typedPoints(Edit1->text(), game_.REGLES.halfPoints(game_.NOMBRE));
    d.POINTS = typed ? typed->points : 0;
    d.DEMI = typed && typed->half;
    d.POINTSPRENEUR = SpeedButton1->isChecked();
    d.NBBOUTS = SpeedButton7->isChecked() ? 0 : SpeedButton8->isChecked() ? 1 : SpeedButton9->isChecked() ? 2 : 3;
    d.BOUTSPRENEUR = SpeedButton11->isChecked();
    d.CONTRAT = SpeedButton3->isChecked()   ? 1
                : SpeedButton4->isChecked() ? 2
                : SpeedButton5->isChecked() ? 4
                : SpeedButton6->isChecked() ? 6
                                            : 0;
    d.PETITAUBOUT = SpeedButton13->isChecked();
    d.PETITAUBOUTPRENEUR = SpeedButton15->isChecked();
    d.SIMPLE = SpeedButton16->isChecked();
    d.DOUBLE = SpeedButton17->isChecked();
    d.TRIPLE = SpeedButton18->isChecked();
    d.ANNONCECHELEM = SpeedButton20->isChecked();
    d.CHELEMOK = SpeedButton14->isChecked();
    ruleEntries->addTo(d);
    return d;
}

bool Tformcalc::checkContractAndOudlers()
{
    const QString title = msg(Msg::rserreur);
    if (!SpeedButton3->isChecked() && !SpeedButton4->isChecked() && !SpeedButton5->isChecked() &&
        !SpeedButton6->isChecked()) {
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::None, title, msg(Msg::rsvousnavezpas));
        return false;
    }
    if (!SpeedButton7->isChecked() && !SpeedButton8->isChecked() && !SpeedButton9->isChecked() &&
        !SpeedButton10->isChecked()) {
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::None, title, msg(Msg::rsvousnavezpas2));
        return false;
    }
    return true;
}

// Explains the deal in the memo and shows both sides' results in their
// colours; LESCORE takes the deal score.
void Tformcalc::showResults(const velmora::TCALCUL &deal)
{
    velmora::SeatNames names;
    for (std::size_t n = 1; n < names.size(); ++n)
        names[n] = game_.JOUEUR[n].NOMS;
    const velmora::Explanation e = velmora::explainDeal(deal, game_.NOMBRE, game_.REGLES, names);
    QStringList lines;
    for (const std::string &line : e.lines)
        lines << QString::fromStdString(line);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    game_.LESCORE = e.score.L;
    auto colour = [](const velmora::Rgb &c) { return QColor(c.r, c.g, c.b); };
    velmora::setReadableText(Edit3, colour(e.attackColor));
    velmora::setReadableText(Edit4, colour(e.defenseColor));
    Edit3->setText(QString::fromStdString(e.attackText));
    Edit4->setText(QString::fromStdString(e.defenseText));
}

QString Tformcalc::pointsMessage() { return velmora::msg(velmora::Msg::rspointsentiers); }

// A deal holds 91 card points: anything else typed is refused by
// "CALCULER" and "Ok" alike, before anything is shown or stored.
bool Tformcalc::checkPoints()
{
    const bool halves = game_.REGLES.halfPoints(game_.NOMBRE);
    if (typedPoints(Edit1->text(), halves))
        return true;
    velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, msg(Msg::rserreur),
                            halves ? msg(Msg::rspointsdemi) : pointsMessage());
    return false;
}

void Tformcalc::BitBtn4Click()
{
    followRules();
    Memo1->clear();
    game_.LESCORE = 0;
    if (!checkPoints()) {
        showPendingResults();
        return;
    }
    if (!checkContractAndOudlers())
        return;
    showResults(entries());
    OKBtn->setEnabled(true);
}

void Tformcalc::setEntries(const velmora::TCALCUL &deal)
{
    Edit1->setText(deal.DEMI ? msg(Msg::rsetdemi, {QString::number(deal.POINTS)}) : QString::number(deal.POINTS));
    (deal.POINTSPRENEUR ? SpeedButton1 : SpeedButton2)->setChecked(true);
    QToolButton *const oudlers[] = {SpeedButton7, SpeedButton8, SpeedButton9, SpeedButton10};
    if (deal.NBBOUTS >= 0 && deal.NBBOUTS <= 3)
        oudlers[deal.NBBOUTS]->setChecked(true);
    (deal.BOUTSPRENEUR ? SpeedButton11 : SpeedButton12)->setChecked(true);
    switch (deal.CONTRAT) {
    case 1: SpeedButton3->setChecked(true); break;
    case 2: SpeedButton4->setChecked(true); break;
    case 4: SpeedButton5->setChecked(true); break;
    case 6: SpeedButton6->setChecked(true); break;
    default: break;
    }
    SpeedButton13->setChecked(deal.PETITAUBOUT);
    (deal.PETITAUBOUTPRENEUR ? SpeedButton15 : SpeedButton19)->setChecked(true);
    SpeedButton16->setChecked(deal.SIMPLE);
    SpeedButton17->setChecked(deal.DOUBLE);
    SpeedButton18->setChecked(deal.TRIPLE);
    SpeedButton20->setChecked(deal.ANNONCECHELEM);
    SpeedButton14->setChecked(deal.CHELEMOK);
    ruleEntries->showDeal(deal);
}

void Tformcalc::editDeal(int k)
{
    if (k < 1 || static_cast<std::size_t>(k) >= game_.LESPARTIES.size())
        return;
    editedDeal_ = k;
    followRules();
    Edit2->setText(QString::number(k));
    setEntries(game_.LESPARTIES[static_cast<std::size_t>(k)]);
    BitBtn4Click();
}

void Tformcalc::OKBtnClick()
{
    const QString title = msg(Msg::rserreur);
    followRules();
    // The deal stored and the score applied both come from the entries as
    // they stand now, so points that cannot be read store nothing.
    if (!checkPoints() || !checkContractAndOudlers())
        return;
    // A table where no deal can be played asks nothing.
    if (const std::optional<Msg> why = velmora::tableRefusal(game_)) {
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, title,
                                msg(*why, {QString::number(game_.NOMBRE)}));
        return;
    }
    const bool editing = editedDeal_.has_value();
    const std::optional<std::int32_t> k = editing ? editedDeal_ : velmora::wholeNumber(Edit2->text());
    if (!k || *k < 1 || *k > velmora::kMaxDeals) {
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, title,
                                velmora::msg(velmora::Msg::rscompteurentier, {QString::number(velmora::kMaxDeals - 1)}));
        return;
    }
    const auto index = static_cast<std::size_t>(*k);
    const std::size_t tableSize = game_.LESPARTIES.size();
    // A lower number typed into the counter lands on a deal already played:
    // it is only ever replaced on the user's word.
    const bool inTable = index < tableSize;
    const bool replacing = !editing && inTable && game_.LESPARTIES[index].VISIBLE;
    if (replacing &&
        !velmora::dialogs().ask(this, velmora::msg(velmora::Msg::rsremplacer),
                                velmora::msg(velmora::Msg::rsladonneexiste, {QString::number(*k)})))
        return;

    // A corrected deal keeps its dealer; any other is dealt as the table's
    // rotation says, and its dead seats are offered first.
    velmora::KnownRoles known;
    std::int32_t dealer = 0;
    if (editing) {
        const velmora::TCALCUL &old = game_.LESPARTIES[index];
        known = {old.PRENEUR, old.APPELE, old.MORT1, old.MORT2};
        dealer = old.DONNEUR;
    } else {
        dealer = velmora::dealerOfDeal(game_, *k);
        const velmora::DeadSeats dead = velmora::deadSeatsOf(game_, dealer, game_.MORTS);
        known.dead1 = dead.first;
        known.dead2 = dead.second;
    }
    TFormQui *const picker = picker_ ? picker_() : nullptr;
    if (!picker || !velmora::askRoles(game_, *picker, this, known))
        return;

    StoredDeal stored;
    stored.kind = editing ? StoredDeal::Kind::Edit : replacing ? StoredDeal::Kind::Replace : StoredDeal::Kind::Add;
    stored.k = *k;
    velmora::TCALCUL &deal = stored.record;
    deal = entries();
    deal.NUMERO = *k;
    deal.VISIBLE = true;
    deal.PRENEUR = game_.TPRENEUR;
    deal.APPELE = game_.TAPPELE;
    deal.MORT1 = game_.TMORT1;
    deal.MORT2 = game_.TMORT2;
    if (const std::optional<Msg> why = velmora::dealRefusal(game_, deal)) {
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, title,
                                msg(*why, {QString::number(game_.NOMBRE)}));
        return;
    }
    deal.DONNEUR = dealer;
    // A corrected deal keeps the date it was first played, even one kept
    // as the file held it.
    deal.QUAND = (editing || replacing) ? game_.LESPARTIES[index].QUAND
                                        : velmora::dayCountOf(QDateTime::currentDateTime());
    if (editing || replacing)
        deal.QUANDTEXTE = game_.LESPARTIES[index].QUANDTEXTE;
    const velmora::DealScore score = velmora::CALCULSCORE(deal, game_.NOMBRE, game_.REGLES);
    deal.ATTAQUE = score.attack;
    deal.DEFENSE = score.defense;
    stored.L = score.L;
    // The counter names the highest deal once a deal inside the game is
    // stored; an edit leaves it as it is.
    stored.counter = editing   ? dealsCounter_.text()
                     : inTable ? QString::number(tableSize - 1)
                               : QString::number(*k);
    try {
        if (storeDeal)
            storeDeal(stored);
        else
            storeHere(stored);
    } catch (const std::bad_alloc &) {
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, title,
                                velmora::msg(velmora::Msg::rsmemoireinsuffisante, {QString::number(*k)}));
        return;
    }
    showResults(deal);
    accept();
}

// Without a main window to keep the change: a deal past the end is applied
// as a new deal, any other is put in place and the game scored again.
void Tformcalc::storeHere(const StoredDeal &stored)
{
    const auto index = static_cast<std::size_t>(stored.k);
    game_.DONNEUR = velmora::nextDealerAfterStoring(game_, stored.k, stored.record.DONNEUR);
    if (index >= game_.LESPARTIES.size()) {
        game_.storeDeal(stored.k, stored.record);
        game_.AJOUTEPARTIE(stored.k, stored.L);
    } else {
        game_.restoreDeal(stored.k, game_.LESPARTIES.size(), stored.record);
        game_.replayDeals();
    }
    dealsCounter_.setText(stored.counter);
    game_.VMCHANGE = true;
}

void Tformcalc::done(int result)
{
    // Whatever way the dialog closes, the next opening starts from a fresh
    // deal after a stored deal or a correction.
    const bool fresh = result == QDialog::Accepted || editedDeal_.has_value();
    editedDeal_.reset();
    if (fresh) {
        resetEntries();
        showPendingResults();
        OKBtn->setEnabled(false);
    }
    QDialog::done(result);
}

void Tformcalc::CancelBtnClick() { reject(); }

void Tformcalc::HelpBtnClick()
{
    if (helpCommand)
        helpCommand();
}

void Tformcalc::FormActivate()
{
    Edit1->setFocus();
    // Typing replaces the points at once.
    Edit1->selectAll();
}

// "Ok" is the next step after "CALCULER", whatever ran it: Return then
// stores the deal.
void Tformcalc::focusOkAfterCalculation()
{
    if (OKBtn->isEnabled())
        OKBtn->setFocus(Qt::TabFocusReason);
}

// Return presses "CALCULER" until it has run, "Ok" afterwards.
void Tformcalc::followOkEnabled() { (OKBtn->isEnabled() ? OKBtn : BitBtn4)->setDefault(true); }

bool Tformcalc::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == OKBtn && event->type() == QEvent::EnabledChange) {
        followOkEnabled();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *toggle = qobject_cast<QAbstractButton *>(watched);
        int step = 0;
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up)
            step = -1;
        else if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Down)
            step = 1;
        if (toggle && toggle->group() && step != 0 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (QAbstractButton *next = neighbour(toggle, step))
                next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tformcalc::FormKeyDown(int key)
{
    if (key == Qt::Key_F1 && contextHelp)
        contextHelp(HelpContext);
}

QString Tformcalc::heading() const
{
    const std::optional<std::int32_t> k = editedDeal_ ? editedDeal_ : velmora::wholeNumber(Edit2->text());
    if (!k)
        return QString();
    // A deal corrected keeps its dealer and the seats that sat it out; a new
    // one is dealt as the rotation says.
    std::int32_t dealer = 0;
    int dead[2] = {0, 0};
    if (editedDeal_ && static_cast<std::size_t>(*k) < game_.LESPARTIES.size()) {
        const velmora::TCALCUL &deal = game_.LESPARTIES[static_cast<std::size_t>(*k)];
        dealer = deal.DONNEUR;
        dead[0] = game_.MORTS >= 1 ? deal.MORT1 : 0;
        dead[1] = game_.MORTS >= 2 ? deal.MORT2 : 0;
    } else {
        dealer = velmora::dealerOfDeal(game_, *k);
        const velmora::DeadSeats out = velmora::deadSeatsOf(game_, dealer, game_.MORTS);
        dead[0] = out.first;
        dead[1] = out.second;
    }
    const auto name = [this](int seat) { return QString::fromStdString(game_.JOUEUR[static_cast<std::size_t>(seat)].NOMS); };
    QStringList parts{msg(Msg::rsentetedonne, {QString::number(*k)})};
    if (velmora::isNamedSeat(game_, dealer))
        parts << msg(Msg::rsentetedonneur, {name(dealer)});
    QStringList out;
    for (int seat : dead) {
        if (velmora::isNamedSeat(game_, seat))
            out << name(seat);
    }
    if (!out.isEmpty())
        parts << msg(Msg::rsentetemorts, {out.join(QStringLiteral(", "))});
    return parts.join(QStringLiteral(" — "));
}

void Tformcalc::showEvent(QShowEvent *event)
{
    followRules();
    QDialog::showEvent(event);
    const QString title = heading();
    LabelDonne->setText(LabelDonne->fontMetrics().elidedText(title, Qt::ElideRight, LabelDonne->width()));
    LabelDonne->setToolTip(title);
    LabelDonne->setAccessibleName(title);
    // A new deal opens without the explanation of the one before; a
    // computation not stored yet keeps its own.
    if (!editedDeal_ && !OKBtn->isEnabled())
        Memo1->clear();
    // Tab enters each group at its pressed toggle, or at its first one.
    for (QButtonGroup *group : findChildren<QButtonGroup *>()) {
        const QList<QAbstractButton *> members = group->buttons();
        QAbstractButton *stop = group->checkedButton() ? group->checkedButton() : members.first();
        for (QAbstractButton *b : members)
            b->setFocusPolicy(b == stop ? Qt::TabFocus : Qt::NoFocus);
    }
    FormActivate();
}

void Tformcalc::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void Tformcalc::keyPressEvent(QKeyEvent *event)
{
    // Keys typed into a control are that control's; only the dialog's own
    // keys reach the help.
    QWidget *focus = focusWidget();
    if (!focus || focus == this)
        FormKeyDown(event->key());
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focus == Edit1 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        BitBtn4->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
