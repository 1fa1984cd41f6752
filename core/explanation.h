#pragma once

#include "game.h"
#include "rgb.h"
#include "scoring.h"

#include <array>
#include <string>
#include <vector>

namespace velmora {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};

// A deal's score told in words, as the score entry dialog shows it.
struct Explanation {
    std::vector<std::string> lines;
    std::string attackText;   // "le preneur marque :" field, e.g. "+174"
    std::string defenseText;  // "la défense marque :" field, e.g. "-58"
    Rgb attackColor;
    Rgb defenseColor;
    DealScore score;
};

// Decimal text with a leading "+" above zero.
std::string signedText(std::int64_t v);

// The players' names by seat (index 0 unused); a seat without a name is
// told as "joueur N".
using SeatNames = std::array<std::string, kMaxSeats + 1>;

// Explains the deal's entries at a table of `nombre` active seats. The
// contract and the oudlers are taken as chosen; the dialog checks them first.
Explanation explainDeal(const TCALCUL &deal, int nombre);
// The same by the game's rules, each rule the deal calls on named in its
// line: the half point, the poignées, the defence's chelem, every misère.
Explanation explainDeal(const TCALCUL &deal, int nombre, const Rules &rules, const SeatNames &names = {});

}  // namespace velmora
