#include "season.h"

#include "scoring.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace velmora {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The lower-case form of one letter; every other character unchanged.
char32_t lowerLetter(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c < 0xc0)
        return c;
    // Latin-1: À to Þ but the multiplication sign.
    if (c <= 0xde)
        return c == 0xd7 ? c : c + 0x20;
    // Latin Extended-A: capitals and small letters in pairs, the pairs
    // starting on an even code point except between Ĺ and ň and after Ÿ.
    if ((c >= 0x100 && c <= 0x12f) || (c >= 0x132 && c <= 0x137) || (c >= 0x14a && c <= 0x177))
        return c % 2 == 0 ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e))
        return c % 2 == 1 ? c + 1 : c;
    if (c == 0x178)
        return 0xff;  // Ÿ
    // Greek.
    if (c == 0x386)
        return 0x3ac;
    if (c >= 0x388 && c <= 0x38a)
        return c + 0x25;
    if (c == 0x38c)
        return 0x3cc;
    if (c == 0x38e || c == 0x38f)
        return c + 0x3f;
    if (c >= 0x391 && c <= 0x3a9 && c != 0x3a2)
        return c + 0x20;
    if (c == 0x3c2)
        return 0x3c3;  // the final sigma folds to the sigma
    // Cyrillic.
    if (c >= 0x400 && c <= 0x40f)
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42f)
        return c + 0x20;
    return c;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        // Only letters below U+0800 are changed: longer sequences are copied
        // as they stand and never come here.
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

}  // namespace

std::string trimmedName(std::string_view name)
{
    std::size_t begin = 0;
    std::size_t end = name.size();
    while (begin < end && isBlank(name[begin]))
        ++begin;
    while (end > begin && isBlank(name[end - 1]))
        --end;
    return std::string(name.substr(begin, end - begin));
}

std::string foldedName(std::string_view name)
{
    const std::string trimmed = trimmedName(name);
    std::string out;
    out.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size();) {
        const auto b = static_cast<unsigned char>(trimmed[i]);
        if (b < 0x80) {
            out += static_cast<char>(lowerLetter(b));
            ++i;
            continue;
        }
        // Two-byte sequences hold every letter folded here; anything else,
        // valid or not, is copied byte for byte.
        if ((b & 0xe0) == 0xc0 && b >= 0xc2 && i + 1 < trimmed.size() &&
            (static_cast<unsigned char>(trimmed[i + 1]) & 0xc0) == 0x80) {
            const char32_t c = (char32_t{b & 0x1fu} << 6) | (static_cast<unsigned char>(trimmed[i + 1]) & 0x3fu);
            appendUtf8(out, lowerLetter(c));
            i += 2;
            continue;
        }
        out += trimmed[i];
        ++i;
    }
    return out;
}

std::int64_t dayOf(double quand)
{
    if (!std::isfinite(quand))
        return 0;
    return static_cast<std::int64_t>(std::floor(std::clamp(quand, -1e15, 1e15)));
}

SeasonGame seasonGameOf(const Game &game, std::string source)
{
    SeasonGame g;
    g.source = std::move(source);
    std::vector<int> seatOf;
    const int seats = game.seatsInUse();
    for (int n = 1; n <= seats; ++n) {
        const TJOUEUR &j = game.JOUEUR[static_cast<std::size_t>(n)];
        if (isBlankName(j.NOMS))
            continue;
        std::string name = trimmedName(j.NOMS);
        SeasonSeat s;
        s.name = std::move(name);
        s.total = j.TOTAL;
        g.seats.push_back(std::move(s));
        seatOf.push_back(n);
    }
    g.namedSeats = static_cast<int>(g.seats.size());

    for (std::size_t k = 1; k < game.LESPARTIES.size(); ++k) {
        const TCALCUL &d = game.LESPARTIES[k];
        if (!d.VISIBLE)
            continue;
        if (!g.hasLiveDeal) {
            g.hasLiveDeal = true;
            g.firstDeal = d.QUAND;
        }
        const bool won = CALCULSCORE(d, game.NOMBRE, game.REGLES).L > 0;
        for (std::size_t i = 0; i < g.seats.size(); ++i) {
            const int n = seatOf[i];
            SeasonSeat &s = g.seats[i];
            if (!sitsOut(d, n, game.MORTS))
                ++s.deals;
            if (d.PRENEUR == n) {
                ++s.taken;
                if (won)
                    ++s.takenWon;
            } else if (d.APPELE == n) {
                ++s.called;
            }
        }
    }
    return g;
}

bool SeasonFilter::accepts(const SeasonGame &game) const
{
    if (seats != 0 && game.namedSeats != seats)
        return false;
    const std::int64_t day = dayOf(game.firstDeal);
    if (fromDay && day < *fromDay)
        return false;
    if (toDay && day > *toDay)
        return false;
    return true;
}

