#pragma once

#include <vector>

namespace velmora {

// A player's skill as the Weng-Lin Bayesian rating sees it: a mean and the
// uncertainty about it.
struct Rating {
    double mu = 25.0;
    double sigma = 25.0 / 3.0;

    // The figure shown: a skill the player very likely has at least
    // (mu - 3 sigma), low while little is known of him.
    double conservative() const { return mu - 3.0 * sigma; }
};

// The model's constants, with the published defaults.
struct RatingModel {
    double mu = 25.0;          // a newcomer's mean
    double sigma = 25.0 / 3.0; // a newcomer's uncertainty
    double beta = 25.0 / 6.0;  // the spread of one performance around the skill
    double kappa = 0.0001;     // the least share of a variance a match may leave
    double tau = 0.0;          // uncertainty added before each match (skill drift)

    Rating newcomer() const { return {mu, sigma}; }
};

// One side of a match: its players' ratings, their rank in the match (lower
// is better, equal ranks a draw) and, optionally, the share of the side's
// play each player had (partial play; empty when all played alike).
struct RatedTeam {
    std::vector<Rating> players;
    int rank = 0;
    std::vector<double> weights;
};

// The ratings after one match, in the order of `teams` and of their players,
// by the Bradley-Terry model with full pairing of Weng and Lin ("A Bayesian
// Approximation Method for Online Ranking", JMLR 12, 2011, algorithm 1):
// each team is the sum of its players' means and variances, and is compared
// with every other team. Partial play follows the convention of the open
// OpenSkill libraries: the weights of a team are spread over [1, 2], the
// heaviest at 2, and a player's share of his team's change is multiplied by
// his weight when the team gains and divided by it when it loses. A match of
// fewer than two teams, or with an empty team, changes nothing.
std::vector<std::vector<Rating>> rateMatch(const std::vector<RatedTeam> &teams, const RatingModel &model = {});
// The same, the players of `teams` updated where they stand: a season of
// many deals rates them without a copy.
void rateMatchInPlace(std::vector<RatedTeam> &teams, const RatingModel &model = {});

} // namespace velmora
