#pragma once

#include "rules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct DealScore;

constexpr int kMaxSeats = 7;
// The most deals a game holds: far beyond any real game. It keeps a damaged
// file or a number typed into the deals counter from filling the memory, and
// every game that can be played can be saved and loaded again.
constexpr std::int32_t kMaxDeals = 100000;

// One seat's player and his running figures. Every figure but TOTAL concerns
// only the deals this player took.
struct TJOUEUR {
    std::string NOMS;
    std::int32_t NBPRISE = 0;
    std::int32_t NBGARDE = 0;
    std::int32_t NBSANS = 0;
    std::int32_t NBCONTRE = 0;
    std::int32_t NBGAGNE = 0;
    std::int32_t NBPERDU = 0;
    std::int32_t SCORE = 0;
    std::int32_t SCOREGAGNE = 0;
    std::int32_t SCOREPERDU = 0;
    std::int32_t ETYPE = 0;
    std::int32_t ETGAGNE = 0;
    std::int32_t ETPERDU = 0;
    std::int32_t NBPETITAUBOUT = 0;
    std::int32_t NBBOUTS = 0;
    std::int32_t NBPOIGNEE = 0;
    std::int32_t NBCHELEM = 0;
    std::int32_t TOTAL = 0;

    bool operator==(const TJOUEUR &o) const;
    bool operator!=(const TJOUEUR &o) const { return !(*this == o); }
};

// A name made of blanks and control characters alone names nobody: its seat
// stays empty, on the screen, in the table's size and in a saved game.
bool isBlankName(const std::string &name);

// One deal as the user entered it, with its roles. Everything derived from
// it (margin, deal score, shares) is worked out again by the scoring.
struct TCALCUL {
    std::int32_t NUMERO = 0;
    bool VISIBLE = false;
    std::int32_t PRENEUR = 0;
    std::int32_t APPELE = 0;
    std::int32_t MORT1 = 0;
    std::int32_t MORT2 = 0;
    std::int32_t ATTAQUE = 0;
    std::int32_t DEFENSE = 0;
    double QUAND = 0.0;  // days since 30 December 1899, time of day as fraction
    std::int32_t POINTS = 0;
    bool POINTSPRENEUR = false;
    std::int32_t NBBOUTS = 0;
    bool BOUTSPRENEUR = false;
    std::int32_t CONTRAT = 0;  // 1 prise, 2 garde, 4 garde sans, 6 garde contre
    bool PETITAUBOUT = false;
    bool PETITAUBOUTPRENEUR = false;
    bool SIMPLE = false;
    bool DOUBLE = false;
    bool TRIPLE = false;
    bool ANNONCECHELEM = false;
    bool CHELEMOK = false;
    std::int32_t DONNEUR = 0;  // seat that dealt the deal, 0 when not known
    // The date-time text of a saved game that no date form reads, written
    // back as it stands so that the date is never lost; QUAND is then 0.
    // Empty for every deal whose date-time is known.
    std::string QUANDTEXTE;
    // What the federation's rules and the table's own options add (each
    // counts only under the rules that know it, core/rules.h):
    bool DEMI = false;  // the POINTS carry a half: 40 and DEMI is 40,5
    PoigneeCounts POIGNEES{};         // poignées shown by the attack, by kind
    PoigneeCounts POIGNEESDEFENSE{};  // poignées shown by the defence
    bool CHELEMDEFENSE = false;       // the defence made every trick
    // Seat n's misère points at index n, 0 for none.
    std::array<std::int32_t, kMaxSeats + 1> MISERES{};

    bool operator==(const TCALCUL &o) const;
    bool operator!=(const TCALCUL &o) const { return !(*this == o); }
};

// Running totals of seats 1 to 7 after one deal (index 0 unused).
using SeatTotals = std::array<std::int32_t, kMaxSeats + 1>;

