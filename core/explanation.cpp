#include "explanation.h"

#include "messages.h"

namespace velmora {
namespace {

std::string num(std::int64_t v) { return std::to_string(v); }
std::string absNum(std::int64_t v) { return std::to_string(v < 0 ? -v : v); }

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

}  // namespace

std::string signedText(std::int64_t v) { return v > 0 ? "+" + num(v) : num(v); }

Explanation explainDeal(const TCALCUL &deal, int nombre)
{
    Explanation e;
    const DealScore s = CALCULSCORE(deal, nombre);
    e.score = s;
    auto &out = e.lines;

    out.push_back(tr(Msg::rsdtailduscore));
    out.push_back(" ");
    out.push_back(fill(tr(Msg::rslepreneurava), {num(s.B)}) + neededText(s.B));
    out.push_back(fill(tr(Msg::rsenfaitilfait), {num(s.P)}));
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
    // The buttons exclude each other, so at most one of these is pressed.
    if (deal.SIMPLE)
        out.push_back(tr(Msg::rsonajoute20po));
    if (deal.DOUBLE)
        out.push_back(tr(Msg::rsonajoute30po));
    if (deal.TRIPLE)
        out.push_back(tr(Msg::rsonajoute40po));
    if (s.chelem > 0)
        out.push_back(tr(Msg::rssansoublierl));
    if (s.L < 0)
        out.push_back(fill(tr(Msg::rslepreneurpay), {absNum(s.L)}));
    else
        out.push_back(fill(tr(Msg::rschaquedfense), {num(s.L)}));
    if (nombre == 5)
        out.push_back(tr(Msg::rslappelprend1));

    e.attackText = signedText(s.attack);
    e.defenseText = signedText(s.defense);
    e.attackColor = s.L < 0 ? kRed : kBlue;
    e.defenseColor = s.L < 0 ? kBlue : kRed;
    return e;
}

}  // namespace velmora
