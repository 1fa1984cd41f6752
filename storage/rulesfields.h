#pragma once

// How a game's rules and what they add to a deal are kept in a saved game.
// A game under the classic rules with the default options writes none of
// these keys, so its file is the one earlier versions wrote; readers that
// know nothing of them score such a file by the classic rules.
//
//   [general]              regles=fft  misere=10  poignees=20,30,40
//   [N] (a deal)           demi=1  poignees=20,30  poigneesdefense=30
//                          chelemdefense=1  miseres=3:10,5:10
//
// A deal's poignées are written by value, the game's values telling their
// kind; its simple/double/triple flags still name the largest one.

#include "core/game.h"
#include "core/rules.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace velmora::fields {

inline constexpr char kRulesKey[] = "regles";
inline constexpr char kMisereKey[] = "misere";
inline constexpr char kPoigneesKey[] = "poignees";

// The general section's rule keys in the order written, with their values;
// nothing for the default rules.
std::vector<std::pair<const char *, QByteArray>> rulesKeys(const Rules &rules);
// Reads one of them into `rules`; false for any other key. A value that
// cannot be read leaves the default.
bool readRulesKey(QByteArrayView key, QByteArrayView value, Rules &rules);

// The keys a deal section adds after the others, in the order written.
enum DealExtra { Demi, Poignees, PoigneesDefense, ChelemDefense, Miseres, DealExtraCount };
inline constexpr const char *kDealExtraKeys[DealExtraCount] = {"demi", "poignees", "poigneesdefense", "chelemdefense",
                                                               "miseres"};

// One of them for a deal: its value, and whether the deal holds anything
// there (a key the deal does not need is not written, or written with this
// empty value over a key the file already holds).
struct ExtraValue {
    QByteArray value;
    bool held = false;
};
std::array<ExtraValue, DealExtraCount> dealExtras(const TCALCUL &deal, const Rules &rules);
// Whether the deal holds any of them.
bool holdsExtras(const TCALCUL &deal);
// The most bytes the extras of a deal take, keys and line ends included.
std::size_t dealExtrasBound(const TCALCUL &deal);
// Reads extra `which` into the deal; the poignées' values are told apart by
// the game's rules.
void readDealExtra(int which, QByteArrayView value, TCALCUL &deal, const Rules &rules);
// The extra whose key is `key` (any case), or -1.
int dealExtraOf(QByteArrayView key);

} // namespace velmora::fields
