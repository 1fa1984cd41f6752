/*
 * Turns a game's rules and the extras of its deals into the text of saved-game keys, and reads
 * them back. A poignée is stored by its value and held as a count per kind, so both directions
 * need the game's rules, and a reader must have those before the deals. Input that does not fit is
 * dropped or replaced by a default, without an error. The DealExtra numbers tie the keys, the
 * written values and the reading cases together. holdsExtras and dealExtrasBound let a writer size
 * its buffer before it asks dealExtras for the text.
 */
#include "rulesfields.h"

#include "storage/inisyntax.h"

#include <QList>

#include <string>

namespace velmora::fields {
namespace {

std::string_view viewOf(QByteArrayView v)
{
    // No bytes are copied, so the result is valid only as long as the text behind v.
    return std::string_view(v.data(), static_cast<std::size_t>(v.size()));
}

// The values of one side's poignées, by kind: "20,20,30".
QByteArray poigneeList(const PoigneeCounts &counts, const Rules &rules)
{
    QByteArray text;
    // Goes kind by kind, so the order of declaration is not kept. With kinds worth 20, 30 and 40,
    // counts of 2, 1 and 0 give "20,20,30".
    for (int k = 0; k < kPoigneeKinds; ++k) {
        for (int n = 0; n < counts[static_cast<std::size_t>(k)]; ++n) {
            if (!text.isEmpty())
                text += ',';
            text += QByteArray::number(poigneeValue(rules, k));
        }
    }
    return text;
}

// At most kMostPoigneesPerSide values; a value that is no whole number
// above 0 is passed over.
PoigneeCounts poigneeCountsOf(QByteArrayView text, const Rules &rules)
{
    PoigneeCounts counts{};
    int taken = 0;
    // The loop keeps the list made by split() alive, so each view stays valid for its turn.
    for (const QByteArrayView item : QByteArray(text.toByteArray()).split(',')) {
        std::int32_t value = 0;
        if (!ini::parseInteger(ini::trimmed(item), value))
            continue;
        const std::optional<int> kind = poigneeKindOf(rules, value);
        // A value that matches no kind does not use up one of the places; once the limit is
        // reached, the remaining values are ignored.
        if (!kind || taken == kMostPoigneesPerSide)
            continue;
        ++counts[static_cast<std::size_t>(*kind)];
        ++taken;
    }
    return counts;
}

bool anyOf(const PoigneeCounts &counts)
{
    for (const auto c : counts) {
        if (c != 0)
            return true;
    }
    return false;
}

// "3:10,5:20": each seat that declared a misère with its points.
QByteArray miseresText(const TCALCUL &deal)
{
    QByteArray text;
    // MISERES is indexed by the seat number itself, so entry 0 belongs to no seat and is not
    // written.
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
        const std::int32_t points = deal.MISERES[static_cast<std::size_t>(seat)];
        if (points == 0)
            continue;
        if (!text.isEmpty())
            text += ',';
        text += QByteArray::number(seat) + ':' + QByteArray::number(points);
    }
    return text;
}

// Seats 1 to 7 with points from 1 to kLargestPrime; anything else is
// passed over, and only the first entry of a seat counts.
void readMiseres(QByteArrayView text, TCALCUL &deal)
{
    // Zero marks a seat with no entry yet. Points left from before would make the test below
    // refuse the new ones.
    deal.MISERES.fill(0);
    for (const QByteArrayView item : QByteArray(text.toByteArray()).split(',')) {
        const qsizetype colon = item.indexOf(':');
        if (colon < 0)
            continue;
        std::int32_t seat = 0;
        std::int32_t points = 0;
        if (!ini::parseInteger(ini::trimmed(item.first(colon)), seat) ||
            !ini::parseInteger(ini::trimmed(item.sliced(colon + 1)), points))
            continue;
        // The seat must be checked before it serves as an index.
        if (seat < 1 || seat > kMaxSeats || points < 1 || points > kLargestPrime)
            continue;
        std::int32_t &slot = deal.MISERES[static_cast<std::size_t>(seat)];
        // Accepted points are at least 1, so a filled slot is never 0: "3:10,3:20" leaves seat 3
        // with 10.
        if (slot == 0)
            slot = points;
    }
}

} // namespace

std::vector<std::pair<const char *, QByteArray>> rulesKeys(const Rules &rules)
{
    // Once one rule differs from the defaults, all three keys are written, so the file states the
    // rules in full.
    if (rules.isDefault())
        return {};
    return {{kRulesKey, QByteArray(ruleSetWord(rules.set))},
            {kMisereKey, QByteArray::number(rules.misere)},
            {kPoigneesKey, QByteArray::fromStdString(poigneeValuesText(rules.poignees))}};
}

