/*
 * Reads the number of seats from the visible, filled name fields, then enables the dead counts
 * that fit it and moves the pressed one if needed.
 */
#include "deadselector.h"

#include "core/tablesize.h"
#include "mainwindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

namespace velmora {

int tableSeats(const TForm1 &window)
{
    // Indexed by seat number, so entry 0 stays false.
    std::array<bool, kMaxSeats + 1> named{};
    for (int seat = 1; seat <= kMaxSeats; ++seat)
        named[static_cast<std::size_t>(seat)] =
            !window.nameField(seat)->isHidden() && !window.typedName(seat).isEmpty();
    return seatsAtTable(named);
}

int followTable(TForm1 &window)
{
    QButtonGroup &selector = *window.deadSelector;
    const int seats = tableSeats(window);
    for (int dead = 0; dead <= kMostDead; ++dead) {
        if (QAbstractButton *b = selector.button(dead))
            b->setEnabled(deadCountFits(seats, dead));
    }
    // checkedId is -1 while nothing is pressed; it is taken as a count of 0.
    pressDeadCount(selector, deadCountFor(seats, std::max(selector.checkedId(), 0)));
    return seats;
}

void pressDeadCount(QButtonGroup &selector, int dead)
{
    if (QAbstractButton *b = selector.button(dead))
        b->setChecked(true);
}

} // namespace velmora
