#include "rating.h"

#include <algorithm>
#include <cmath>

namespace velmora {

std::vector<std::vector<Rating>> rateMatch(const std::vector<RatedTeam> &teams, const RatingModel &model)
{
    std::vector<RatedTeam> rated = teams;
    rateMatchInPlace(rated, model);
    std::vector<std::vector<Rating>> out;
    out.reserve(rated.size());
    for (RatedTeam &t : rated)
        out.push_back(std::move(t.players));
    return out;
}

void rateMatchInPlace(std::vector<RatedTeam> &teams, const RatingModel &model)
{
    if (teams.size() < 2 ||
        std::any_of(teams.begin(), teams.end(), [](const RatedTeam &t) { return t.players.empty(); }))
        return;

    // The skill drift widens every player's uncertainty before the match.
    if (model.tau != 0.0) {
        for (RatedTeam &team : teams) {
            for (Rating &r : team.players)
                r.sigma = std::sqrt(r.sigma * r.sigma + model.tau * model.tau);
        }
    }
    const std::size_t k = teams.size();
    // Every team's sums are taken before any player moves.
    thread_local std::vector<double> teamMu, teamVar, omegas, deltas;
    teamMu.assign(k, 0.0);
    teamVar.assign(k, 0.0);
    omegas.assign(k, 0.0);
    deltas.assign(k, 0.0);
    for (std::size_t i = 0; i < k; ++i) {
        for (const Rating &r : teams[i].players) {
            teamMu[i] += r.mu;
            teamVar[i] += r.sigma * r.sigma;
        }
    }
    const double twoBetaSq = 2.0 * model.beta * model.beta;
    if (k == 2) {
        // Two teams, as every deal has: one comparison serves both, the
        // chance of the one being what the other lacks.
        const double c = std::sqrt(teamVar[0] + teamVar[1] + twoBetaSq);
        const double p = 1.0 / (1.0 + std::exp((teamMu[1] - teamMu[0]) / c));
        const double s = teams[1].rank > teams[0].rank ? 1.0 : teams[1].rank == teams[0].rank ? 0.5 : 0.0;
        omegas[0] = teamVar[0] / c * (s - p);
        omegas[1] = teamVar[1] / c * ((1.0 - s) - (1.0 - p));
        const double spread = p * (1.0 - p) / (c * c * c);
        deltas[0] = std::sqrt(teamVar[0]) * teamVar[0] * spread;
        deltas[1] = std::sqrt(teamVar[1]) * teamVar[1] * spread;
    }
    for (std::size_t i = 0; i < k && k != 2; ++i) {
        for (std::size_t q = 0; q < k; ++q) {
            if (q == i)
                continue;
            const double c = std::sqrt(teamVar[i] + teamVar[q] + twoBetaSq);
            // The chance that team i beats team q.
            const double p = 1.0 / (1.0 + std::exp((teamMu[q] - teamMu[i]) / c));
            const double s = teams[q].rank > teams[i].rank ? 1.0 : teams[q].rank == teams[i].rank ? 0.5 : 0.0;
            // The change of the team's mean, and the share of its variance
            // the match takes away.
            omegas[i] += teamVar[i] / c * (s - p);
            const double gamma = std::sqrt(teamVar[i]) / c;
            deltas[i] += gamma * teamVar[i] / (c * c) * p * (1.0 - p);
        }
    }
    for (std::size_t i = 0; i < k; ++i) {
        RatedTeam &team = teams[i];
        const bool weighted = team.weights.size() == team.players.size();
        double low = 0, high = 0;
        if (weighted) {
            const auto [l, h] = std::minmax_element(team.weights.begin(), team.weights.end());
            low = *l;
            high = *h;
        }
        for (std::size_t j = 0; j < team.players.size(); ++j) {
            Rating &r = team.players[j];
            // The weights of a team spread over [1, 2]; all 1 when alike.
            const double spread = weighted && high > low ? 1.0 + (team.weights[j] - low) / (high - low) : 1.0;
            const double w = omegas[i] >= 0.0 ? spread : 1.0 / spread;
            const double share = r.sigma * r.sigma / teamVar[i];
            r.mu += share * omegas[i] * w;
            r.sigma *= std::sqrt(std::max(1.0 - share * deltas[i] * w, model.kappa));
        }
    }
}

} // namespace velmora
