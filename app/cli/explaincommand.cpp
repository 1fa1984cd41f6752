#include "cli/commands.h"

#include "core/explanation.h"
#include "core/messages.h"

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
    "  --poignee simple|double|triple    the poignée declared\n"
    "  --chelem-annonce                  a chelem was announced\n"
    "  --chelem-realise                  a chelem was made\n";

std::optional<std::int32_t> parseInt(const std::string &s, std::int32_t lo, std::int32_t hi)
{
    if (s.empty() || s.size() > 11)
        return std::nullopt;
    std::size_t i = s[0] == '-' ? 1 : 0;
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

int usageError(std::ostream &err, const std::string &message)
{
    err << "velmora-cli explain: " << message << '\n' << kUsage;
    return 2;
}

}  // namespace

int runExplain(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    TCALCUL deal;
    deal.POINTSPRENEUR = true;
    deal.BOUTSPRENEUR = true;
    int nombre = 4;
    bool havePoints = false, haveBouts = false, haveContrat = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &opt = args[i];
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
        if (opt == "--nombre" || opt == "--points" || opt == "--bouts" || opt == "--contrat" ||
            opt == "--petit-au-bout" || opt == "--poignee") {
            if (!value(v))
                return usageError(err, "option " + opt + " needs a value");
        }
        if (opt == "--nombre") {
            auto n = parseInt(v, 3, 7);
            if (!n)
                return usageError(err, "--nombre must be a whole number from 3 to 7, not \"" + v + "\"");
            nombre = *n;
        } else if (opt == "--points") {
            auto n = parseInt(v, 0, 91);
            if (!n)
                return usageError(err, "--points must be a whole number from 0 to 91, not \"" + v + "\"");
            deal.POINTS = *n;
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
        } else if (opt == "--poignee") {
            if (v != "simple" && v != "double" && v != "triple")
                return usageError(err, "--poignee must be simple, double or triple, not \"" + v + "\"");
            deal.SIMPLE = v == "simple";
            deal.DOUBLE = v == "double";
            deal.TRIPLE = v == "triple";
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

    const Explanation e = explainDeal(deal, nombre);
    std::string text;
    for (const std::string &line : e.lines)
        text += line + '\n';
    text += tr(Msg::rslepreneurmarque) + ' ' + e.attackText + '\n';
    text += tr(Msg::rsladefensemarque) + ' ' + e.defenseText + '\n';
    out << text;
    return 0;
}

}  // namespace velmora::cli
