/*
 * Builds the statistics table of one game, a column of texts per seat in use. The figures come
 * from two sources: counters already held in the player records, and a fresh pass over the live
 * deals by seatDeals, which sorts each taker's margins into won and lost. marginFigures turns
 * those lists into means and deviations, and a figure without a value becomes an empty text. The
 * strict number parser at the end stands apart from the table.
 */
#include "statistics.h"

#include "arith.h"
#include "scoring.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace velmora {
namespace {

// Gives null for a number outside 1 to kMaxSeats, so callers must test the result before using it.
const TJOUEUR *seat(const Game &game, int n)
{
    if (n < 1 || n > kMaxSeats)
        return nullptr;
    return &game.JOUEUR[static_cast<std::size_t>(n)];
}

std::string rateText(const std::optional<std::int32_t> &v) { return v ? std::to_string(*v) + "%" : std::string(); }

std::string figureText(const std::optional<std::int32_t> &v) { return v ? std::to_string(*v) : std::string(); }

// What the live deals say of one seat: the deals he played (not sitting
// out), and the margins of those he took, won (0 or more) and lost.
struct SeatDeals {
    std::int64_t played = 0;
    std::vector<std::int32_t> won;
    std::vector<std::int32_t> lost;
    std::int64_t taken() const { return static_cast<std::int64_t>(won.size() + lost.size()); }
};

// Every seat in use, from one pass over the deals that count.
std::array<SeatDeals, kMaxSeats + 1> seatDeals(const Game &game)
{
    // Seats beyond those in use keep zero counts and empty lists, so their attack rate has no
    // value.
    std::array<SeatDeals, kMaxSeats + 1> seats;
    const int inUse = game.seatsInUse();
    for (std::size_t k = 1; k < game.LESPARTIES.size(); ++k) {
        const TCALCUL &deal = game.LESPARTIES[k];
        if (!deal.VISIBLE)
            continue;
        for (int n = 1; n <= inUse; ++n) {
            SeatDeals &s = seats[static_cast<std::size_t>(n)];
            if (n == deal.PRENEUR) {
                // The score is computed for the taker's seat alone, the one seat the margin is
                // filed under.
                const std::int32_t M = CALCULSCORE(deal, game.NOMBRE, game.REGLES).M;
                (M >= 0 ? s.won : s.lost).push_back(M);
            }
            // The taker counts as playing whatever sitsOut says, so taken() cannot exceed played
            // and the attack rate stays within 100%.
            if (n == deal.PRENEUR || !sitsOut(deal, n, game.MORTS))
                ++s.played;
        }
    }
    return seats;
}

std::optional<std::int32_t> attackRate(const SeatDeals &s)
{
    if (s.played <= 0)
        return std::nullopt;
    // Multiplied before the division so the fraction is not lost: 1 deal taken of 4 gives 100 / 4
    // = 25.
    return quotient(s.taken() * 100, s.played);
}

}  // namespace

const std::array<std::string, kStatRows> &statisticsLabels()
{
    // Label i names cell i of the array built in STATISTIQUES, so a row added or moved here must
    // change there too.
    static const std::array<std::string, kStatRows> labels = {
        "nom", "score", "prises", "gardes", "gardes sans", "gardes contre", "contrats gagnés",
        "contrats perdus", "taux d'attaque", "taux de réussite", "chelems", "poignées", "petit au bout",
        "gain moyen", "ecart type sur gain", "perte moyenne", "écart type sur perte", "moyenne globale",
        "écart type global"};
    return labels;
}

MarginFigures marginFigures(const std::vector<std::int32_t> &margins)
{
    MarginFigures f;
    if (margins.empty())
        return f;
    const auto count = static_cast<std::int64_t>(margins.size());
    // Summed in 64 bits, since a few large 32-bit margins could overflow their own type.
    std::int64_t sum = 0;
    for (const std::int32_t m : margins)
        sum += m;
    f.mean = quotient(sum, count);
    // Squares of the distances to the exact mean, kept in long double: a
    // damaged file's margins can be far beyond a real game's.
    const long double mean = static_cast<long double>(sum) / static_cast<long double>(count);
    // Margins 10, 4 and 1 have mean 5 and squares 25, 1 and 16; their sum 42 over 3 is 14, whose
    // root 3.74 rounds to 4.
    long double squares = 0;
    for (const std::int32_t m : margins) {
        const long double d = static_cast<long double>(m) - mean;
        squares += d * d;
    }
    const long double deviation = std::sqrt(squares / static_cast<long double>(count));
    // Margins at the two ends of the 32-bit range deviate by about 2^31, one past the largest
    // std::int32_t, hence the clamp.
    f.deviation = clamp32(static_cast<std::int64_t>(std::llround(deviation)));
    return f;
}

