#pragma once

#include "game.h"
#include "rating.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

// How the season reads a name: the spelling shown and the key it is compared
// by (storage/playername.h gives both).
struct NameFolding {
    std::function<std::string(std::string_view)> shown;
    std::function<std::string(std::string_view)> key;
};

// The day of a deal's date-time: whole days since 30 December 1899.
std::int64_t dayOf(double quand);

// One named seat of one game, as the season counts it.
struct SeasonSeat {
    std::string name;             // as typed, spaces at both ends dropped
    std::string key;              // the name as names are compared
    std::int32_t total = 0;       // the player's final total in the game
    std::int32_t deals = 0;       // live deals he did not sit out
    std::int32_t taken = 0;       // live deals he took
    std::int32_t takenWon = 0;    // ... in which he made his contract
    std::int32_t called = 0;      // live deals he was called in (not by himself)
};

// One live deal as the rating sees it: the taker's side against the
// defence. Seats are indices into SeasonGame::seats.
struct SeasonMatch {
    static constexpr std::uint8_t kNobody = 0xff;
    std::uint8_t taker = kNobody;
    std::uint8_t partner = kNobody;  // the called partner, when not the taker himself
    std::uint8_t playing = 0;        // one bit per seat that played the deal
    bool made = false;               // the contract was made
};

// What the season keeps of one saved game.
struct SeasonGame {
    std::string source;           // where it was read: orders games of the same moment
    bool hasLiveDeal = false;     // a game of which every deal was cancelled was never played
    double firstDeal = 0;         // the date-time of its first live deal
    int namedSeats = 0;           // seats in use that carry a name
    std::vector<SeasonSeat> seats;
    std::vector<SeasonMatch> matches;  // the live deals in deal order
};

// The season's share of a game already loaded and replayed: every named seat
// in use, its final total and its deals, the names read through `names`.
SeasonGame seasonGameOf(const Game &game, const NameFolding &names, std::string source = {});

// Which games count: a date range on the day of their first live deal (both
// ends included) and a number of named seats (0 for any).
struct SeasonFilter {
    std::optional<std::int64_t> fromDay;
    std::optional<std::int64_t> toDay;
    int seats = 0;

    bool accepts(const SeasonGame &game) const;
};

// What one player adds up over the season.
struct SeasonSums {
    std::int32_t games = 0;
    std::int64_t deals = 0;
    std::int64_t total = 0;
    std::int32_t wins = 0;
    std::int64_t taken = 0;
    std::int64_t takenWon = 0;
    std::int64_t called = 0;
    Rating rating;  // after every deal of the season, in date order
};

// One line of the standings.
struct SeasonRow : SeasonSums {
    int rank = 0;      // players with the same total share a rank
    std::string name;  // the spelling seen most often, ties to the most recent
    std::string key;   // the folded name
};

// The mean points per deal with one decimal and "." ("12.5", "-3.0"); empty
// when the player played no deal.
std::string meanPerDealText(std::int64_t total, std::int64_t deals);
// The rating shown: mu - 3 sigma with one decimal and "." ("12.3", "-4.0").
std::string ratingText(double value);

// The share of taken deals won in whole percent, truncated; nothing when he
// took none.
std::optional<std::int32_t> takenWonPercent(std::int64_t taken, std::int64_t takenWon);

// The standings of a season, summed game after game in any order: only the
// per-player sums are kept, and, when asked for the graph, each game's date
// with its players' totals.
class SeasonTally {
public:
    explicit SeasonTally(SeasonFilter filter = {}, bool keepGames = false);

    // Counts the game when the filter accepts it and it was played; returns
    // whether it counted.
    bool add(const SeasonGame &game);
    int gameCount() const { return games_; }

    // One row per player, by total, highest first (ties by name), ranked,
    // with his rating after every game counted.
    std::vector<SeasonRow> rows() const;

    // Each player's cumulative points after each counted game, the games in
    // date order, the players in the order of `keys`: a player who did not
    // sit at a game keeps his points. Empty unless the games were kept.
    std::vector<std::vector<std::int64_t>> curves(const std::vector<std::string> &keys) const;
    // Each player's rating shown (mu - 3 sigma) after each counted game, in
    // the same order. Empty unless the games were kept.
    std::vector<std::vector<double>> ratingCurves(const std::vector<std::string> &keys) const;

private:
    struct Spelling {
        std::int32_t count = 0;
        double lastSeen = 0;
        std::string lastSource;
    };
    struct Sums : SeasonSums {
        int id = 0;
        std::map<std::string, Spelling> spellings;
    };
    // What the rating and the graph need of one counted game.
    struct CountedGame {
        double when = 0;
        std::string source;
        std::vector<std::int32_t> ids;     // the player of each seat
        std::vector<SeasonMatch> matches;
        std::vector<std::int32_t> totals;  // each seat's total, when the games are kept
    };

    // The games in date order, the same order every time.
    std::vector<const CountedGame *> inDateOrder() const;
    // Plays every deal of the season, game after game in date order, into
    // `ratings` (one per player id); `afterGame` runs after each game.
    void rateSeason(std::vector<Rating> &ratings, const std::function<void()> &afterGame = {}) const;
    std::vector<std::int32_t> idsOf(const std::vector<std::string> &keys) const;

    SeasonFilter filter_;
    bool keepGames_ = false;
    int games_ = 0;
    std::unordered_map<std::string, Sums> players_;
    std::vector<CountedGame> counted_;
};

}  // namespace velmora
