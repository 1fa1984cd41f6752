#pragma once

#include "core/game.h"

#include <QByteArrayView>
#include <QString>

namespace velmora {

class DateTimeText;

// A deal's date-time in a saved game is kept twice: "quandiso", in ISO 8601,
// reads the same under any regional settings; "quand", in the regional form
// of the machine that wrote it, is what earlier versions read.
//
// Sets QUAND and QUANDTEXTE of `deal` from those two values (empty when a key
// is missing): "quandiso" when it reads, else "quand" in any form the program
// writes (DateTimeText::parseAnyRegion). A "quand" no form reads is kept in
// QUANDTEXTE, QUAND 0, to be written back as it stands; an empty or missing
// one gives 0, the first day.
void readDealMoment(TCALCUL &deal, QByteArrayView iso, QByteArrayView regional, const DateTimeText &dates);

// A deal's date-time shown to people: in the regional form, or the text the
// file held when no form reads it.
QString dealMomentText(const TCALCUL &deal, const DateTimeText &dates);

} // namespace velmora
