#pragma once

#include "core/game.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>

class GameHistory;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QWidget;
class TFormQui;

// The dealer in the main window: "Donneur : NAME" over the seats' column
// and the dealer's name in bold, shown while at least three seats bear a
// name; the commands that move the deal ("Choisir le donneur...", the "Donne"
// entry of a name field's menu, "Tout le monde passe"), each one step of the
// game's history. Who deals is worked out by core/dealerrotation.h.
class DealerDisplay : public QObject {
    Q_OBJECT
public:
    // Seat 1 to 7's name field (index 0 unused).
    using NameFields = std::array<QLineEdit *, velmora::kMaxSeats + 1>;

    // `window`: the main window, which owns the display; `client`: its area
    // holding the controls; `counterCaption`: the label after the deals
    // counter, whose font the dealer's line takes.
    DealerDisplay(velmora::Game &game, GameHistory &history, QWidget &window, const NameFields &names,
                  QWidget *client, QLabel *counterCaption);

    // Where the picker that asks "Qui donne ?" comes from (it may be made
    // when first asked for); nothing is asked while it is unset.
    void setNamePicker(std::function<TFormQui *()> picker) { picker_ = std::move(picker); }

    // "Choisir le donneur..." (Ctrl+D) and "Tout le monde passe" (Ctrl+T).
    QAction *chooseAction() const { return choose_; }
    QAction *passAction() const { return pass_; }
    // "Donneur : NAME".
    QLabel *label() const { return label_; }

    // The menu of seat n's name field: "Donne" first, then the field's own
    // entries. The caller owns it.
    QMenu *nameFieldMenu(int seat);

    // Asks who deals and makes that seat the dealer.
    void chooseDealer();
    // Makes `seat` the dealer (a named seat of a table of three or more).
    void makeDealer(int seat);
    // Everybody passed: the deal goes to the next seat, nothing is scored.
    void allPass();

public slots:
    // Shows the dealer as the game now has it.
    void refresh();

signals:
    // The dealer was shown again: the names, the table or the game may
    // have changed.
    void refreshed();

private:
    bool tableIsSet() const;
    void showMenu(int seat, const QPoint &at);

    velmora::Game &game_;
    GameHistory &history_;
    NameFields names_;
    std::function<TFormQui *()> picker_;
    QLabel *label_;
    QAction *choose_;
    QAction *pass_;
};
