/*
 * Builds the score sheet in one pass over the deal records, from index 1 up. Each live deal is
 * scored by CALCULSCORE and split among the seats by dealShares; the shares fill the line's plus
 * and minus columns and feed both the running totals and the column sums. A cancelled deal keeps
 * its line but adds nothing. The bilans and the ranking are drawn from the column sums once the
 * pass is over.
 */
#include "scoresheet.h"

#include "scoring.h"

#include <algorithm>

namespace velmora {
namespace {

// The poignées the deal's score counts: every one of both sides under the
// federation's rules, else the one its flags name (the largest), shown by
// the defence only when its counts say so.
std::vector<SheetPoignee> countedPoignees(const TCALCUL &deal, const Rules &rules)
{
    const DealPoignees shown = poigneesOf(deal);
    std::vector<SheetPoignee> poignees;
    if (rules.federation()) {
        // The attack goes first, which gives the list the order SheetPoignee readers are promised;
        // each poignée gets its own entry, so two simples make two.
        for (const bool defence : {false, true}) {
            const PoigneeCounts &counts = defence ? shown.defence : shown.attack;
            for (int k = 0; k < kPoigneeKinds; ++k) {
                for (int n = 0; n < counts[static_cast<std::size_t>(k)]; ++n)
                    poignees.push_back({k, poigneeValue(rules, k), defence});
            }
        }
        return poignees;
    }
    // Testing the largest flag first picks the same poignée as poigneeBonus, where the last flag
    // set wins, so the sheet names the one that was scored.
    const int kind = deal.TRIPLE ? 2 : deal.DOUBLE ? 1 : deal.SIMPLE ? 0 : -1;
    if (kind >= 0) {
        const auto i = static_cast<std::size_t>(kind);
        // If both sides' counts hold this kind, it is listed for the attack. A deal with flags and
        // no counts is too, since poigneesOf then credits the attack.
        poignees.push_back({kind, poigneeValue(rules, kind), shown.attack[i] == 0 && shown.defence[i] != 0});
    }
    return poignees;
}

// The four cases match the chelem bonus in CALCULSCORE: 400 announced and made, 200 made
// unannounced, -200 announced and failed, else 0.
SheetChelem chelemOf(const TCALCUL &deal)
{
    if (deal.CHELEMOK)
        return deal.ANNONCECHELEM ? SheetChelem::AnnouncedMade : SheetChelem::Made;
    return deal.ANNONCECHELEM ? SheetChelem::AnnouncedFailed : SheetChelem::None;
}

SheetPrimes primesOf(const TCALCUL &deal, const DealScore &score, const Game &game)
{
    SheetPrimes p;
    p.petitAuBout = deal.PETITAUBOUT;
    // The side flag means something only when there was a petit au bout, so both are required.
    p.petitAuBoutAttack = deal.PETITAUBOUT && deal.PETITAUBOUTPRENEUR;
    p.poignees = countedPoignees(deal, game.REGLES);
    p.chelem = chelemOf(deal);
    p.defenceChelem = score.defenceChelem != 0;
    // The misères the share-out counts: a seat sitting the deal out
    // declares none.
    for (int n = 1; n <= game.seatsInUse(); ++n) {
        const std::int32_t points = miserePoints(deal, n, game.REGLES);
        if (points != 0 && !sitsOut(deal, n, game.MORTS))
            p.miseres.push_back({n, points});
    }
    p.half = score.half;
    // With a half point the margin is never 0, so its sign alone tells who won.
    p.halfToAttack = score.half && score.M > 0;
    return p;
}

}  // namespace

bool SheetPrimes::any() const
{
    return petitAuBout || !poignees.empty() || chelem != SheetChelem::None || defenceChelem || !miseres.empty() ||
           half;
}

void ColumnSums::add(const SheetLine &line)
{
    for (std::size_t n = 1; n <= kMaxSeats; ++n) {
        plus[n] += line.plus[n];
        minus[n] += line.minus[n];
    }
}

bool ScoreSheet::anyDealer() const
{
    return std::any_of(lines.begin(), lines.end(), [](const SheetLine &l) { return !l.cancelled && l.dealer != 0; });
}

bool ScoreSheet::anyPartner() const
{
    return std::any_of(lines.begin(), lines.end(), [](const SheetLine &l) { return !l.cancelled && l.partner != 0; });
}

// No test for cancelled lines is needed: their primes are left at the defaults, for which any() is
// false.
bool ScoreSheet::anyPrimes() const
{
    return std::any_of(lines.begin(), lines.end(), [](const SheetLine &l) { return l.primes.any(); });
}

ScoreSheet scoreSheet(const Game &game)
{
    ScoreSheet sheet;
    sheet.seats = game.seatsInUse();
    for (int n = 1; n <= sheet.seats; ++n)
        sheet.names.push_back(game.JOUEUR[static_cast<std::size_t>(n)].NOMS);

    SeatSums running{};
    // Record 0 is not a deal. The test for an empty list keeps the unsigned subtraction from
    // wrapping round.
    const std::size_t count = game.LESPARTIES.empty() ? 0 : game.LESPARTIES.size() - 1;
    sheet.lines.reserve(count);
    for (std::size_t k = 1; k <= count; ++k) {
        const TCALCUL &deal = game.LESPARTIES[k];
        SheetLine line;
        line.number = static_cast<std::int32_t>(k);
        line.cancelled = !deal.VISIBLE;
        line.when = deal.QUAND;
        line.dealer = deal.DONNEUR;
        if (!line.cancelled) {
            const DealScore s = CALCULSCORE(deal, game.NOMBRE, game.REGLES);
            line.taker = deal.PRENEUR;
            line.partner = game.NOMBRE == 5 ? deal.APPELE : 0;
            line.contract = deal.CONTRAT;
            line.points = s.P;
            line.oudlers = s.B;
            line.primes = primesOf(deal, s, game);
            const DealShares shares = dealShares(deal, s.L, game.NOMBRE, game.MORTS, game.REGLES);
            for (int n = 1; n <= sheet.seats; ++n) {
                const auto i = static_cast<std::size_t>(n);
                line.sitsOut[i] = sitsOut(deal, n, game.MORTS);
                // A loss is stored as a positive figure: a share of -75 puts 75 in the minus
                // column. The running total takes the signed share.
                if (shares[i] > 0)
                    line.plus[i] = shares[i];
                else
                    line.minus[i] = -shares[i];
                running[i] += shares[i];
            }
            sheet.total.add(line);
            // Must come before the counter goes up, or the first live date would never be set.
            if (sheet.liveDeals == 0)
                sheet.firstLive = line.when;
            sheet.lastLive = line.when;
            ++sheet.liveDeals;
        }
        line.running = running;
        sheet.lines.push_back(line);
    }

    for (int n = 1; n <= sheet.seats; ++n) {
        const auto i = static_cast<std::size_t>(n);
        sheet.bilan[i] = sheet.total.balance(n);
        sheet.control += sheet.bilan[i];
        sheet.ranking.push_back({n, 0, sheet.bilan[i]});
    }
    // The seats were pushed in seat order, and a stable sort keeps that order among equal bilans.
    std::stable_sort(sheet.ranking.begin(), sheet.ranking.end(),
                     [](const RankedSeat &a, const RankedSeat &b) { return a.bilan > b.bilan; });
    for (std::size_t r = 0; r < sheet.ranking.size(); ++r) {
        // Equal bilans share a place and the next seat skips ahead: 120, 60, 60 and -240 rank 1,
        // 2, 2 and 4.
        const bool tied = r > 0 && sheet.ranking[r].bilan == sheet.ranking[r - 1].bilan;
        sheet.ranking[r].place = tied ? sheet.ranking[r - 1].place : static_cast<int>(r) + 1;
    }
    return sheet;
}

}  // namespace velmora
