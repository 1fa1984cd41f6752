#pragma once

#include "game.h"
#include "rgb.h"
#include "scoring.h"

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

// Explains the deal's entries at a table of `nombre` active seats. The
// contract and the oudlers are taken as chosen; the dialog checks them first.
Explanation explainDeal(const TCALCUL &deal, int nombre);

}  // namespace velmora
