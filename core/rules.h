#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct TCALCUL;

// The rule set a game is scored by. "classique" is the one every game had
// before a game could choose: a game that names no rule set is scored by it.
// "FFT" is the federation's rulebook: card points to the half point at three
// and five players, several poignées in one deal by either side, and the
// defence's chelem.
enum class RuleSet : std::uint8_t { Classique, FFT };

// The poignées by kind: simple, double, triple.
constexpr int kPoigneeKinds = 3;
using PoigneeValues = std::array<std::int32_t, kPoigneeKinds>;
// How many poignées of each kind one side showed.
using PoigneeCounts = std::array<std::uint8_t, kPoigneeKinds>;

constexpr PoigneeValues kDefaultPoigneeValues{20, 30, 40};
// The most poignées one side's list keeps: more than a table can show.
constexpr int kMostPoigneesPerSide = 15;
// The largest value a house rule gives a poignée or a misère.
constexpr std::int32_t kLargestPrime = 1000;
// What the bonus for a chelem made by the defence gives each defender.
constexpr std::int32_t kDefenceChelem = 200;

// A game's rules: its rule set and the table's own options, which go with
// either set.
struct Rules {
    RuleSet set = RuleSet::Classique;
    // The points a misère takes from each other player, 0 when the table
    // does not play misère (10 or 20 as tables play it).
    std::int32_t misere = 0;
    PoigneeValues poignees = kDefaultPoigneeValues;

    // The rules of a game that names none: classique, no misère, poignées
    // of 20, 30 and 40.
    bool isDefault() const { return *this == Rules{}; }
    bool operator==(const Rules &o) const { return set == o.set && misere == o.misere && poignees == o.poignees; }
    bool operator!=(const Rules &o) const { return !(*this == o); }

    // Card points count to the half point: the federation's rules at three
    // and five players, where the cards do not pair up.
    bool halfPoints(int nombre) const { return set == RuleSet::FFT && (nombre == 3 || nombre == 5); }
    // Several poignées by either side, and the defence's chelem.
    bool federation() const { return set == RuleSet::FFT; }
};

// The words files and the command line use: "classique" and "fft" (any case
// when read).
const char *ruleSetWord(RuleSet set);
std::optional<RuleSet> ruleSetOf(std::string_view word);
// The name a person reads: "classique", "FFT".
const char *ruleSetName(RuleSet set);

// Poignée values as a file writes them: "20,30,40".
std::string poigneeValuesText(const PoigneeValues &values);
// Three whole numbers from 1 to kLargestPrime, each above the one before,
// separated by commas (blanks allowed around them); nothing otherwise.
std::optional<PoigneeValues> poigneeValuesOf(std::string_view text);
// The misère points a table may choose: 0 (none), 10 or 20.
bool isMisereChoice(std::int32_t points);

// The poignées of one deal, by side.
struct DealPoignees {
    PoigneeCounts attack{};
    PoigneeCounts defence{};
    bool any() const;
};

// The poignées a deal holds: its counts by side when it has any, else the
// one its simple/double/triple flags name (the largest of them), counted
// for the attack.
DealPoignees poigneesOf(const TCALCUL &deal);
// Sets the deal's counts and its flags together: the flag of the largest
// poignée shown, by either side, so that a reader that knows one poignée
// only still scores the largest.
void setPoignees(TCALCUL &deal, const DealPoignees &poignees);

// The value of kind `kind` (0 simple, 1 double, 2 triple) under `rules`.
inline std::int32_t poigneeValue(const Rules &rules, int kind)
{
    return rules.poignees[static_cast<std::size_t>(kind)];
}
// The kind whose value is `value`, or the kind of the nearest value (the
// smaller on a tie); nothing for a value below 1.
std::optional<int> poigneeKindOf(const Rules &rules, std::int64_t value);

// The poignée bonus of a deal under `rules`, before it goes to the side that
// won: the largest flagged one under the classic rules, every poignée of
// both sides under the federation's.
std::int64_t poigneeBonus(const TCALCUL &deal, const Rules &rules);

// The misère points of `seat` in `deal` when the table plays misère, else 0;
// a value outside 1 to kLargestPrime counts for nothing.
std::int32_t miserePoints(const TCALCUL &deal, int seat, const Rules &rules);

} // namespace velmora
