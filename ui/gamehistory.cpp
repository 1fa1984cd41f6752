/*
 * Turns changes of the game into undoable commands. A record function pushes a command, the stack
 * runs its redo() at once, and redo and undo both call back into GameHistory, which writes the
 * game and emits what the window has to show again. After that the stack's indexChanged reaches
 * stepped(), which sets VMCHANGE from the stack's clean state and emits changed(), so listeners of
 * changed() find the game already updated.
 */
#include "gamehistory.h"

#include "uitext.h"

#include <QUndoCommand>

#include <algorithm>

namespace {

QString stepName(GameHistory::Kind kind, int k)
{
    using velmora::Msg;
    const QStringList number{QString::number(k)};
    switch (kind) {
    case GameHistory::Kind::Add: return velmora::msg(Msg::rslajoutdeladonne, number);
    case GameHistory::Kind::Replace: return velmora::msg(Msg::rsleremplacement, number);
    case GameHistory::Kind::Edit: return velmora::msg(Msg::rslamodification, number);
    case GameHistory::Kind::Cancel: break;
    }
    return velmora::msg(Msg::rslasuppression, number);
}

// One change of one deal slot, with both copies of the slot.
class DealChange : public QUndoCommand {
public:
    // With a table of length 3, adding deal 3 is an append, while adding deal 2 goes through
    // restore() from the first time on.
    DealChange(GameHistory &history, GameHistory::Kind kind, int k, DealSlot before, DealSlot after,
               std::int32_t L)
        : QUndoCommand(stepName(kind, k)),
          history_(history),
          k_(k),
          before_(std::move(before)),
          after_(std::move(after)),
          L_(L),
          appendOnce_(kind == GameHistory::Kind::Add && static_cast<std::size_t>(k) >= before_.tableSize)
    {
    }

    void redo() override
    {
        // The first redo() comes from the push itself. A later one restores after_, whose
        // tableSize must therefore already be the length with the new deal in it.
        if (appendOnce_) {
            appendOnce_ = false;
            history_.append(k_, after_, L_);
        } else {
            history_.restore(k_, after_);
        }
    }

    void undo() override { history_.restore(k_, before_); }

private:
    GameHistory &history_;
    int k_;
    DealSlot before_;
    DealSlot after_;
    std::int32_t L_;
    bool appendOnce_;
};

// The next dealer moved, with both seats.
class DealerChange : public QUndoCommand {
public:
    DealerChange(GameHistory &history, GameHistory::DealerMove move, std::int32_t before, std::int32_t after)
        : QUndoCommand(velmora::msg(move == GameHistory::DealerMove::Chosen ? velmora::Msg::rschangementdonneur
                                                                            : velmora::Msg::rsdonnepassee)),
          history_(history),
          before_(before),
          after_(after)
    {
    }

    void redo() override { history_.setDealer(after_); }
    void undo() override { history_.setDealer(before_); }

private:
    GameHistory &history_;
    std::int32_t before_;
    std::int32_t after_;
};

// The game's rules changed, with both sets: every deal scored again.
class RulesChange : public QUndoCommand {
public:
    RulesChange(GameHistory &history, const velmora::Rules &before, const velmora::Rules &after, QString counter)
        : QUndoCommand(velmora::msg(velmora::Msg::rschangementregles)),
          history_(history),
          before_(before),
          after_(after),
          counter_(std::move(counter))
    {
    }

    void redo() override { history_.setRules(after_, counter_); }
    void undo() override { history_.setRules(before_, counter_); }

private:
    GameHistory &history_;
    velmora::Rules before_;
    velmora::Rules after_;
    // One text serves both directions, since a change of rules touches no deal slot.
    QString counter_;
};

}  // namespace

GameHistory::GameHistory(velmora::Game &game, QObject *parent) : QObject(parent), game_(game)
{
    connect(&stack_, &QUndoStack::indexChanged, this, &GameHistory::stepped);
}

// The steps forgotten as the program ends are no change of the game: the
// game keeps its state, and its recovery file, as they are, and nobody
// watching the steps (the window's mark of changes) hears of them.
GameHistory::~GameHistory()
{
    // stack_ is destroyed after this body and signals as it clears itself; the disconnect keeps
    // stepped() from running then, the block silences outside listeners.
    disconnect(&stack_, nullptr, this, nullptr);
    stack_.blockSignals(true);
}

DealSlot GameHistory::slot(int k, const QString &counter) const
{
    DealSlot s;
    s.tableSize = game_.LESPARTIES.size();
    // Index 0 is never copied: with a table of length 4, k from 1 to 3 gives a record, and any
    // other k leaves the default one.
    if (k >= 1 && static_cast<std::size_t>(k) < s.tableSize)
        s.record = game_.LESPARTIES[static_cast<std::size_t>(k)];
    s.counter = counter;
    s.nextDealer = game_.DONNEUR;
    return s;
}

void GameHistory::record(Kind kind, int k, const DealSlot &before, const DealSlot &after, std::int32_t L)
{
    // The stack owns the command, and pushing drops any undone steps that could still have been
    // redone.
    stack_.push(new DealChange(*this, kind, k, before, after, L));
}

void GameHistory::recordDealer(DealerMove move, std::int32_t before, std::int32_t after)
{
    stack_.push(new DealerChange(*this, move, before, after));
}

void GameHistory::setDealer(std::int32_t seat)
{
    game_.DONNEUR = seat;
    emit dealerMoved();
}

void GameHistory::recordRules(const velmora::Rules &before, const velmora::Rules &after, const QString &counter)
{
    stack_.push(new RulesChange(*this, before, after, counter));
}

void GameHistory::setRules(const velmora::Rules &rules, const QString &counter)
{
    game_.REGLES = rules;
    const Rows rows = game_.replayDeals();
    // Slot 0 tells listeners that no single deal changed.
    emit replayed(0, counter, rows);
}

void GameHistory::restore(int k, const DealSlot &slot)
{
    game_.DONNEUR = slot.nextDealer;
    game_.restoreDeal(k, slot.tableSize, slot.record);
    // Scoring reads the records, so it has to follow restoreDeal().
    const Rows rows = game_.replayDeals();
    emit replayed(k, slot.counter, rows);
}

void GameHistory::append(int k, const DealSlot &slot, std::int32_t L)
{
    game_.DONNEUR = slot.nextDealer;
    game_.storeDeal(k, slot.record);
    game_.AJOUTEPARTIE(k, L);
    emit dealAppended(k, slot.counter);
}

void GameHistory::clear()
{
    // Clearing can emit indexChanged with the stack clean; without this flag stepped() would reset
    // VMCHANGE before it is tested below.
    clearing_ = true;
    stack_.clear();
    // Steps forgotten cannot lead back to the state saved: a changed game
    // stays changed until it is saved.
    if (game_.VMCHANGE)
        stack_.resetClean();
    clearing_ = false;
}

void GameHistory::markSaved()
{
    // setClean() does not move the index, so stepped() does not run and VMCHANGE is reset by hand.
    stack_.setClean();
    game_.VMCHANGE = false;
}

void GameHistory::stepped()
{
    if (clearing_)
        return;
    // Undoing back to the saved step makes the game unchanged again; undoing past it marks it
    // changed.
    game_.VMCHANGE = !stack_.isClean();
    emit changed();
}