std::string meanPerDealText(std::int64_t total, std::int64_t deals)
{
    if (deals <= 0)
        return {};
    // Tenths, rounded half away from zero, in whole numbers.
    const std::int64_t scaled = total * 10;
    std::int64_t tenths = scaled / deals;
    const std::int64_t rest = scaled % deals;
    if (std::llabs(rest) * 2 >= deals)
        tenths += scaled < 0 ? -1 : 1;
    const std::int64_t whole = std::llabs(tenths) / 10;
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(whole) + '.' + std::to_string(std::llabs(tenths) % 10);
    return text;
}

std::optional<std::int32_t> takenWonPercent(std::int64_t taken, std::int64_t takenWon)
{
    if (taken <= 0)
        return std::nullopt;
    return static_cast<std::int32_t>(takenWon * 100 / taken);
}

SeasonTally::SeasonTally(SeasonFilter filter, bool keepGames) : filter_(filter), keepGames_(keepGames) {}

bool SeasonTally::add(const SeasonGame &game)
{
    if (!game.hasLiveDeal || game.seats.empty() || !filter_.accepts(game))
        return false;
    ++games_;
    std::int32_t best = game.seats.front().total;
    for (const SeasonSeat &s : game.seats)
        best = std::max(best, s.total);

    GamePoints points;
    if (keepGames_) {
        points.when = game.firstDeal;
        points.source = game.source;
    }
    // One name twice at a table is one player: the game counts once for
    // him, with the sums of both seats, and is his win when either seat won.
    std::vector<std::string> winners;
    for (const SeasonSeat &s : game.seats) {
        if (s.total == best)
            winners.push_back(foldedName(s.name));
    }
    std::vector<std::string> seen;
    for (const SeasonSeat &s : game.seats) {
        std::string key = foldedName(s.name);
        Sums &p = players_[key];
        const bool again = std::find(seen.begin(), seen.end(), key) != seen.end();
        if (!again) {
            ++p.games;
            if (std::find(winners.begin(), winners.end(), key) != winners.end())
                ++p.wins;
            seen.push_back(key);
        }
        p.deals += s.deals;
        p.total += s.total;
        p.taken += s.taken;
        p.takenWon += s.takenWon;
        p.called += s.called;
        Spelling &spelling = p.spellings[s.name];
        ++spelling.count;
        if (spelling.count == 1 || std::tie(game.firstDeal, game.source) > std::tie(spelling.lastSeen, spelling.lastSource)) {
            spelling.lastSeen = game.firstDeal;
            spelling.lastSource = game.source;
        }
        if (keepGames_)
            points.totals.emplace_back(std::move(key), s.total);
    }
    if (keepGames_)
        points_.push_back(std::move(points));
    return true;
}

std::vector<SeasonRow> SeasonTally::rows() const
{
    std::vector<SeasonRow> rows;
    rows.reserve(players_.size());
    for (const auto &[key, p] : players_) {
        SeasonRow r;
        r.key = key;
        const Spelling *shown = nullptr;
        for (const auto &[name, s] : p.spellings) {
            if (!shown || s.count > shown->count ||
                (s.count == shown->count &&
                 std::tie(s.lastSeen, s.lastSource) > std::tie(shown->lastSeen, shown->lastSource))) {
                shown = &s;
                r.name = name;
            }
        }
        static_cast<SeasonSums &>(r) = p;
        rows.push_back(std::move(r));
    }
    std::sort(rows.begin(), rows.end(), [](const SeasonRow &a, const SeasonRow &b) {
        return a.total != b.total ? a.total > b.total : a.key < b.key;
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = i > 0 && rows[i].total == rows[i - 1].total ? rows[i - 1].rank : static_cast<int>(i) + 1;
    return rows;
}

std::vector<std::vector<std::int64_t>> SeasonTally::curves(const std::vector<std::string> &keys) const
{
    std::vector<const GamePoints *> order;
    order.reserve(points_.size());
    for (const GamePoints &g : points_)
        order.push_back(&g);
    std::sort(order.begin(), order.end(), [](const GamePoints *a, const GamePoints *b) {
        return std::tie(a->when, a->source) < std::tie(b->when, b->source);
    });
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < keys.size(); ++i)
        index.emplace(keys[i], i);
    std::vector<std::vector<std::int64_t>> curves(keys.size());
    std::vector<std::int64_t> running(keys.size(), 0);
    for (const GamePoints *g : order) {
        for (const auto &[key, total] : g->totals) {
            const auto at = index.find(key);
            if (at != index.end())
                running[at->second] += total;
        }
        for (std::size_t i = 0; i < keys.size(); ++i)
            curves[i].push_back(running[i]);
    }
    return curves;
}

}  // namespace velmora
