/*
 * Converts rule choices to and from text, and works out which poignées and misères a deal counts
 * and what they are worth. The parsers return nothing for text they can't read in full, never a
 * partial value. A deal holds its poignées twice, as counts by side and as three flags:
 * setPoignees writes both together, poigneesOf prefers the counts, and poigneeBonus picks its
 * source by the rule set.
 */
#include "rules.h"

#include "game.h"

#include <cstdlib>

namespace velmora {
namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool sameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::optional<std::int32_t> wholeNumber(std::string_view s)
{
    s = trimmed(s);
    // Nine digits at most, so the largest result, 999999999, fits in 32 bits and the sum below
    // can't overflow. A sign is refused like any other non-digit.
    if (s.empty() || s.size() > 9)
        return std::nullopt;
    std::int32_t n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

const char *ruleSetWord(RuleSet set)
{
    return set == RuleSet::FFT ? "fft" : "classique";
}

const char *ruleSetName(RuleSet set)
{
    return set == RuleSet::FFT ? "FFT" : "classique";
}

std::optional<RuleSet> ruleSetOf(std::string_view word)
{
    word = trimmed(word);
    if (sameWord(word, "classique"))
        return RuleSet::Classique;
    if (sameWord(word, "fft"))
        return RuleSet::FFT;
    return std::nullopt;
}

std::string poigneeValuesText(const PoigneeValues &values)
{
    std::string text;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0)
            text += ',';
        text += std::to_string(values[k]);
    }
    return text;
}

std::optional<PoigneeValues> poigneeValuesOf(std::string_view text)
{
    PoigneeValues values{};
    std::size_t kind = 0;
    for (;;) {
        const std::size_t comma = text.find(',');
        // Checked before the write below, so a fourth value can't run past the array. With "20,30"
        // the loop ends at kind 2 and the check after it refuses the text; "20,30," fails earlier,
        // on its empty last piece.
        if (kind == values.size())
            return std::nullopt;
        const auto n = wholeNumber(text.substr(0, comma));
        if (!n || *n < 1 || *n > kLargestPrime || (kind > 0 && *n <= values[kind - 1]))
            return std::nullopt;
        values[kind++] = *n;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (kind != values.size())
        return std::nullopt;
    return values;
}

bool isMisereChoice(std::int32_t points)
{
    return points == 0 || points == 10 || points == 20;
}

bool DealPoignees::any() const
{
    for (std::size_t k = 0; k < attack.size(); ++k) {
        if (attack[k] != 0 || defence[k] != 0)
            return true;
    }
    return false;
}

DealPoignees poigneesOf(const TCALCUL &deal)
{
    DealPoignees p{deal.POIGNEES, deal.POIGNEESDEFENSE};
    // A single count on either side is enough for the flags to be ignored.
    if (p.any())
        return p;
    // The flags as the classic rules read them: the last one set wins.
    if (deal.TRIPLE)
        p.attack[2] = 1;
    else if (deal.DOUBLE)
        p.attack[1] = 1;
    else if (deal.SIMPLE)
        p.attack[0] = 1;
    return p;
}

void setPoignees(TCALCUL &deal, const DealPoignees &poignees)
{
    deal.POIGNEES = poignees.attack;
    deal.POIGNEESDEFENSE = poignees.defence;
    // With a simple by the attack and a double by the defence this ends at 1, so only DOUBLE is
    // set; with no poignée it stays at -1 and all three flags are cleared.
    int largest = -1;
    for (int k = 0; k < kPoigneeKinds; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (poignees.attack[i] != 0 || poignees.defence[i] != 0)
            largest = k;
    }
    deal.SIMPLE = largest == 0;
    deal.DOUBLE = largest == 1;
    deal.TRIPLE = largest == 2;
}

std::optional<int> poigneeKindOf(const Rules &rules, std::int64_t value)
{
    if (value < 1)
        return std::nullopt;
    int best = 0;
    for (int k = 1; k < kPoigneeKinds; ++k) {
        const std::int64_t distance = std::llabs(value - poigneeValue(rules, k));
        // Strictly nearer, so a tie keeps the smaller kind: with values 20, 30 and 40, a value of
        // 35 stays at kind 1.
        if (distance < std::llabs(value - poigneeValue(rules, best)))
            best = k;
    }
    return best;
}

std::int64_t poigneeBonus(const TCALCUL &deal, const Rules &rules)
{
    if (!rules.federation()) {
        // One poignée: the last flag set, in the order simple, double, triple.
        std::int64_t q = 0;
        if (deal.SIMPLE)
            q = poigneeValue(rules, 0);
        if (deal.DOUBLE)
            q = poigneeValue(rules, 1);
        if (deal.TRIPLE)
            q = poigneeValue(rules, 2);
        return q;
    }
    // With values 20, 30 and 40, a double by the attack and a simple by the defence give 50.
    const DealPoignees p = poigneesOf(deal);
    std::int64_t q = 0;
    for (int k = 0; k < kPoigneeKinds; ++k) {
        const auto i = static_cast<std::size_t>(k);
        q += std::int64_t{poigneeValue(rules, k)} * (p.attack[i] + p.defence[i]);
    }
    return q;
}

std::int32_t miserePoints(const TCALCUL &deal, int seat, const Rules &rules)
{
    // The seat is checked before it indexes MISERES. The table's figure only switches misère on
    // here; the points come from the deal.
    if (rules.misere == 0 || seat < 1 || seat > kMaxSeats)
        return 0;
    const std::int32_t points = deal.MISERES[static_cast<std::size_t>(seat)];
    return points >= 1 && points <= kLargestPrime ? points : 0;
}

} // namespace velmora
