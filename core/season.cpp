/*
 * Reduces a replayed game to sums per named seat and a list of matches, then adds such games up
 * into standings, point curves and ratings. seasonGameOf does the reduction; SeasonTally::add
 * filters its result, finds each player by folded key and stores the matches against player ids.
 * Ids number the players in order of first appearance and index the ratings vector that rateSeason
 * fills. A rating depends on the order of the games, so add leaves it alone: rows and ratingCurves
 * replay the stored games in date order, which is why games may be added in any order.
 */
#include "season.h"

#include "scoring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace velmora {
namespace {

// The weights of the taker's side in a deal's match: the taker plays two
// thirds of it, his partner one third.
constexpr double kTakerWeight = 2.0 / 3.0;
constexpr double kPartnerWeight = 1.0 / 3.0;

}  // namespace

std::int64_t dayOf(double quand)
{
    // Converting NaN or an infinity to an integer is undefined, so such a date counts as day 0.
    if (!std::isfinite(quand))
        return 0;
    // The clamp keeps the value within 64 bits before the cast. Floor puts 45000.75 on day 45000
    // and -0.25 on day -1, where a plain cast would give 0.
    return static_cast<std::int64_t>(std::floor(std::clamp(quand, -1e15, 1e15)));
}

SeasonGame seasonGameOf(const Game &game, const NameFolding &names, std::string source)
{
    SeasonGame g;
    g.source = std::move(source);
    // Skipped seats make positions in g.seats differ from seat numbers, so two tables translate:
    // with seats 1, 2 and 4 named, seatOf[2] is 4 and indexOf[4] is 2. Seats left out keep
    // kNobody.
    std::vector<int> seatOf;
    std::array<std::uint8_t, kMaxSeats + 1> indexOf;
    indexOf.fill(SeasonMatch::kNobody);
    const int seats = game.seatsInUse();
    for (int n = 1; n <= seats; ++n) {
        const TJOUEUR &j = game.JOUEUR[static_cast<std::size_t>(n)];
        if (isBlankName(j.NOMS))
            continue;
        SeasonSeat s;
        s.name = names.shown(j.NOMS);
        s.key = names.key(j.NOMS);
        if (s.key.empty())
            continue;  // spaces alone name nobody
        s.total = j.TOTAL;
        // Taken before the push, the size is the position this seat is about to get.
        indexOf[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(g.seats.size());
        g.seats.push_back(std::move(s));
        seatOf.push_back(n);
    }
    g.namedSeats = static_cast<int>(g.seats.size());

    for (std::size_t k = 1; k < game.LESPARTIES.size(); ++k) {
        const TCALCUL &d = game.LESPARTIES[k];
        if (!d.VISIBLE)
            continue;
        // Cancelled deals are skipped above, so they do not date the game; this date later serves
        // the filter and the replay order.
        if (!g.hasLiveDeal) {
            g.hasLiveDeal = true;
            g.firstDeal = d.QUAND;
        }
        // Made as the statistics count it: the margin, whatever a chelem
        // announced and missed costs.
        const bool made = CALCULSCORE(d, game.NOMBRE, game.REGLES).M >= 0;
        SeasonMatch match;
        match.made = made;
        // A seat number outside the table becomes kNobody before it can index the array.
        const auto seatIndex = [&indexOf](std::int32_t seat) {
            return seat >= 1 && seat <= kMaxSeats ? indexOf[static_cast<std::size_t>(seat)] : SeasonMatch::kNobody;
        };
        match.taker = seatIndex(d.PRENEUR);
        if (d.APPELE != d.PRENEUR)
            match.partner = seatIndex(d.APPELE);
        for (std::size_t i = 0; i < g.seats.size(); ++i) {
            const int n = seatOf[i];
            SeasonSeat &s = g.seats[i];
            if (!sitsOut(d, n, game.MORTS)) {
                ++s.deals;
                // Bit i stands for g.seats[i], not for the seat number: with seats 1, 2 and 4
                // named, seat 4 sets bit 2.
                match.playing = static_cast<std::uint8_t>(match.playing | (1u << i));
            }
            if (d.PRENEUR == n) {
                ++s.taken;
                if (made)
                    ++s.takenWon;
            } else if (d.APPELE == n) {
                ++s.called;
            }
        }
        g.matches.push_back(match);
    }
    return g;
}

bool SeasonFilter::accepts(const SeasonGame &game) const
{
    if (seats != 0 && game.namedSeats != seats)
        return false;
    const std::int64_t day = dayOf(game.firstDeal);
    if (fromDay && day < *fromDay)
        return false;
    // Whole days are compared, so a game at 45000.9 still passes a toDay of 45000.
    if (toDay && day > *toDay)
        return false;
    return true;
}

std::string meanPerDealText(std::int64_t total, std::int64_t deals)
{
    if (deals <= 0)
        return {};
    // Tenths, rounded half away from zero, in whole numbers.
    const std::int64_t scaled = total * 10;
    std::int64_t tenths = scaled / deals;
    const std::int64_t rest = scaled % deals;
    // The sign comes from scaled because tenths may still be 0: -1 point over 15 deals gives
    // tenths 0 and rest -10, which rounds to -1 and prints "-0.1".
    if (std::llabs(rest) * 2 >= deals)
        tenths += scaled < 0 ? -1 : 1;
    const std::int64_t whole = std::llabs(tenths) / 10;
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(whole) + '.' + std::to_string(std::llabs(tenths) % 10);
    return text;
}

std::string ratingText(double value)
{
    if (!std::isfinite(value))
        return {};
    // Rounding comes before the sign test below, so -0.04 prints "0.0" and not "-0.0". The clamp
    // keeps the tenths within 64 bits for the casts.
    const double tenths = std::round(std::clamp(value, -1e12, 1e12) * 10.0);
    const auto whole = static_cast<std::int64_t>(std::fabs(tenths)) / 10;
    const auto tenth = static_cast<std::int64_t>(std::fabs(tenths)) % 10;
    return (tenths < 0 ? "-" : "") + std::to_string(whole) + '.' + std::to_string(tenth);
}

std::optional<std::int32_t> takenWonPercent(std::int64_t taken, std::int64_t takenWon)
{
    if (taken <= 0)
        return std::nullopt;
    // Multiplying first keeps the fraction: 2 won of 3 gives 200 / 3 = 66, while 2 / 3 would
    // already be 0.
    return static_cast<std::int32_t>(takenWon * 100 / taken);
}

// keepGames governs the seat totals and both curve methods; dates, ids and matches are stored
// either way, since rows needs them for the ratings.
SeasonTally::SeasonTally(SeasonFilter filter, bool keepGames) : filter_(filter), keepGames_(keepGames) {}

bool SeasonTally::add(const SeasonGame &game)
{
    // A refused game leaves the tally untouched. The test for no seats also protects the front()
    // call below.
    if (!game.hasLiveDeal || game.seats.empty() || !filter_.accepts(game))
        return false;
    ++games_;
    // Starts from a seat's own total, not 0: all named seats may be negative when an unnamed one
    // came out ahead.
    std::int32_t best = game.seats.front().total;
    for (const SeasonSeat &s : game.seats)
        best = std::max(best, s.total);

    CountedGame counted;
    counted.when = game.firstDeal;
    counted.source = game.source;
    counted.matches = game.matches;
    counted.ids.reserve(game.seats.size());
    // One name twice at a table is one player: the game counts once for
    // him, with the sums of both seats, and is his win when either seat won.
    std::vector<const std::string *> winners;
    // Winners are gathered before any player is updated, since a name's first seat may have lost
    // while its second won. Seats that tie for the best total all win.
    for (const SeasonSeat &s : game.seats) {
        if (s.total == best)
            winners.push_back(&s.key);
    }
    std::vector<const std::string *> seen;
    const auto among = [](const std::vector<const std::string *> &keys, const std::string &key) {
        return std::any_of(keys.begin(), keys.end(), [&key](const std::string *k) { return *k == key; });
    };
    for (const SeasonSeat &s : game.seats) {
        const auto [at, isNew] = players_.try_emplace(s.key);
        Sums &p = at->second;
        // try_emplace has already grown the map, so its size less one is the next free id,
        // starting at 0.
        if (isNew)
            p.id = static_cast<int>(players_.size()) - 1;
        if (!among(seen, s.key)) {
            ++p.games;
            if (among(winners, s.key))
                ++p.wins;
            seen.push_back(&s.key);
        }
        p.deals += s.deals;
        p.total += s.total;
        p.taken += s.taken;
        p.takenWon += s.takenWon;
        p.called += s.called;
        Spelling &spelling = p.spellings[s.name];
        ++spelling.count;
        // A new entry's lastSeen of 0 is no real date, so the first sighting is taken whatever its
        // own date. Later ones replace it when they are more recent, whatever the order of the
        // calls.
        if (spelling.count == 1 || std::tie(game.firstDeal, game.source) > std::tie(spelling.lastSeen, spelling.lastSource)) {
            spelling.lastSeen = game.firstDeal;
            spelling.lastSource = game.source;
        }
        // One id per seat, repeated for a repeated name, because the seat indices and bits in
        // SeasonMatch refer to these positions.
        counted.ids.push_back(p.id);
        if (keepGames_)
            counted.totals.push_back(s.total);
    }
    counted_.push_back(std::move(counted));
    return true;
}

std::vector<const SeasonTally::CountedGame *> SeasonTally::inDateOrder() const
{
    std::vector<const CountedGame *> order;
    order.reserve(counted_.size());
    for (const CountedGame &g : counted_)
        order.push_back(&g);
    // The source settles equal dates, so the replay does not depend on the order of adding. The
    // pointers lead into counted_ and hold until the next add.
    std::sort(order.begin(), order.end(), [](const CountedGame *a, const CountedGame *b) {
        return std::tie(a->when, a->source) < std::tie(b->when, b->source);
    });
    return order;
}

void SeasonTally::rateSeason(std::vector<Rating> &ratings, const std::function<void()> &afterGame) const
{
    const RatingModel model;
    // Each call starts everyone afresh as a newcomer; no rating is carried over from an earlier
    // call.
    ratings.assign(players_.size(), model.newcomer());
    std::vector<std::int32_t> attack, defence;
    std::vector<RatedTeam> teams(2);
    for (const CountedGame *g : inDateOrder()) {
        for (const SeasonMatch &m : g->matches) {
            if (m.taker >= g->ids.size())
                continue;  // an unnamed taker: nobody to rate
            attack.assign(1, g->ids[m.taker]);
            bool partnered = false;
            // A partner bearing the taker's own name adds no second player: the taker is then
            // rated alone, without the two weights.
            if (m.partner < g->ids.size() && g->ids[m.partner] != attack.front()) {
                attack.push_back(g->ids[m.partner]);
                partnered = true;
            }
            defence.clear();
            for (std::size_t i = 0; i < g->ids.size(); ++i) {
                const std::int32_t id = g->ids[i];
                if (((m.playing >> i) & 1u) == 0 || i == m.taker || i == m.partner)
                    continue;
                if (std::find(defence.begin(), defence.end(), id) == defence.end())
                    defence.push_back(id);
            }
            // One name on both sides of a deal (two seats of one spelling)
            // says nothing of his skill.
            const bool mixed = std::any_of(attack.begin(), attack.end(), [&defence](std::int32_t id) {
                return std::find(defence.begin(), defence.end(), id) != defence.end();
            });
            if (defence.empty() || mixed)
                continue;
            teams[0].players.clear();
            for (const std::int32_t id : attack)
                teams[0].players.push_back(ratings[static_cast<std::size_t>(id)]);
            // The teams are reused from deal to deal, so a lone taker must drop the two weights a
            // partnered deal left behind.
            if (partnered)
                teams[0].weights.assign({kTakerWeight, kPartnerWeight});
            else
                teams[0].weights.clear();
            teams[0].rank = m.made ? 1 : 2;
            teams[1].players.clear();
            for (const std::int32_t id : defence)
                teams[1].players.push_back(ratings[static_cast<std::size_t>(id)]);
            teams[1].rank = m.made ? 2 : 1;
            rateMatchInPlace(teams, model);
            // The results are written back in the order the players were pushed, so the next deal
            // starts from the updated ratings.
            for (std::size_t j = 0; j < attack.size(); ++j)
                ratings[static_cast<std::size_t>(attack[j])] = teams[0].players[j];
            for (std::size_t j = 0; j < defence.size(); ++j)
                ratings[static_cast<std::size_t>(defence[j])] = teams[1].players[j];
        }
        // Runs even when no deal of the game could be rated, which gives the rating curves one
        // point per counted game.
        if (afterGame)
            afterGame();
    }
}

std::vector<std::int32_t> SeasonTally::idsOf(const std::vector<std::string> &keys) const
{
    std::vector<std::int32_t> ids;
    ids.reserve(keys.size());
    for (const std::string &key : keys) {
        const auto at = players_.find(key);
        ids.push_back(at == players_.end() ? -1 : at->second.id);
    }
    return ids;
}

std::vector<SeasonRow> SeasonTally::rows() const
{
    std::vector<SeasonRow> rows;
    rows.reserve(players_.size());
    for (const auto &[key, p] : players_) {
        SeasonRow r;
        r.key = key;
        const Spelling *shown = nullptr;
        for (const auto &[name, s] : p.spellings) {
            // On a full tie the spelling that comes first in the map's order stays.
            if (!shown || s.count > shown->count ||
                (s.count == shown->count &&
                 std::tie(s.lastSeen, s.lastSource) > std::tie(shown->lastSeen, shown->lastSource))) {
                shown = &s;
                r.name = name;
            }
        }
        // Copies the sums only; the rating copied with them is still the default one and is
        // replaced below.
        static_cast<SeasonSums &>(r) = p;
        rows.push_back(std::move(r));
    }
    std::vector<Rating> ratings;
    rateSeason(ratings);
    // The map's order is not the order of ids, so each rating is looked up through the player's
    // key.
    for (SeasonRow &r : rows)
        r.rating = ratings[static_cast<std::size_t>(players_.at(r.key).id)];
    std::sort(rows.begin(), rows.end(), [](const SeasonRow &a, const SeasonRow &b) {
        return a.total != b.total ? a.total > b.total : a.key < b.key;
    });
    // Totals of 50, 30, 30 and 10 get ranks 1, 2, 2 and 4.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = i > 0 && rows[i].total == rows[i - 1].total ? rows[i - 1].rank : static_cast<int>(i) + 1;
    return rows;
}

std::vector<std::vector<std::int64_t>> SeasonTally::curves(const std::vector<std::string> &keys) const
{
    std::vector<std::vector<std::int64_t>> curves(keys.size());
    if (!keepGames_)
        return curves;
    const std::vector<std::int32_t> ids = idsOf(keys);
    std::unordered_map<std::int32_t, std::size_t> index;
    // An unknown key has id -1, which no stored game holds, so its curve stays at 0.
    for (std::size_t i = 0; i < ids.size(); ++i)
        index.emplace(ids[i], i);
    std::vector<std::int64_t> running(keys.size(), 0);
    for (const CountedGame *g : inDateOrder()) {
        for (std::size_t s = 0; s < g->ids.size(); ++s) {
            const auto at = index.find(g->ids[s]);
            if (at != index.end())
                running[at->second] += g->totals[s];
        }
        // Every curve gets a point after each game, whoever sat there: 10 points, a game missed,
        // then -4 give 10, 10, 6.
        for (std::size_t i = 0; i < keys.size(); ++i)
            curves[i].push_back(running[i]);
    }
    return curves;
}

std::vector<std::vector<double>> SeasonTally::ratingCurves(const std::vector<std::string> &keys) const
{
    std::vector<std::vector<double>> curves(keys.size());
    if (!keepGames_)
        return curves;
    const std::vector<std::int32_t> ids = idsOf(keys);
    const Rating newcomer = RatingModel().newcomer();
    std::vector<Rating> ratings;
    // The callback reads `ratings` while rateSeason is filling it, so each point is the state just
    // after that game. An unknown key gets a flat line at the newcomer's value.
    rateSeason(ratings, [&] {
        for (std::size_t i = 0; i < ids.size(); ++i)
            curves[i].push_back(ids[i] < 0 ? newcomer.conservative()
                                           : ratings[static_cast<std::size_t>(ids[i])].conservative());
    });
    return curves;
}

}  // namespace velmora
