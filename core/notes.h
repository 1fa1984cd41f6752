#pragma once

#include "game.h"

#include <cstdint>
#include <string>
#include <vector>

// The texts of the small notes shown over the deals grid and the graph: a
// player's summary and a deal's details. Dates come in already written, since
// their form follows the user's regional settings.
namespace velmora {

// The line a note shows where there is nothing to tell about.
const std::string &noteFixedLine();

// A contract's name by its code (1, 2, 4, 6); the empty text for any other.
std::string contractName(std::int32_t code);

// The taker's margin of a stored deal: his card points minus the points his
// oudlers required.
std::int32_t takerMargin(const TCALCUL &deal);

// "gagné de 7" or "perdu de 16": the margin's line, never with a minus sign.
std::string marginLine(const TCALCUL &deal);

// "primes" followed by the deal's petit au bout and poignée; the empty text
// when the deal had neither.
std::string bonusLine(const TCALCUL &deal);

// Summary of seat n's contracts and results; his boldness is the share of
// the live deals he played that he took.
std::vector<std::string> playerSummary(const Game &game, int n);

// The details of deal index k: heading (with the deal number and date as
// given), contract and taker, margin, bonuses, and who dealt it when his seat
// still bears a name. The taker's name is empty
// when his seat is not 1 to 7.
std::vector<std::string> dealDetails(const Game &game, int k, const std::string &numberText,
                                     const std::string &whenText);

// Whether index k holds a deal that was stored and not cancelled.
bool isLiveDeal(const Game &game, int k);

}  // namespace velmora
