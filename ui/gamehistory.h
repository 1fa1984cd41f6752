#pragma once

#include "core/game.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Deal slot k of the game at one moment: the length of the deal table, the
// record at index k (all zero when k is past the end), the text of the
// deals counter and the seat that deals next.
struct DealSlot {
    std::size_t tableSize = 1;
    velmora::TCALCUL record;
    QString counter;
    std::int32_t nextDealer = 0;
};

// The changes made to the game during this run, for "Annuler" and
// "Rétablir": a deal added, replaced, edited or cancelled, the dealer
// chosen, or a deal where everybody passed. Each step keeps
// deal k's slot before and after the change, so undoing or redoing it puts
// the deals and the counter back exactly; every other deal is left alone and
// the game is scored again from its records, as loading does.
//
// The game counts as changed whenever the history stands anywhere but at the
// state last saved or loaded.
class GameHistory : public QObject {
    Q_OBJECT
public:
    using Rows = std::vector<std::optional<velmora::SeatTotals>>;
    enum class Kind { Add, Replace, Edit, Cancel };

    explicit GameHistory(velmora::Game &game, QObject *parent = nullptr);
    ~GameHistory() override;

    QUndoStack &stack() { return stack_; }

    // Slot k as it stands now, with the counter's text.
    DealSlot slot(int k, const QString &counter) const;

    // Records the change of deal k from `before` to `after` and applies it.
    // A deal added past the end of the table is applied the first time as a
    // new deal is, with its deal score L (the totals move by that deal
    // alone); every other application scores the game again.
    void record(Kind kind, int k, const DealSlot &before, const DealSlot &after, std::int32_t L = 0);

    // Records a move of the next dealer from `before` to `after` and applies
    // it: the dealer chosen, or the deal passed on when everybody passed.
    enum class DealerMove { Chosen, AllPassed };
    void recordDealer(DealerMove move, std::int32_t before, std::int32_t after);
    // Puts the next dealer at `seat`.
    void setDealer(std::int32_t seat);

    // Records a change of the game's rules and applies it: the whole game
    // is scored again. `counter`: the deals counter's text, shown again.
    void recordRules(const velmora::Rules &before, const velmora::Rules &after, const QString &counter);
    // Puts the game under `rules` and scores it again.
    void setRules(const velmora::Rules &rules, const QString &counter);

    // Forgets every step: a game was loaded, or a new one started. A game
    // that counted as changed still does.
    void clear();
    // The game as it stands is the one saved or loaded.
    void markSaved();

    // Applies slot k: the table, record k, then the whole game scored again.
    void restore(int k, const DealSlot &slot);
    // Adds deal k past the end of the table as a new deal.
    void append(int k, const DealSlot &slot, std::int32_t L);

signals:
    // Deal k was added past the end and applied as a new deal; the counter
    // is to show `counter`.
    void dealAppended(int k, const QString &counter);
    // Slot k changed and the game was scored again: `rows` holds the running
    // totals after each deal (nothing for a cancelled one).
    void replayed(int k, const QString &counter, const Rows &rows);
    // The next dealer moved without any deal changing.
    void dealerMoved();
    // After every change of the game, done, undone or redone.
    void changed();

private:
    void stepped();

    velmora::Game &game_;
    QUndoStack stack_;
    bool clearing_ = false;
};
