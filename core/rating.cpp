#include "rating.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// The weights of one team spread over [1, 2]; all 1 when they are all alike
// or missing.
std::vector<double> spreadWeights(const RatedTeam &team)
{
    std::vector<double> spread(team.players.size(), 1.0);
    if (team.weights.size() != team.players.size() || team.weights.empty())
        return spread;
    const auto [low, high] = std::minmax_element(team.weights.begin(), team.weights.end());
    if (!(*high > *low))
        return spread;
    for (std::size_t j = 0; j < spread.size(); ++j)
        spread[j] = 1.0 + (team.weights[j] - *low) / (*high - *low);
    return spread;
}

} // namespace

std::vector<std::vector<Rating>> rateMatch(const std::vector<RatedTeam> &teams, const RatingModel &model)
{
    std::vector<std::vector<Rating>> out;
    out.reserve(teams.size());
    for (const RatedTeam &t : teams)
        out.push_back(t.players);
    if (teams.size() < 2 ||
        std::any_of(teams.begin(), teams.end(), [](const RatedTeam &t) { return t.players.empty(); }))
        return out;

    // The skill drift widens every player's uncertainty before the match.
    for (auto &team : out) {
        for (Rating &r : team)
            r.sigma = std::sqrt(r.sigma * r.sigma + model.tau * model.tau);
    }
    const std::size_t k = teams.size();
    std::vector<double> teamMu(k, 0.0), teamVar(k, 0.0);
    for (std::size_t i = 0; i < k; ++i) {
        for (const Rating &r : out[i]) {
            teamMu[i] += r.mu;
            teamVar[i] += r.sigma * r.sigma;
        }
    }
    const double twoBetaSq = 2.0 * model.beta * model.beta;
    std::vector<std::vector<Rating>> rated = out;
    for (std::size_t i = 0; i < k; ++i) {
        double omega = 0.0; // the change of the team's mean, in variance units
        double delta = 0.0; // the share of its variance the match takes away
        for (std::size_t q = 0; q < k; ++q) {
            if (q == i)
                continue;
            const double c = std::sqrt(teamVar[i] + teamVar[q] + twoBetaSq);
            // The chance that team i beats team q.
            const double p = 1.0 / (1.0 + std::exp((teamMu[q] - teamMu[i]) / c));
            const double s = teams[q].rank > teams[i].rank ? 1.0 : teams[q].rank == teams[i].rank ? 0.5 : 0.0;
            omega += teamVar[i] / c * (s - p);
            const double gamma = std::sqrt(teamVar[i]) / c;
            delta += gamma * teamVar[i] / (c * c) * p * (1.0 - p);
        }
        const std::vector<double> weights = spreadWeights(teams[i]);
        for (std::size_t j = 0; j < out[i].size(); ++j) {
            const Rating &r = out[i][j];
            const double share = r.sigma * r.sigma / teamVar[i];
            const double w = omega >= 0.0 ? weights[j] : 1.0 / weights[j];
            rated[i][j].mu = r.mu + share * omega * w;
            rated[i][j].sigma = r.sigma * std::sqrt(std::max(1.0 - share * delta * w, model.kappa));
        }
    }
    return rated;
}

} // namespace velmora