// What each seat of one deal receives (positive) or pays (negative), seats 1
// to 7 (index 0 unused). Wide enough for any share of a 32-bit deal score.
using DealShares = std::array<std::int64_t, kMaxSeats + 1>;

// Whether `seat` sits `deal` out at a table of `morts` dead seats per deal.
// Only the first `morts` of MORT1 and MORT2 count: a seat a record names
// beyond the table's dead count (a key missing from a hand-made file) still
// plays.
bool sitsOut(const TCALCUL &deal, int seat, int morts);

// The share-out of a deal of score L at a table of `nombre` active seats and
// `morts` dead ones, over seats 1 to `nombre` + `morts` (at most 7): the
// taker, the called partner and every defender get their share, the dead
// seats and the seats beyond get nothing.
DealShares dealShares(const TCALCUL &deal, std::int32_t L, int nombre, int morts);
// The same with every misère the rules count: each seat that declared one
// takes its points from every other seat that plays the deal.
DealShares dealShares(const TCALCUL &deal, std::int32_t L, int nombre, int morts, const Rules &rules);

// The one game in progress: its players, its deals, the table size, the roles
// of the deal being entered and the change flag.
class Game {
public:
    Game();

    // Seats 1 to 7; index 0 is never a player.
    std::array<TJOUEUR, kMaxSeats + 1> JOUEUR{};
    // Deal k at index k; index 0 holds no deal.
    std::vector<TCALCUL> LESPARTIES;
    std::uint8_t NOMBRE = 0;  // active seats per deal
    std::uint8_t MORTS = 0;   // dead seats per deal
    std::uint8_t TPRENEUR = 0;
    std::uint8_t TAPPELE = 0;
    std::uint8_t TMORT1 = 0;
    std::uint8_t TMORT2 = 0;
    std::int32_t LESCORE = 0;
    std::int32_t PARTIES = 0;
    bool VMCHANGE = false;
    // The seat that deals the next deal; 0 while nobody was chosen (seat 1
    // then deals). core/dealerrotation.h says who deals and who sits out.
    std::int32_t DONNEUR = 0;
    // The rules the game is scored by.
    Rules REGLES;

    // The data side of the reset: one empty deal slot, blank players,
    // NOMBRE 0, nobody chosen to deal and the default rules. MORTS, PARTIES, VMCHANGE, the
    // roles and LESCORE are kept.
    void RAZ();

    // Number of seats the scoring loops over: NOMBRE + MORTS, never above 7.
    int seatsInUse() const;

    // Stores deal k (1 or more) at index k, growing the table to k + 1
    // elements when it is shorter; every other deal is kept.
    void storeDeal(int k, const TCALCUL &deal);
    // Puts deal slot k back as it stood: the table `tableSize` elements long
    // (at least index 0) and, when k is inside it, `record` at index k. Every
    // other record inside the table is kept.
    void restoreDeal(int k, std::size_t tableSize, const TCALCUL &record);

    // Applies the newly stored deal k with deal score L.
    void AJOUTEPARTIE(int k, std::int32_t L);
    // Scores stored deal N again from its record and applies it.
    void CALCULSEUL(int N);

    // Whether a replay hands back the running totals after each deal (for
    // the deals grid) or the game alone.
    enum class Rows { Kept, Dropped };
    // Clears every player's figures (names kept) and scores again every deal
    // that is not cancelled, in deal order. Returns, for each deal index, the
    // running totals after it, or nothing for a cancelled deal (and index 0);
    // nothing at all when the rows are dropped.
    std::vector<std::optional<SeatTotals>> replayDeals(Rows rows = Rows::Kept);

    SeatTotals totals() const;

private:
    // Whether applying a deal also works out its taker's averages; a replay
    // works them out once, after the last deal.
    enum class Averages { Now, Later };
    void applyDeal(const TCALCUL &deal, std::int32_t L);
    void applyDeal(const TCALCUL &deal, std::int32_t L, const DealScore &score, Averages averages);
    void scoreAgain(int N, Averages averages);
};

}  // namespace velmora
