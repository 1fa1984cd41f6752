#include "scoresheet.h"

#include "scoring.h"

#include <algorithm>

namespace velmora {

void ColumnSums::add(const SheetLine &line)
{
    for (std::size_t n = 1; n <= kMaxSeats; ++n) {
        plus[n] += line.plus[n];
        minus[n] += line.minus[n];
    }
}

bool ScoreSheet::anyDealer() const
{
    return std::any_of(lines.begin(), lines.end(), [](const SheetLine &l) { return !l.cancelled && l.dealer != 0; });
}

bool ScoreSheet::anyPartner() const
{
    return std::any_of(lines.begin(), lines.end(), [](const SheetLine &l) { return !l.cancelled && l.partner != 0; });
}

ScoreSheet scoreSheet(const Game &game)
{
    ScoreSheet sheet;
    sheet.seats = game.seatsInUse();
    for (int n = 1; n <= sheet.seats; ++n)
        sheet.names.push_back(game.JOUEUR[static_cast<std::size_t>(n)].NOMS);

    SeatSums running{};
    const std::size_t count = game.LESPARTIES.empty() ? 0 : game.LESPARTIES.size() - 1;
    sheet.lines.reserve(count);
    for (std::size_t k = 1; k <= count; ++k) {
        const TCALCUL &deal = game.LESPARTIES[k];
        SheetLine line;
        line.number = static_cast<std::int32_t>(k);
        line.cancelled = !deal.VISIBLE;
        line.when = deal.QUAND;
        line.dealer = deal.DONNEUR;
        if (!line.cancelled) {
            const DealScore s = CALCULSCORE(deal, game.NOMBRE, game.REGLES);
            line.taker = deal.PRENEUR;
            line.partner = game.NOMBRE == 5 ? deal.APPELE : 0;
            line.contract = deal.CONTRAT;
            line.points = s.P;
            line.oudlers = s.B;
            const DealShares shares = dealShares(deal, s.L, game.NOMBRE, game.MORTS, game.REGLES);
            for (int n = 1; n <= sheet.seats; ++n) {
                const auto i = static_cast<std::size_t>(n);
                line.sitsOut[i] = sitsOut(deal, n, game.MORTS);
                if (shares[i] > 0)
                    line.plus[i] = shares[i];
                else
                    line.minus[i] = -shares[i];
                running[i] += shares[i];
            }
            sheet.total.add(line);
            if (sheet.liveDeals == 0)
                sheet.firstLive = line.when;
            sheet.lastLive = line.when;
            ++sheet.liveDeals;
        }
        line.running = running;
        sheet.lines.push_back(line);
    }

    for (int n = 1; n <= sheet.seats; ++n) {
        const auto i = static_cast<std::size_t>(n);
        sheet.bilan[i] = sheet.total.balance(n);
        sheet.control += sheet.bilan[i];
        sheet.ranking.push_back({n, 0, sheet.bilan[i]});
    }
    std::stable_sort(sheet.ranking.begin(), sheet.ranking.end(),
                     [](const RankedSeat &a, const RankedSeat &b) { return a.bilan > b.bilan; });
    for (std::size_t r = 0; r < sheet.ranking.size(); ++r) {
        const bool tied = r > 0 && sheet.ranking[r].bilan == sheet.ranking[r - 1].bilan;
        sheet.ranking[r].place = tied ? sheet.ranking[r - 1].place : static_cast<int>(r) + 1;
    }
    return sheet;
}

}  // namespace velmora
