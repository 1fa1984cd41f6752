/*
 * Shows who deals next and offers the commands that change it. The commands do not write to the
 * game: makeDealer and allPass hand the old and new seat to the history, whose signals call
 * refresh. That method works the dealer out again from the game and updates the label, the bold
 * name and the two actions together. The table test with its minimum of three named seats guards
 * both the display and the commands.
 */
#include "dealerdisplay.h"

#include "core/dealerrotation.h"
#include "core/game.h"
#include "gamehistory.h"
#include "namepicker.h"
#include "uitext.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRect>

namespace {

// The dealer's line: the free band over the players' headings, as wide as
// the seats' column; beside the deals counter there is no room for a name,
// and no control of the window moves for it.
constexpr QRect kLine(14, 8, 286, 20);

}  // namespace

DealerDisplay::DealerDisplay(velmora::Game &game, GameHistory &history, QWidget &window, const NameFields &names,
                             QWidget *client, QLabel *counterCaption)
    : QObject(&window), game_(game), history_(history), names_(names)
{
    label_ = new QLabel(client);
    label_->setObjectName(QStringLiteral("LabelDonneur"));
    // The counter's caption sets the tone: same font, same colour.
    label_->setFont(counterCaption->font());
    // Font and palette are copied once, here; a later change to the caption does not reach this
    // label.
    label_->setPalette(counterCaption->palette());
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setGeometry(kLine);
    // Stays hidden until a refresh finds a table that is set; the constructor does not call
    // refresh itself.
    label_->hide();

    choose_ = new QAction(velmora::msg(velmora::Msg::rschoisirdonneur), this);
    choose_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(choose_, &QAction::triggered, this, &DealerDisplay::chooseDealer);
    pass_ = new QAction(velmora::msg(velmora::Msg::rstoutlemondepasse), this);
    pass_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(pass_, &QAction::triggered, this, &DealerDisplay::allPass);

    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
        QLineEdit *field = names_[static_cast<std::size_t>(seat)];
        // Without this policy the field would open its own menu and never emit the signal
        // connected below.
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(field, &QWidget::customContextMenuRequested, this,
                [this, seat](const QPoint &at) { showMenu(seat, at); });
    }
    connect(&history_, &GameHistory::changed, this, &DealerDisplay::refresh);
    connect(&history_, &GameHistory::dealerMoved, this, &DealerDisplay::refresh);
}

bool DealerDisplay::tableIsSet() const { return velmora::namedSeatCount(game_) >= 3; }

void DealerDisplay::refresh()
{
    const bool shown = tableIsSet();
    // Seat 0 stands for no dealer: it matches no field in the loop below, so any bold name goes
    // back to normal.
    const int dealer = shown ? velmora::nextDealer(game_) : 0;
    if (shown) {
        const QString name = QString::fromStdString(game_.JOUEUR[static_cast<std::size_t>(dealer)].NOMS);
        label_->setText(velmora::msg(velmora::Msg::rsdonneur, {name}));
        label_->setToolTip(label_->text());
    }
    label_->setVisible(shown);
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
        QLineEdit *field = names_[static_cast<std::size_t>(seat)];
        // The font is set only on a field whose weight must change, at most the old and the new
        // dealer's in an ordinary move.
        if (field->font().bold() != (seat == dealer)) {
            QFont f = field->font();
            f.setBold(seat == dealer);
            field->setFont(f);
        }
    }
    choose_->setEnabled(shown);
    pass_->setEnabled(shown);
    emit refreshed();
}

QMenu *DealerDisplay::nameFieldMenu(int seat)
{
    QLineEdit *field = names_[static_cast<std::size_t>(seat)];
    QMenu *menu = field->createStandardContextMenu();
    // The menu is its parent, so the entry goes when the menu is deleted.
    QAction *deals = new QAction(velmora::msg(velmora::Msg::rsdonne), menu);
    deals->setObjectName(QStringLiteral("actionDonne"));
    deals->setEnabled(tableIsSet() && velmora::isNamedSeat(game_, seat));
    connect(deals, &QAction::triggered, this, [this, seat] { makeDealer(seat); });
    // Taken before anything is inserted, so that both the new entry and the separator land above
    // the field's own entries. A null pointer makes the two calls append instead.
    QAction *first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    menu->insertAction(first, deals);
    menu->insertSeparator(first);
    return menu;
}

void DealerDisplay::showMenu(int seat, const QPoint &at)
{
    QMenu *menu = nameFieldMenu(seat);
    // popup returns at once, so the menu cannot be a local object; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(names_[static_cast<std::size_t>(seat)]->mapToGlobal(at));
}

void DealerDisplay::chooseDealer()
{
    // Both the function and the picker it returns may be null, and either way the command quietly
    // does nothing.
    TFormQui *const picker = picker_ ? picker_() : nullptr;
    if (!picker || !tableIsSet())
        return;
    // The picker is given the present dealer's seat; an answer of 0 leaves the dealer as it is.
    const int seat = velmora::askDealer(game_, *picker, velmora::nextDealer(game_));
    if (seat != 0)
        makeDealer(seat);
}

void DealerDisplay::makeDealer(int seat)
{
    // Choosing the seat that deals already changes nothing.
    if (!tableIsSet() || !velmora::isNamedSeat(game_, seat) || seat == velmora::nextDealer(game_))
        return;
    // The old value recorded is the stored DONNEUR, not the result of nextDealer used in the test
    // above.
    history_.recordDealer(GameHistory::DealerMove::Chosen, game_.DONNEUR, seat);
}

void DealerDisplay::allPass()
{
    if (!tableIsSet())
        return;
    // Counted from the seat shown as dealing, so the deal moves on from the name the user sees.
    history_.recordDealer(GameHistory::DealerMove::AllPassed, game_.DONNEUR,
                          velmora::seatAfter(game_, velmora::nextDealer(game_)));
}
