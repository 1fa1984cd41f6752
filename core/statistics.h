#pragma once

#include "game.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

constexpr int kStatRows = 19;

struct StatisticsTable {
    std::array<std::string, kStatRows> labels;
    // One column of 19 cell texts per seat 1 to NOMBRE + MORTS.
    std::vector<std::array<std::string, kStatRows>> columns;
};

// Share of the live deals seat n played (not sitting out) that he took, in
// whole percent; no value when he played none.
std::optional<std::int32_t> TAUXATTAQUE(const Game &game, int n);
// Share of seat n's taken contracts that he won; no value when he took none.
std::optional<std::int32_t> TAUXREUSSITE(const Game &game, int n);
// The statistics table of the game as it stands.
StatisticsTable STATISTIQUES(const Game &game);

// The mean (truncated toward zero) and the population standard deviation
// (rounded to the nearest) of a list of margins; no value for an empty list.
struct MarginFigures {
    std::optional<std::int32_t> mean;
    std::optional<std::int32_t> deviation;
};
MarginFigures marginFigures(const std::vector<std::int32_t> &margins);

// The fixed row labels of the table.
const std::array<std::string, kStatRows> &statisticsLabels();

// A text read as a whole number: an optional sign and decimal digits only,
// within the 32-bit range; nothing for any other text.
std::optional<std::int32_t> parseWholeNumber(const std::string &text);
// A deals counter text read as a whole number; anything else counts as 0.
inline std::int32_t wholeNumberOrZero(const std::string &text) { return parseWholeNumber(text).value_or(0); }

}  // namespace velmora
