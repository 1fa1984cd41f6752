/*
 * Turns command-line options into one deal and prints how its score comes about. The loop reads
 * the options into three values, the deal, the rule set and the poignées of both sides, refusing a
 * malformed value at once. Checks that need several options wait until the loop has ended, so
 * options may come in any order. Then explainDeal does the scoring, and its lines are followed by
 * what the taker and the defence mark. Bad usage goes to err with status 2, and an explained deal
 * gives 0.
 */
#include "cli/commands.h"

#include "core/explanation.h"
#include "core/messages.h"
#include "core/rules.h"

#include <cstdint>
#include <optional>

namespace velmora::cli {
namespace {

const char kUsage[] =
    "usage: velmora-cli explain --points N --bouts N --contrat 1|2|4|6 [options]\n"
    "  --nombre N                        active seats, 3 to 7 (default 4)\n"
    "  --points N                        card points of the side named below\n"
    "  --points-defense                  the points are the defence's (default: the taker's)\n"
    "  --bouts N                         oudlers, 0 to 3\n"
    "  --bouts-defense                   the oudlers are the defence's (default: the taker's)\n"
    "  --contrat 1|2|4|6                 prise, garde, garde sans, garde contre le chien\n"
    "  --petit-au-bout preneur|defense   the side that brought the petit to the last trick\n"
    "  --poignee simple|double|triple    the poignée declared (repeated under --regles fft)\n"
    "  --chelem-annonce                  a chelem was announced\n"
    "  --chelem-realise                  a chelem was made\n"
    "  --regles classique|fft            the rule set (default classique)\n"
    "  --points N.5                      under --regles fft at 3 or 5 players, points with a half (40.5 or 40,5)\n"
    "  --poignee-defense simple|double|triple  a poignée shown by the defence (--regles fft, repeated)\n"
    "  --chelem-defense                  the defence made a chelem (--regles fft)\n"
    "  --misere SEAT:POINTS              a misère of 10 or 20 points declared by seat 1 to 7 (repeated)\n"
    "  --valeurs-poignees A,B,C          the poignées' values (default 20,30,40)\n";

// Reads a whole decimal number and gives nothing unless all of s is digits after an optional minus
// sign and the value lies from lo to hi, both included. Leading blanks, a plus sign and trailing
// text are refused, which std::stoll alone would let through.
std::optional<std::int32_t> parseInt(const std::string &s, std::int32_t lo, std::int32_t hi)
{
    // Eleven characters hold the longest 32-bit value, -2147483648, and always fit a long long, so
    // std::stoll below cannot throw for overflow.
    if (s.empty() || s.size() > 11)
        return std::nullopt;
    std::size_t i = s[0] == '-' ? 1 : 0;
    // A lone minus sign has no digits and would make std::stoll throw.
    if (i == s.size())
        return std::nullopt;
    for (std::size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9')
            return std::nullopt;
    }
    const long long v = std::stoll(s);
    if (v < lo || v > hi)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// "simple", "double", "triple": the kind's index.
std::optional<int> poigneeKind(const std::string &word)
{
    if (word == "simple")
        return 0;
    if (word == "double")
        return 1;
    if (word == "triple")
        return 2;
    return std::nullopt;
}

// Card points with a half: "40.5" or "40,5", 0 to 90; the whole part.
std::optional<std::int32_t> halfPoints(const std::string &s)
{
    // For "40.5" the size is 4: index 2 holds the separator, the last character is 5, and the
    // first two characters give 40. Three characters are the least, so ".5" is refused.
    if (s.size() < 3 || (s[s.size() - 2] != '.' && s[s.size() - 2] != ',') || s.back() != '5')
        return std::nullopt;
    // At most 90 here, since 90.5 is the last half below the 91 that whole points may reach.
    return parseInt(s.substr(0, s.size() - 2), 0, 90);
}

int usageError(std::ostream &err, const std::string &message)
{
    err << "velmora-cli explain: " << message << '\n' << kUsage;
    return 2;
}

}  // namespace

int runExplain(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    TCALCUL deal;
    // The two defence options only clear these flags, so they work before or after the numbers
    // they qualify.
    deal.POINTSPRENEUR = true;
    deal.BOUTSPRENEUR = true;
    int nombre = 4;
    // Zero is a valid number of points or oudlers, so separate flags record whether an option was
    // given.
    bool havePoints = false, haveBouts = false, haveContrat = false;
    Rules rules;
    DealPoignees poignees;
    int poigneeCount = 0;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &opt = args[i];
        // Steps i onto the value, so that the loop does not read it as an option. It takes
        // whatever comes next: "--points --bouts" makes "--bouts" the value, which then fails as a
        // number.
        auto value = [&](std::string &v) {
            if (i + 1 >= args.size())
                return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (opt == "--help" || opt == "-h") {
            out << kUsage;
            return 0;
        }
        // An option that takes a value must be listed here as well as in the chain below, or v
        // stays empty and its value is read as the next option.
        if (opt == "--nombre" || opt == "--points" || opt == "--bouts" || opt == "--contrat" ||
            opt == "--petit-au-bout" || opt == "--poignee" || opt == "--poignee-defense" || opt == "--regles" ||
            opt == "--misere" || opt == "--valeurs-poignees") {
            if (!value(v))
                return usageError(err, "option " + opt + " needs a value");
        }
        if (opt == "--nombre") {
            auto n = parseInt(v, 3, 7);
            if (!n)
                return usageError(err, "--nombre must be a whole number from 3 to 7, not \"" + v + "\"");
            nombre = *n;
        } else if (opt == "--points") {
            // The two readings exclude each other, as parseInt refuses a separator and halfPoints
            // requires one. "40" gives POINTS 40 without DEMI, "40,5" gives POINTS 40 with it.
            auto n = parseInt(v, 0, 91);
            const auto half = halfPoints(v);
            if (!n && !half)
                return usageError(err, "--points must be a whole number from 0 to 91, not \"" + v + "\"");
            deal.POINTS = n ? *n : *half;
            deal.DEMI = !n;
            havePoints = true;
        } else if (opt == "--points-defense") {
            deal.POINTSPRENEUR = false;
        } else if (opt == "--bouts") {
            auto n = parseInt(v, 0, 3);
            if (!n)
                return usageError(err, "--bouts must be a whole number from 0 to 3, not \"" + v + "\"");
            deal.NBBOUTS = *n;
            haveBouts = true;
        } else if (opt == "--bouts-defense") {
            deal.BOUTSPRENEUR = false;
        } else if (opt == "--contrat") {
            auto n = parseInt(v, 1, 6);
            if (!n || *n == 3 || *n == 5)
                return usageError(err, "--contrat must be 1, 2, 4 or 6, not \"" + v + "\"");
            deal.CONTRAT = *n;
            haveContrat = true;
        } else if (opt == "--petit-au-bout") {
            if (v != "preneur" && v != "defense")
                return usageError(err, "--petit-au-bout must be preneur or defense, not \"" + v + "\"");
            deal.PETITAUBOUT = true;
            deal.PETITAUBOUTPRENEUR = v == "preneur";
        } else if (opt == "--poignee" || opt == "--poignee-defense") {
            const auto kind = poigneeKind(v);
            if (!kind)
                return usageError(err, opt + " must be simple, double or triple, not \"" + v + "\"");
            // One of the three flags is set, for the latest poignée; the counts in poignees keep
            // every one, split by side.
            deal.SIMPLE = *kind == 0;
            deal.DOUBLE = *kind == 1;
            deal.TRIPLE = *kind == 2;
            auto &side = opt == "--poignee" ? poignees.attack : poignees.defence;
            if (++poigneeCount > kMostPoigneesPerSide)
                return usageError(err, "too many poignées");
            ++side[static_cast<std::size_t>(*kind)];
        } else if (opt == "--regles") {
            const auto set = ruleSetOf(v);
            if (!set)
                return usageError(err, "--regles must be classique or fft, not \"" + v + "\"");
            rules.set = *set;
        } else if (opt == "--chelem-defense") {
            deal.CHELEMDEFENSE = true;
        } else if (opt == "--misere") {
            // In "3:10" the seat is 3 and the points 10. Without a colon both stay empty, and a
            // second colon fails as part of the points.
            const std::size_t colon = v.find(':');
            const auto seat = colon == std::string::npos ? std::nullopt : parseInt(v.substr(0, colon), 1, 7);
            const auto points = colon == std::string::npos ? std::nullopt : parseInt(v.substr(colon + 1), 1, 1000);
            if (!seat || !points || !isMisereChoice(*points))
                return usageError(err, "--misere must be a seat from 1 to 7 and 10 or 20 points, such as 3:10, not \"" +
                                           v + "\"");
            deal.MISERES[static_cast<std::size_t>(*seat)] = *points;
            if (rules.misere == 0)
                rules.misere = *points;
        } else if (opt == "--valeurs-poignees") {
            const auto values = poigneeValuesOf(v);
            if (!values)
                return usageError(err, "--valeurs-poignees must be three rising whole numbers such as 20,30,40, not \"" +
                                           v + "\"");
            rules.poignees = *values;
        } else if (opt == "--chelem-annonce") {
            deal.ANNONCECHELEM = true;
        } else if (opt == "--chelem-realise") {
            deal.CHELEMOK = true;
        } else {
            return usageError(err, "unknown option \"" + opt + "\"");
        }
    }
    if (!havePoints)
        return usageError(err, "missing option --points");
    if (!haveBouts)
        return usageError(err, "missing option --bouts");
    if (!haveContrat)
        return usageError(err, "missing option --contrat");
    // Checked once the loop is over, since --regles and --nombre may come after --points.
    if (deal.DEMI && !rules.halfPoints(nombre))
        return usageError(err, "points with a half count only under --regles fft at 3 or 5 players");
    // Outside the federation's rules one poignée of the attack is all that is accepted, and the
    // flags set in the loop describe it; under them setPoignees takes the counts of both sides
    // into the deal.
    if (!rules.federation()) {
        const bool defence = poignees.defence != PoigneeCounts{};
        if (poigneeCount > 1 || defence)
            return usageError(err, "several poignées, or the defence's, count only under --regles fft");
        if (deal.CHELEMDEFENSE)
            return usageError(err, "--chelem-defense counts only under --regles fft");
    } else {
        setPoignees(deal, poignees);
    }

    const Explanation e = explainDeal(deal, nombre, rules);
    std::string text;
    for (const std::string &line : e.lines)
        text += line + '\n';
    text += tr(Msg::rslepreneurmarque) + ' ' + e.attackText + '\n';
    text += tr(Msg::rsladefensemarque) + ' ' + e.defenseText + '\n';
    out << text;
    return 0;
}

}  // namespace velmora::cli
