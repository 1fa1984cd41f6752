/*
 * Settles a deal's date-time from its two saved texts, the ISO one first, and gives it back as
 * text for display.
 */
#include "dealmoment.h"

#include "storage/datetimetext.h"

namespace velmora {

void readDealMoment(TCALCUL &deal, QByteArrayView iso, QByteArrayView regional, const DateTimeText &dates)
{
    // Cleared before either text is tried, since dealMomentText prefers it to QUAND: a deal filled
    // again would keep showing its old text.
    deal.QUANDTEXTE.clear();
    if (const std::optional<double> quand = parseIsoDateTime(iso)) {
        deal.QUAND = *quand;
        return;
    }
    const std::optional<double> quand = dates.parseAnyRegion(regional);
    deal.QUAND = quand.value_or(0.0);
    if (!quand)
        deal.QUANDTEXTE.assign(regional.data(), static_cast<std::size_t>(regional.size()));
}

QString dealMomentText(const TCALCUL &deal, const DateTimeText &dates)
{
    if (!deal.QUANDTEXTE.empty())
        return QString::fromUtf8(deal.QUANDTEXTE.data(), static_cast<qsizetype>(deal.QUANDTEXTE.size()));
    return dates.format(deal.QUAND);
}

} // namespace velmora
