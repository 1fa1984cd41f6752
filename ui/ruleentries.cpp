/*
 * Builds every control once, then shows or hides them as the game's rules change. setUp() copies
 * the rule set and the misère value out of the game, and addTo() works from those copies, so
 * setUp() has to run again after a change of rules and before a deal is read. showDeal() goes the
 * other way, from a deal to the controls, and reset() is showDeal() with a default deal.
 */
#include "ruleentries.h"

#include "uitext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

using velmora::Msg;
using velmora::msg;

namespace {

// Four of a kind per side is already more than a table shows.
constexpr int kMostOfAKind = 4;

// Position k here labels box k of both sides, and the same k indexes the counts of DealPoignees,
// so the three orders must agree.
const Msg kKinds[velmora::kPoigneeKinds] = {Msg::rspoigneesimple, Msg::rspoigneedouble, Msg::rspoigneetriple};

} // namespace

RuleEntries::RuleEntries(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RuleEntries"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const Msg sides[] = {Msg::rspoigneespreneur, Msg::rspoigneesdefense};
    for (int side = 0; side < 2; ++side) {
        auto *caption = new QLabel(msg(sides[side]), this);
        grid->addWidget(caption, side, 0);
        auto &boxes = side == 0 ? attack : defence;
        for (int k = 0; k < velmora::kPoigneeKinds; ++k) {
            auto *box = new QSpinBox(this);
            box->setRange(0, kMostOfAKind);
            box->setPrefix(msg(kKinds[k]) + QStringLiteral(" : "));
            box->setAccessibleName(msg(Msg::rspoigneesdekind, {msg(sides[side]), msg(kKinds[k])}));
            boxes[static_cast<std::size_t>(k)] = box;
            grid->addWidget(box, side, k + 1);
        }
        caption->setBuddy(boxes[0]);
    }
    chelemDefense = new QToolButton(this);
    chelemDefense->setCheckable(true);
    chelemDefense->setText(msg(Msg::rschelemdeladefense));
    chelemDefense->setAccessibleName(msg(Msg::rschelemdeladefense));
    chelemDefense->setFocusPolicy(Qt::StrongFocus);
    grid->addWidget(chelemDefense, 2, 0);
    auto *row = new QHBoxLayout;
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
        auto *box = new QCheckBox(this);
        miseres[static_cast<std::size_t>(seat)] = box;
        row->addWidget(box);
    }
    row->addStretch();
    grid->addLayout(row, 3, 0, 1, 4);
    // An explicit hide() keeps the widget out of sight when its parent is shown, until setUp()
    // finds a rule that needs it.
    hide();
}

void RuleEntries::setUp(const velmora::Game &game)
{
    federation_ = game.REGLES.federation();
    misere_ = game.REGLES.misere;
    for (QSpinBox *box : attack)
        box->setVisible(federation_);
    for (QSpinBox *box : defence)
        box->setVisible(federation_);
    // The two side captions are the only labels among the children; a label added for another
    // purpose would be shown and hidden with them.
    for (QLabel *caption : findChildren<QLabel *>())
        caption->setVisible(federation_);
    chelemDefense->setVisible(federation_);
    const int seats = game.seatsInUse();
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
        QCheckBox *box = miseres[static_cast<std::size_t>(seat)];
        const std::string &name = game.JOUEUR[static_cast<std::size_t>(seat)].NOMS;
        const QString shown =
            velmora::isBlankName(name) ? msg(Msg::rsjoueurnumero, {QString::number(seat)}) : QString::fromStdString(name);
        box->setText(msg(Msg::rsmiserede, {shown}));
        box->setAccessibleName(box->text());
        // Boxes past the seats in use stay hidden, and addTo() relies on that to ignore a tick
        // left from a larger table.
        box->setVisible(misere_ != 0 && seat <= seats);
    }
    setVisible(inUse());
    adjustSize();
}

// Without the federation's rules the poignées and CHELEMDEFENSE already in `deal` are left alone,
// so the dialog's own toggles stand. The misères are written for every seat in both cases.
void RuleEntries::addTo(velmora::TCALCUL &deal) const
{
    if (federation_) {
        velmora::DealPoignees p;
        for (std::size_t k = 0; k < attack.size(); ++k) {
            p.attack[k] = static_cast<std::uint8_t>(attack[k]->value());
            p.defence[k] = static_cast<std::uint8_t>(defence[k]->value());
        }
        velmora::setPoignees(deal, p);
        deal.CHELEMDEFENSE = chelemDefense->isChecked();
    }
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
        const QCheckBox *box = miseres[static_cast<std::size_t>(seat)];
        // isHidden() tells whether the box itself was hidden by setUp(), whereas isVisible() would
        // also be false whenever the dialog is closed. With misere_ at 10 and only seat 2 ticked,
        // MISERES[2] becomes 10 and the other seats get 0.
        deal.MISERES[static_cast<std::size_t>(seat)] =
            misere_ != 0 && !box->isHidden() && box->isChecked() ? misere_ : 0;
    }
}

// Fills hidden controls too. A misère is kept as a tick, not as an amount: a deal stored with 10
// and read back by addTo() when misere_ is 20 comes out with 20.
void RuleEntries::showDeal(const velmora::TCALCUL &deal)
{
    const velmora::DealPoignees p = velmora::poigneesOf(deal);
    for (std::size_t k = 0; k < attack.size(); ++k) {
        attack[k]->setValue(p.attack[k]);
        defence[k]->setValue(p.defence[k]);
    }
    chelemDefense->setChecked(deal.CHELEMDEFENSE);
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat)
        miseres[static_cast<std::size_t>(seat)]->setChecked(deal.MISERES[static_cast<std::size_t>(seat)] != 0);
}

void RuleEntries::reset()
{
    showDeal(velmora::TCALCUL{});
}

QList<QWidget *> RuleEntries::controls() const
{
    QList<QWidget *> out;
    for (QSpinBox *box : attack)
        out << box;
    for (QSpinBox *box : defence)
        out << box;
    out << chelemDefense;
    // Seats start at 1: index 0 of `miseres` stays null and must not reach the caller, which
    // chains these widgets with setTabOrder().
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat)
        out << miseres[static_cast<std::size_t>(seat)];
    return out;
}