std::optional<std::int32_t> TAUXATTAQUE(const Game &game, int n)
{
    if (n < 1 || n > kMaxSeats)
        return std::nullopt;
    // Goes through all the deals for one seat; STATISTIQUES makes a single pass and calls
    // attackRate on it for each column.
    return attackRate(seatDeals(game)[static_cast<std::size_t>(n)]);
}

std::optional<std::int32_t> TAUXREUSSITE(const Game &game, int n)
{
    const TJOUEUR *j = seat(game, n);
    if (!j)
        return std::nullopt;
    // Relies on the counters in the player record, not on the deals, so the rate is only as
    // current as those. The first operand is widened so that the sum is made in 64 bits.
    const std::int64_t taken = std::int64_t{j->NBGAGNE} + j->NBPERDU;
    if (taken <= 0)
        return std::nullopt;
    return quotient(std::int64_t{j->NBGAGNE} * 100, taken);
}

StatisticsTable STATISTIQUES(const Game &game)
{
    StatisticsTable t;
    t.labels = statisticsLabels();
    const int seats = game.seatsInUse();
    const std::array<SeatDeals, kMaxSeats + 1> deals = seatDeals(game);
    for (int n = 1; n <= seats; ++n) {
        const TJOUEUR &j = game.JOUEUR[static_cast<std::size_t>(n)];
        const SeatDeals &d = deals[static_cast<std::size_t>(n)];
        // Won and lost margins together give the overall figures; they cannot be derived from the
        // two separate deviations alone.
        std::vector<std::int32_t> all = d.won;
        all.insert(all.end(), d.lost.begin(), d.lost.end());
        const MarginFigures won = marginFigures(d.won);
        const MarginFigures lost = marginFigures(d.lost);
        const MarginFigures taken = marginFigures(all);
        std::array<std::string, kStatRows> c = {
            j.NOMS,
            std::to_string(j.TOTAL),
            std::to_string(j.NBPRISE),
            std::to_string(j.NBGARDE),
            std::to_string(j.NBSANS),
            std::to_string(j.NBCONTRE),
            std::to_string(j.NBGAGNE),
            std::to_string(j.NBPERDU),
            rateText(attackRate(d)),
            rateText(TAUXREUSSITE(game, n)),
            std::to_string(j.NBCHELEM),
            std::to_string(j.NBPOIGNEE),
            std::to_string(j.NBPETITAUBOUT),
            figureText(won.mean),
            figureText(won.deviation),
            figureText(lost.mean),
            figureText(lost.deviation),
            figureText(taken.mean),
            figureText(taken.deviation),
        };
        // Zeros are blanked from row 2 on. Rows 0 and 1 are left as they are, so a total of 0
        // still shows, as does a player named "0".
        for (int row = 2; row < kStatRows; ++row) {
            if (c[static_cast<std::size_t>(row)] == "0" || c[static_cast<std::size_t>(row)] == "0%")
                c[static_cast<std::size_t>(row)].clear();
        }
        t.columns.push_back(std::move(c));
    }
    return t;
}

std::optional<std::int32_t> parseWholeNumber(const std::string &text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Catches both an empty text and a sign standing alone.
    if (i == text.size())
        return std::nullopt;
    // Checked before the conversion because strtoll would skip leading spaces and stop quietly at
    // a stray character, accepting " 12" and "12a".
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9')
            return std::nullopt;
    }
    // strtoll does not clear errno on success, so an old ERANGE would refuse a good number.
    // 3000000000 fits a long long and is refused by the range test instead.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v > std::numeric_limits<std::int32_t>::max() ||
        v < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

}  // namespace velmora
