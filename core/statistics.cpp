#include "statistics.h"

#include "arith.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace velmora {
namespace {

const TJOUEUR *seat(const Game &game, int n)
{
    if (n < 1 || n > kMaxSeats)
        return nullptr;
    return &game.JOUEUR[static_cast<std::size_t>(n)];
}

std::string rateText(const std::optional<std::int32_t> &v) { return v ? std::to_string(*v) + "%" : std::string(); }

std::string quotientText(std::int64_t num, std::int64_t den)
{
    return den > 0 ? std::to_string(quotient(num, den)) : std::string();
}

}  // namespace

const std::array<std::string, kStatRows> &statisticsLabels()
{
    static const std::array<std::string, kStatRows> labels = {
        "nom", "score", "prises", "gardes", "gardes sans", "gardes contre", "contrats gagnés",
        "contrats perdus", "taux d'attaque", "taux de réussite", "chelems", "poignées", "petit au bout",
        "gain moyen", "ecart type sur gain", "perte moyenne", "écart type sur perte", "moyenne globale",
        "écart type global"};
    return labels;
}

std::optional<std::int32_t> TAUXATTAQUE(const Game &game, int n, std::int32_t D)
{
    const TJOUEUR *j = seat(game, n);
    if (!j || D <= 0)
        return std::nullopt;
    return quotient((std::int64_t{j->NBGAGNE} + j->NBPERDU) * 100, D);
}

std::optional<std::int32_t> TAUXREUSSITE(const Game &game, int n)
{
    const TJOUEUR *j = seat(game, n);
    if (!j)
        return std::nullopt;
    const std::int64_t taken = std::int64_t{j->NBGAGNE} + j->NBPERDU;
    if (taken <= 0)
        return std::nullopt;
    return quotient(std::int64_t{j->NBGAGNE} * 100, taken);
}

StatisticsTable STATISTIQUES(const Game &game, std::int32_t D)
{
    StatisticsTable t;
    t.labels = statisticsLabels();
    const int seats = game.seatsInUse();
    for (int n = 1; n <= seats; ++n) {
        const TJOUEUR &j = game.JOUEUR[static_cast<std::size_t>(n)];
        std::array<std::string, kStatRows> c = {
            j.NOMS,
            std::to_string(j.TOTAL),
            std::to_string(j.NBPRISE),
            std::to_string(j.NBGARDE),
            std::to_string(j.NBSANS),
            std::to_string(j.NBCONTRE),
            std::to_string(j.NBGAGNE),
            std::to_string(j.NBPERDU),
            rateText(TAUXATTAQUE(game, n, D)),
            rateText(TAUXREUSSITE(game, n)),
            std::to_string(j.NBCHELEM),
            std::to_string(j.NBPOIGNEE),
            std::to_string(j.NBPETITAUBOUT),
            std::to_string(j.SCOREGAGNE),
            quotientText(j.SCOREGAGNE, j.NBGAGNE),
            std::to_string(j.SCOREPERDU),
            quotientText(j.SCOREPERDU, j.NBPERDU),
            std::to_string(j.SCORE),
            quotientText(j.SCORE, std::int64_t{j.NBGAGNE} + j.NBPERDU),
        };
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
    if (i == text.size())
        return std::nullopt;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9')
            return std::nullopt;
    }
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v > std::numeric_limits<std::int32_t>::max() ||
        v < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

}  // namespace velmora
