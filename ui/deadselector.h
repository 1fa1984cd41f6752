#pragma once

class QButtonGroup;
class TForm1;

// The main window's dead selector follows the table (core/tablesize.h):
// only the counts that leave three to five players in each deal can be
// pressed, and the count pressed moves, to the nearest that fits, only when
// the names no longer allow it.
namespace velmora {

// The seats at the table as the window's name fields give them: a field
// hidden with the seats after an emptied one names nobody.
int tableSeats(const TForm1 &window);

// Offers the counts the table allows and keeps the count pressed within
// them. Returns the seats at the table.
int followTable(TForm1 &window);

// Presses the count `dead`; a count outside 0 to 2 presses nothing.
void pressDeadCount(QButtonGroup &selector, int dead);

} // namespace velmora
