/*
 * Tells a deal's score as lines of catalogue text. One call to CALCULSCORE supplies nearly every
 * figure, and the lines are pushed in the order they are read, with numbers and names put into the
 * texts by fill. The deal itself is consulted again only for what the score does not name, such as
 * the contract, the poignées and each seat's misère.
 */
#include "explanation.h"

#include "messages.h"

namespace velmora {
namespace {

std::string num(std::int64_t v) { return std::to_string(v); }
// Used where the wording already says loss or payment. The value is widened to 64 bits before the
// negation, so even the lowest 32-bit number has a positive counterpart.
std::string absNum(std::int64_t v) { return std::to_string(v < 0 ? -v : v); }

// Three oudlers share the last text with any count outside 0 to 2.
const std::string &neededText(std::int32_t b)
{
    switch (b) {
    case 0: return tr(Msg::rs56points);
    case 1: return tr(Msg::rs51points);
    case 2: return tr(Msg::rs41points);
    default: return tr(Msg::rs36points);
    }
}

const std::string &contractText(std::int32_t contrat)
{
    switch (contrat) {
    case 2: return tr(Msg::rspourunegarde);
    case 4: return tr(Msg::rspourunegarde2);
    case 6: return tr(Msg::rspourunegarde3);
    default: return tr(Msg::rspouruneprise);
    }
}

// The poignées as the line tells them: "20 + 30 = 50", or "20" alone; the
// attack's first, each side's by kind.
std::string poigneesText(const TCALCUL &deal, const Rules &rules, std::int64_t total)
{
    std::vector<std::string> values;
    if (rules.federation()) {
        const DealPoignees p = poigneesOf(deal);
        for (const PoigneeCounts *side : {&p.attack, &p.defence}) {
            for (int k = 0; k < kPoigneeKinds; ++k) {
                // A kind shown twice is listed twice, so that the terms add up to the total, which
                // is passed in and not summed here.
                for (int n = 0; n < (*side)[static_cast<std::size_t>(k)]; ++n)
                    values.push_back(num(poigneeValue(rules, k)));
            }
        }
    } else {
        values.push_back(num(total));
    }
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i > 0 ? " + " : "") + values[i];
    if (values.size() > 1)
        text += " = " + num(total);
    return text;
}

std::string seatName(const SeatNames &names, int seat)
{
    const std::string &name = names[static_cast<std::size_t>(seat)];
    return isBlankName(name) ? fill(tr(Msg::rsjoueurnumero), {num(seat)}) : name;
}

}  // namespace

std::string signedText(std::int64_t v) { return v > 0 ? "+" + num(v) : num(v); }

Explanation explainDeal(const TCALCUL &deal, int nombre) { return explainDeal(deal, nombre, Rules{}); }

Explanation explainDeal(const TCALCUL &deal, int nombre, const Rules &rules, const SeatNames &names)
{
    Explanation e;
    const DealScore s = CALCULSCORE(deal, nombre, rules);
    e.score = s;
    auto &out = e.lines;

    out.push_back(tr(Msg::rsdtailduscore));
    out.push_back(" ");
    out.push_back(fill(tr(Msg::rslepreneurava), {num(s.B)}) + neededText(s.B));
    // halfPoints counts in halves, so the integer division drops the odd one: 81 gives 40, and the
    // half is told by the text around it. The next line then gives P, the points the score goes on
    // with.
    if (s.half) {
        out.push_back(fill(tr(Msg::rsenfaitilfait), {fill(tr(Msg::rsetdemi), {num(s.halfPoints / 2)})}));
        out.push_back(fill(tr(Msg::rsdemipoint), {num(s.P)}));
    } else {
        out.push_back(fill(tr(Msg::rsenfaitilfait), {num(s.P)}));
    }
    out.push_back("  ");
    if (s.M < 0)
        out.push_back(fill(tr(Msg::rsilperddoncde), {absNum(s.M)}));
    else
        out.push_back(fill(tr(Msg::rsilgagnedoncd), {num(s.M)}));
    out.push_back(tr(Msg::rsonyajoutelef));
    out.push_back("  ");
    if (deal.PETITAUBOUT)
        out.push_back(fill(tr(Msg::rslepetitaubou), {"\"", "\""}));
    out.push_back(fill(tr(Msg::rscelaamnenotr), {num(s.L1)}));
    out.push_back(contractText(deal.CONTRAT));
    out.push_back(fill(tr(Msg::rscequiamneunt), {num(s.L2)}));
    // These fixed texts name their own amounts, so they fit only the default poignée values; with
    // other values or the federation's rules the amounts are written from the rules and Q.
    if (!rules.federation() && rules.poignees == kDefaultPoigneeValues) {
        // The buttons exclude each other, so at most one of these is pressed.
        if (deal.SIMPLE)
            out.push_back(tr(Msg::rsonajoute20po));
        if (deal.DOUBLE)
            out.push_back(tr(Msg::rsonajoute30po));
        if (deal.TRIPLE)
            out.push_back(tr(Msg::rsonajoute40po));
    } else if (s.Q > 0) {
        out.push_back(fill(tr(Msg::rspoignees), {poigneesText(deal, rules, s.Q)}));
    }
    if (s.chelem > 0)
        out.push_back(tr(Msg::rssansoublierl));
    if (s.defenceChelem != 0)
        out.push_back(tr(Msg::rschelemdefense));
    if (s.L < 0)
        out.push_back(fill(tr(Msg::rslepreneurpay), {absNum(s.L)}));
    else
        out.push_back(fill(tr(Msg::rschaquedfense), {num(s.L)}));
    if (nombre == 5)
        out.push_back(tr(Msg::rslappelprend1));
    // The loop covers every seat and not just `nombre`, because dead seats shift players beyond
    // it: with four active and one dead, seat 5 may be playing.
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
        if (const std::int32_t points = miserePoints(deal, seat, rules))
            out.push_back(fill(tr(Msg::rsmisere), {seatName(names, seat), num(points)}));
    }

    e.attackText = signedText(s.attack);
    e.defenseText = signedText(s.defense);
    // Both colours follow the sign of L, so the two sides always differ; at L = 0 the attack is
    // blue.
    e.attackColor = s.L < 0 ? kRed : kBlue;
    e.defenseColor = s.L < 0 ? kBlue : kRed;
    return e;
}

}  // namespace velmora
