/*
 * Builds a JSON document from a scoreboard by appending bytes to one buffer, front to back, with
 * no tree in between. stateJson writes the keys and brackets itself and hands numbers, seats, seat
 * lists and names to the helpers. Seat numbers below 1 mean no seat: a single one becomes null,
 * and one in a list is dropped. Commas are written before an item rather than after it, so no list
 * ends with one.
 */
#include "livestate.h"

#include <QString>

#include <charconv>
#include <vector>

namespace velmora::live {
namespace {

void appendNumber(QByteArray &out, std::int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars has room and its
    // error code needs no look. It writes no final zero, hence the explicit length.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end - buffer);
}

void appendSeat(QByteArray &out, int seat)
{
    if (seat >= 1)
        appendNumber(out, seat);
    else
        out.append("null");
}

template <typename Seats> void appendSeatList(QByteArray &out, const Seats &seats)
{
    out.append('[');
    bool first = true;
    for (int seat : seats) {
        // The comma depends on what was written, not on the position: {0, 3} gives [3].
        if (seat < 1)
            continue;
        if (!first)
            out.append(',');
        appendNumber(out, seat);
        first = false;
    }
    out.append(']');
}

} // namespace

void appendJsonString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    // Runs of plain characters go out whole, pairs of surrogates with them.
    qsizetype run = 0;
    // Writes the plain characters from `run` up to `end`; nothing when two escaped characters
    // touch.
    const auto flush = [&](qsizetype end) {
        if (end > run)
            out.append(QStringView(text).mid(run, end - run).toUtf8());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        const bool quoted = u == '"' || u == '\\';
        if (!quoted && u >= 0x20 && u != '<' && u != '>' && u != '&' && u != 0x2028 && u != 0x2029)
            continue;
        flush(i);
        run = i + 1;
        if (quoted) {
            out.append('\\');
            out.append(static_cast<char>(u));
            continue;
        }
        out.append("\\u");
        for (int shift = 12; shift >= 0; shift -= 4)
            out.append(hex[(u >> shift) & 0xf]);
    }
    flush(text.size());
    out.append('"');
}

void appendJsonString(QByteArray &out, std::string_view text)
{
    bool plain = true;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        // The two line separators begin with a byte above 0x7f in UTF-8, so this test sends them
        // to the escaping overload too.
        if (b < 0x20 || b >= 0x80 || ch == '"' || ch == '\\' || ch == '<' || ch == '>' || ch == '&') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out.append('"');
        out.append(text.data(), static_cast<qsizetype>(text.size()));
        out.append('"');
        return;
    }
    // Bytes that are not UTF-8 come out as the replacement character.
    appendJsonString(out, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QByteArray stateJson(const Scoreboard &board)
{
    QByteArray out;
    // An estimate to spare reallocations, not a limit: 10 deals at 5 seats reserve 256 + 10 * (48
    // + 60) = 1336 bytes.
    out.reserve(256 + static_cast<qsizetype>(board.deals.size()) * (48 + 12 * board.seats));
    out.append("{\"noms\":[");
    for (std::size_t i = 0; i < board.names.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendJsonString(out, std::string_view(board.names[i]));
    }
    out.append("],\"totaux\":[");
    for (std::size_t i = 0; i < board.totals.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendNumber(out, board.totals[i]);
    }
    out.append("],\"donneur\":");
    appendSeat(out, board.dealer);
    out.append(",\"morts\":");
    appendSeatList(out, std::array<int, 2>{board.out.first, board.out.second});
    out.append(",\"donnes\":[");
    bool firstDeal = true;
    for (const ScoreboardDeal &deal : board.deals) {
        if (!firstDeal)
            out.append(',');
        firstDeal = false;
        out.append("{\"numero\":");
        appendNumber(out, deal.number);
        if (deal.cancelled) {
            // The object is closed here, because the rest of the loop is skipped.
            out.append(",\"annulee\":true}");
            continue;
        }
        out.append(",\"preneur\":");
        appendSeat(out, deal.taker);
        out.append(",\"contrat\":");
        appendNumber(out, deal.contract);
        out.append(",\"totaux\":[");
        std::vector<int> satOut;
        // `running` and `sitsOut` are indexed by the seat number itself, from 1. With 5 seats of
        // which 4 are scored, the list holds four numbers and then null.
        for (int seat = 1; seat <= board.seats; ++seat) {
            if (seat > 1)
                out.append(',');
            if (seat <= board.scoredSeats)
                appendNumber(out, deal.running[static_cast<std::size_t>(seat)]);
            else
                out.append("null");
            if (deal.sitsOut[static_cast<std::size_t>(seat)])
                satOut.push_back(seat);
        }
        out.append("],\"morts\":");
        appendSeatList(out, satOut);
        out.append('}');
    }
    out.append("]}");
    return out;
}

} // namespace velmora::live