// The result says whether the key is a rule key, not whether its value was good: an unknown word
// still gives true and sets the classic rules.
bool readRulesKey(QByteArrayView key, QByteArrayView value, Rules &rules)
{
    if (ini::equalIgnoringAsciiCase(key, kRulesKey)) {
        rules.set = ruleSetOf(viewOf(value)).value_or(RuleSet::Classique);
        return true;
    }
    if (ini::equalIgnoringAsciiCase(key, kMisereKey)) {
        std::int32_t points = 0;
        // The whole condition comes before the "?", so a value out of range, such as -5, gives 0.
        rules.misere = ini::parseInteger(value, points) && points >= 0 && points <= kLargestPrime ? points : 0;
        return true;
    }
    if (ini::equalIgnoringAsciiCase(key, kPoigneesKey)) {
        rules.poignees = poigneeValuesOf(viewOf(value)).value_or(kDefaultPoigneeValues);
        return true;
    }
    return false;
}

std::array<ExtraValue, DealExtraCount> dealExtras(const TCALCUL &deal, const Rules &rules)
{
    std::array<ExtraValue, DealExtraCount> extras;
    // A flag that is off still carries the text "0", which writeDeal puts over a key the file
    // already holds.
    const auto flag = [](bool f) { return ExtraValue{f ? QByteArrayLiteral("1") : QByteArrayLiteral("0"), f}; };
    extras[Demi] = flag(deal.DEMI);
    extras[Poignees] = {poigneeList(deal.POIGNEES, rules), anyOf(deal.POIGNEES)};
    extras[PoigneesDefense] = {poigneeList(deal.POIGNEESDEFENSE, rules), anyOf(deal.POIGNEESDEFENSE)};
    extras[ChelemDefense] = flag(deal.CHELEMDEFENSE);
    const QByteArray miseres = miseresText(deal);
    extras[Miseres] = {miseres, !miseres.isEmpty()};
    return extras;
}

bool holdsExtras(const TCALCUL &deal)
{
    // Must be true whenever dealExtras marks something as held: on false, savedGameText neither
    // makes room for the extras nor writes them.
    if (deal.DEMI || deal.CHELEMDEFENSE || anyOf(deal.POIGNEES) || anyOf(deal.POIGNEESDEFENSE))
        return true;
    for (const std::int32_t points : deal.MISERES) {
        if (points != 0)
            return true;
    }
    return false;
}

// LineWriter fills its buffer without checks, so this must never come out too low. The five keys
// with their equals signs, line ends and two flag digits take 64 of the 80 bytes; a poignée takes
// at most 11 characters and a comma. Three poignées and seven seats give 80 + 36 + 168 = 284. A
// new or longer key must be counted here.
std::size_t dealExtrasBound(const TCALCUL &deal)
{
    std::size_t poignees = 0;
    for (std::size_t k = 0; k < deal.POIGNEES.size(); ++k)
        poignees += std::size_t{deal.POIGNEES[k]} + deal.POIGNEESDEFENSE[k];
    // Keys and line ends, each value of a poignée or a misère as a 32-bit
    // number with its separator.
    return 80 + poignees * 12 + kMaxSeats * 24;
}

void readDealExtra(int which, QByteArrayView value, TCALCUL &deal, const Rules &rules)
{
    // Each case replaces what the deal held, so a key read twice keeps its last value. A number
    // outside the enum, such as the -1 of dealExtraOf, changes nothing.
    switch (which) {
    case Demi:
        deal.DEMI = ini::flagValue(value, false);
        break;
    case Poignees:
        deal.POIGNEES = poigneeCountsOf(value, rules);
        break;
    case PoigneesDefense:
        deal.POIGNEESDEFENSE = poigneeCountsOf(value, rules);
        break;
    case ChelemDefense:
        deal.CHELEMDEFENSE = ini::flagValue(value, false);
        break;
    case Miseres:
        readMiseres(value, deal);
        break;
    default:
        break;
    }
}

int dealExtraOf(QByteArrayView key)
{
    // The index found is the DealExtra number only because kDealExtraKeys stands in the enum's
    // order; the two must change together.
    for (int k = 0; k < DealExtraCount; ++k) {
        if (ini::equalIgnoringAsciiCase(key, kDealExtraKeys[k]))
            return k;
    }
    return -1;
}

} // namespace velmora::fields
