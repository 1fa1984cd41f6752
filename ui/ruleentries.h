#pragma once

#include "core/game.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QSpinBox;
class QToolButton;

// What the game's rules add to the score dialog, below its own entries:
// under the federation's rules the poignées counted by kind for the taker's
// side and for the defence's, and the defence's chelem; when the table plays
// misère, one toggle per player. Hidden under the classic rules without
// misère, where the dialog is as it always was.
class RuleEntries : public QWidget {
    Q_OBJECT
public:
    explicit RuleEntries(QWidget *parent = nullptr);

    // Shows the entries the game's rules call for, with the players' names.
    void setUp(const velmora::Game &game);
    // Whether any entry is shown.
    bool inUse() const { return federation_ || misere_ != 0; }
    // Whether the poignées are counted here instead of by the dialog's
    // three toggles.
    bool countsPoignees() const { return federation_; }

    // Adds these entries to a deal taken from the dialog's own.
    void addTo(velmora::TCALCUL &deal) const;
    // Shows a deal's entries.
    void showDeal(const velmora::TCALCUL &deal);
    void reset();

    // Every control in the order of the Tab key.
    QList<QWidget *> controls() const;

    // Simple, double and triple, by side.
    std::array<QSpinBox *, velmora::kPoigneeKinds> attack{};
    std::array<QSpinBox *, velmora::kPoigneeKinds> defence{};
    QToolButton *chelemDefense = nullptr;
    // Seat n's misère at index n.
    std::array<QCheckBox *, velmora::kMaxSeats + 1> miseres{};

private:
    bool federation_ = false;
    std::int32_t misere_ = 0;
};
