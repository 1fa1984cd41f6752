/*
 * Builds the note texts for a player and for a deal out of the game's records. playerSummary reads
 * the running figures kept in JOUEUR, so it is only as current as the last scoring, while
 * dealDetails works from the stored deal and has its margin scored again. Both return no lines at
 * all for an index outside their range.
 */
#include "notes.h"

#include "dealerrotation.h"

#include "messages.h"
#include "scoring.h"
#include "statistics.h"

#include <cstdlib>

namespace velmora {

const std::string &noteFixedLine()
{
    static const std::string line = "Velmora 2, le décompte des points au tarot";
    return line;
}

// Returned by value, since an unknown code has no catalogue text to refer to.
std::string contractName(std::int32_t code)
{
    switch (code) {
    case 1: return tr(Msg::rsprise);
    case 2: return tr(Msg::rsgarde);
    case 4: return tr(Msg::rsgardesans);
    case 6: return tr(Msg::rsgardecontre);
    default: return std::string();
    }
}

// A TCALCUL stores no margin, so it is worked out from the entries on each call. Only M is taken
// from the result, and the margin does not depend on the table size, hence the 0.
std::int32_t takerMargin(const TCALCUL &deal) { return CALCULSCORE(deal, 0).M; }

std::string marginLine(const TCALCUL &deal)
{
    // Held in 64 bits so that the negation below cannot overflow.
    const std::int64_t m = takerMargin(deal);
    if (m < 0)
        return tr(Msg::rsperdude) + " " + std::to_string(-m);
    return tr(Msg::rsgagnede) + " " + std::to_string(m);
}

std::string bonusLine(const TCALCUL &deal)
{
    const std::string head = tr(Msg::rsprimes);
    std::string line = head;
    if (deal.PETITAUBOUT) {
        line += " " + tr(Msg::rspetitaubout) + "(" +
                (deal.PETITAUBOUTPRENEUR ? tr(Msg::rspreneur) : tr(Msg::rsdefense)) + ")";
    }
    if (deal.SIMPLE)
        line += " " + tr(Msg::rspoigneesimple);
    if (deal.DOUBLE)
        line += " " + tr(Msg::rspoigneedouble);
    if (deal.TRIPLE)
        line += " " + tr(Msg::rspoigneetriple);
    // An unchanged length means no bonus was added, and the heading alone is not worth a line.
    return line.size() == head.size() ? std::string() : line;
}

std::vector<std::string> playerSummary(const Game &game, int n)
{
    std::vector<std::string> lines;
    if (n < 1 || n > kMaxSeats)
        return lines;
    const TJOUEUR &j = game.JOUEUR[static_cast<std::size_t>(n)];
    lines.push_back(j.NOMS);
    // Counters at zero are left out, so a player who has taken no deal gets none of these lines.
    const auto counter = [&lines](const char *label, std::int32_t value) {
        if (value > 0)
            lines.push_back(label + std::to_string(value));
    };
    counter("Prises : ", j.NBPRISE);
    counter("Nb de gardes : ", j.NBGARDE);
    counter("Nb de gardes sans le chien : ", j.NBSANS);
    counter("Nombre de gardes contre le chien : ", j.NBCONTRE);
    counter("Gagnées : ", j.NBGAGNE);
    counter("Perdues : ", j.NBPERDU);
    // Each rate comes as an optional and its line is dropped when there is no value; a rate of 0
    // is still shown.
    if (const auto rate = TAUXATTAQUE(game, n))
        lines.push_back("% d'audace : " + std::to_string(*rate));
    if (const auto rate = TAUXREUSSITE(game, n))
        lines.push_back("% de réussite : " + std::to_string(*rate));
    return lines;
}

bool isLiveDeal(const Game &game, int k)
{
    // The bounds are tested before the element is read, and index 0 is refused because it holds no
    // deal.
    return k >= 1 && static_cast<std::size_t>(k) < game.LESPARTIES.size() &&
           game.LESPARTIES[static_cast<std::size_t>(k)].VISIBLE;
}

std::vector<std::string> dealDetails(const Game &game, int k, const std::string &numberText,
                                     const std::string &whenText)
{
    std::vector<std::string> lines;
    // Only the table's bounds are checked here, not VISIBLE: a cancelled deal still gets its
    // details, so a caller wanting live deals alone has to ask isLiveDeal.
    if (k < 0 || static_cast<std::size_t>(k) >= game.LESPARTIES.size())
        return lines;
    const TCALCUL &deal = game.LESPARTIES[static_cast<std::size_t>(k)];
    std::string taker;
    if (deal.PRENEUR >= 1 && deal.PRENEUR <= kMaxSeats)
        taker = game.JOUEUR[static_cast<std::size_t>(deal.PRENEUR)].NOMS;

    lines.push_back(tr(Msg::rsdetailduscore) + " " + numberText + " " + whenText);
    lines.push_back(tr(Msg::rscontratdemande) + " " + tr(Msg::rspar) + " " + taker + " : " +
                    contractName(deal.CONTRAT));
    lines.push_back(marginLine(deal));
    std::string bonus = bonusLine(deal);
    if (!bonus.empty())
        lines.push_back(std::move(bonus));
    // The dealer, when the deal was stored with one known.
    if (isNamedSeat(game, deal.DONNEUR))
        lines.push_back(fill(tr(Msg::rsdonneepar), {game.JOUEUR[static_cast<std::size_t>(deal.DONNEUR)].NOMS}));
    return lines;
}

}  // namespace velmora
