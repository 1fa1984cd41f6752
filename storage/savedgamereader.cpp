#include "savedgamereader.h"

#include "core/dealerrotation.h"
#include "storage/datetimetext.h"
#include "storage/dealmoment.h"
#include "storage/gamecheck.h"
#include "storage/inidocument.h"
#include "storage/inisyntax.h"
#include "storage/rulesfields.h"
#include "storage/savedgamefields.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velmora {
namespace {

#define VELMORA_ENUM(name, key, form, field) name,
enum DealKey { VELMORA_DEAL_KEYS(VELMORA_ENUM) DealKeyCount };
#undef VELMORA_ENUM
// One bit per key of a deal, those the rules add included.
static_assert(DealKeyCount + fields::DealExtraCount <= 32);

#define VELMORA_NAME(name, key, form, field) QByteArrayView(key),
constexpr QByteArrayView kDealKeyNames[DealKeyCount] = {VELMORA_DEAL_KEYS(VELMORA_NAME)};
#undef VELMORA_NAME

using fields::FlagForm;
using fields::IsoWhenForm;
using fields::NumberForm;
using fields::SeatForm;
using fields::WhenForm;
using MomentTexts = SavedGameReader::MomentTexts;

// A value read the general way (stripped, any text), as the document reads it.
void readValue(QByteArrayView v, bool &field, FlagForm, MomentTexts &) { field = ini::flagValue(v, field); }
void readValue(QByteArrayView v, std::int32_t &field, NumberForm, MomentTexts &) { ini::parseInteger(v, field); }
void readValue(QByteArrayView v, std::int32_t &field, SeatForm, MomentTexts &)
{
    if (std::int32_t n = 0; ini::parseInteger(v, n))
        field = fields::seatOrNobody(n);
}
// The date-time's texts are read together once the deal ends.
void readValue(QByteArrayView v, double &, WhenForm, MomentTexts &texts)
{
    texts.regional.assign(v.data(), static_cast<std::size_t>(v.size()));
}
void readValue(QByteArrayView v, double &, IsoWhenForm, MomentTexts &texts)
{
    texts.iso.assign(v.data(), static_cast<std::size_t>(v.size()));
}

// Reading a line as the program writes it ("key=value" and CR LF), the key's
// length known when compiling: a few word compares and no call. Each gives
// the text after the line, or nothing when the line is written otherwise (it
// is then read the general way). The text holds room for the longest key, a
// sign, nine digits and the line end past `at`; the field is set only when
// `first`.
template <std::size_t N>
Q_ALWAYS_INLINE bool keyAt(const char *at, const char (&key)[N])
{
    return std::memcmp(at, key, N - 1) == 0;
}

Q_ALWAYS_INLINE const char *afterLineEnd(const char *at)
{
    if (at[0] == '\r')
        return at + (at[1] == '\n' ? 2 : 1);
    return at[0] == '\n' ? at + 1 : nullptr;
}

// A value of one to nine digits after a minus sign maybe, then the line end.
Q_ALWAYS_INLINE const char *numberValue(const char *at, std::int32_t &n)
{
    const bool negative = *at == '-';
    const char *digits = at + (negative ? 1 : 0);
    const char *end = digits;
    std::int32_t v = 0;
    for (unsigned digit; (digit = static_cast<unsigned char>(*end) - unsigned{'0'}) <= 9 && end - digits < 9; ++end)
        v = v * 10 + static_cast<std::int32_t>(digit);
    if (end == digits)
        return nullptr;
    n = negative ? -v : v;
    return afterLineEnd(end);
}

template <std::size_t N>
Q_ALWAYS_INLINE const char *writtenLine(const char *at, const char *, const char (&key)[N], std::int32_t &field,
                                        NumberForm, bool first, MomentTexts &)
{
    if (!keyAt(at, key))
        return nullptr;
    std::int32_t n = 0;
    const char *next = numberValue(at + N - 1, n);
    if (next && first)
        field = n;
    return next;
}

// A seat: a number, 0 for nobody when it is no seat.
template <std::size_t N>
Q_ALWAYS_INLINE const char *writtenLine(const char *at, const char *end, const char (&key)[N], std::int32_t &field,
                                        SeatForm, bool first, MomentTexts &texts)
{
    const char *next = writtenLine(at, end, key, field, NumberForm{}, first, texts);
    if (next && first)
        field = fields::seatOrNobody(field);
    return next;
}

// A flag as written: one digit.
template <std::size_t N>
Q_ALWAYS_INLINE const char *writtenLine(const char *at, const char *, const char (&key)[N], bool &field, FlagForm,
                                        bool first, MomentTexts &)
{
    if (!keyAt(at, key))
        return nullptr;
    const char v = at[N - 1];
    if (v < '0' || v > '9')
        return nullptr;
    const char *next = afterLineEnd(at + N);
    if (next && first)
        field = v == '1';
    return next;
}

// A date-time, regional or ISO 8601: the whole line up to its end, which
// must lie before `end`.
template <std::size_t N, typename Form>
const char *writtenLine(const char *at, const char *end, const char (&key)[N], double &field, Form, bool first,
                        MomentTexts &texts)
{
    if (!keyAt(at, key))
        return nullptr;
    const char *value = at + N - 1;
    const auto stop = static_cast<qint32>(ini::lineEnd(value, 0, static_cast<qint32>(end - value)));
    if (value + stop == end)
        return nullptr;
    if (first)
        readValue(ini::trimmed(QByteArrayView(value, stop)), field, Form{}, texts);
    return value + stop + 1;
}

// Room past a line's start for the longest key, a sign, nine digits and
// the line end: no bound to check byte by byte.
constexpr qint32 kWrittenLineRoom = qint32{sizeof "petitauboutpreneur="} + 12;

// The keys of the general section besides the names "1" to "7".
enum GeneralKey { Morts = kMaxSeats + 1, Nombre, Parties, NextDealer, CheckMarker, RulesSet, MisereKey, PoigneesKey };

// A deal section the count takes in but the text does not hold reads as one
// without keys.
TCALCUL missingDeal(std::int32_t number)
{
    TCALCUL d = fields::defaultDeal();
    d.NUMERO = number;
    return d;
}

// The bytes of text per deal below which no written game goes: room for the
// deals of a file is made from its size.
constexpr qint64 kLeastBytesPerDeal = 128;

}  // namespace

SavedGameReader::SavedGameReader(const DateTimeText &dates, qint64 sizeHint)
    : m_dates(dates), m_present(static_cast<std::size_t>(kMaxDeals) + 1, false)
{
    if (sizeHint > 0)
        m_deals.reserve(static_cast<std::size_t>(std::min<qint64>(kMaxDeals + 1, sizeHint / kLeastBytesPerDeal + 2)));
}

void SavedGameReader::feed(QByteArrayView bytes)
{
    if (!m_started) {
        // The first three bytes tell whether a byte-order mark leads.
        const qsizetype head = std::min<qsizetype>(3 - m_pending.size(), bytes.size());
        m_pending.append(bytes.first(head));
        bytes = bytes.sliced(head);
        if (m_pending.size() < 3)
            return;
        start();
    }
    if (m_utf16) {
        m_pending.append(bytes);
        return;
    }
    const qint64 room = IniDocument::kMaxBytes - m_fed;
    if (bytes.size() > room)
        bytes = bytes.first(room);
    m_fed += bytes.size();
    feedLines(bytes);
}

void SavedGameReader::start()
{
    m_started = true;
    const QByteArray head = std::exchange(m_pending, QByteArray());
    if (ini::startsWithUtf16Bom(head)) {
        // Turned into UTF-8 once the whole text is there.
        m_utf16 = true;
        m_pending = head;
        return;
    }
    m_fed = head.size();
    feedLines(ini::startsWithUtf8Bom(head) ? QByteArrayView() : QByteArrayView(head));
}

qint32 SavedGameReader::writtenDealLines(const char *data, qint32 pos, qint32 size)
{
    // The reader's state in locals while the lines are read: stores into the
    // record cannot then be taken for changes of it.
    int which = m_nextKey;
    std::uint32_t seen = m_dealSeen;
    TCALCUL &d = m_deal;
    const char *at = data + pos;
    const char *const end = data + size;
    // One step per key in the order written, each taken when its key is the
    // one expected: a deal written by the program goes through them all
    // without a jump back. Blanks, control characters and line ends before
    // a line are skipped as stripping and empty lines are; only the first
    // key of a name counts.
#define VELMORA_STEP(name, key, form, field)                                                     \
    if (which == name) {                                                                         \
        while (at < end && ini::isBlankOrControl(*at))                                           \
            ++at;                                                                                \
        if (end - at <= kWrittenLineRoom)                                                        \
            goto done;                                                                           \
        const char *next = writtenLine(at, end, key "=", d.field, form{}, (seen & (1u << name)) == 0, m_moment); \
        if (!next)                                                                               \
            goto done;                                                                           \
        seen |= 1u << name;                                                                      \
        ++which;                                                                                 \
        at = next;                                                                               \
    }
    VELMORA_DEAL_KEYS(VELMORA_STEP)
#undef VELMORA_STEP
    while (at < end && ini::isBlankOrControl(*at))
        ++at;
done:
    m_nextKey = which;
    m_dealSeen = seen;
    return static_cast<qint32>(at - data);
}

Q_ALWAYS_INLINE qint32 SavedGameReader::writtenDealHeader(const char *data, qint32 pos, qint32 size)
{
    // "[", one to ten digits without a leading zero, "]" and the line end.
    if (size - pos <= 13)
        return -1;
    const char *first = data + pos + 1;
    const char *at = first;
    std::int64_t n = 0;
    for (unsigned digit; (digit = static_cast<unsigned char>(*at) - unsigned{'0'}) <= 9 && at - first < 10; ++at)
        n = n * 10 + digit;
    if (at == first || *first == '0' || at[0] != ']' || (at[1] != '\r' && at[1] != '\n'))
        return -1;
    dealHeader(n);
    return static_cast<qint32>(at + 1 - data) + (at[1] == '\r' && at[2] == '\n' ? 2 : 1);
}

void SavedGameReader::feedLines(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const auto size = static_cast<qint32>(bytes.size());
    qint32 pos = 0;
    if (!m_pending.isEmpty()) {
        // The rest of the line the last piece cut.
        const qint32 stop = ini::lineEnd(data, 0, size);
        m_pending.append(data, stop);
        if (stop == size)
            return;
        line(ini::trimmed(m_pending));
        m_pending.clear();
        pos = stop + 1;
    }
    for (;;) {
        // The lines of a deal as the program writes them, then one line the
        // general way. Blanks, control characters and line ends before a
        // line are skipped as stripping and empty lines are.
        if (m_section == Section::Deal)
            pos = writtenDealLines(data, pos, size);
        while (pos < size && ini::isBlankOrControl(data[pos]))
            ++pos;
        if (pos == size)
            return;
        if (data[pos] == '[') {
            if (const qint32 next = writtenDealHeader(data, pos, size); next >= 0) {
                pos = next;
                continue;
            }
        }
        const qint32 stop = ini::lineEnd(data, pos, size);
        if (stop == size) {
            m_pending.append(data + pos, size - pos);
            return;
        }
        qint32 end = stop;
        while (ini::isBlankOrControl(data[end - 1]))
            --end;
        line(QByteArrayView(data + pos, end - pos));
        pos = stop + 1;
    }
}

// Every line end ends a line: the empty lines a CR LF pair would leave
// between them are skipped as every empty line is.
void SavedGameReader::line(QByteArrayView text)
{
    if (text.isEmpty() || text.front() == ';')
        return;
    if (const qsizetype bracket = ini::closingBracket(text); bracket > 0) {
        header(text.sliced(1, bracket - 1));
        return;
    }
    switch (m_section) {
    case Section::General: {
        m_generalHasKeys = true;
        const ini::KeyLine k = ini::splitKeyLine(text);
        generalKey(k.key, k.value);
        break;
    }
    case Section::Deal: {
        const ini::KeyLine k = ini::splitKeyLine(text);
        dealKey(k.key, k.value);
        break;
    }
    case Section::None:  // before the first section: dropped
    case Section::Other:
        break;
    }
}

void SavedGameReader::header(QByteArrayView name)
{
    if (ini::equalIgnoringAsciiCase(name, "general")) {
        if (m_section == Section::Deal)
            endDeal();
        // Only the first section of a name counts.
        m_section = Section::Other;
        if (!m_sawGeneral) {
            m_sawGeneral = true;
            m_section = Section::General;
        }
        return;
    }
    dealHeader(fields::dealNumberOf(name));
}

void SavedGameReader::dealHeader(std::int64_t number)
{
    if (m_section == Section::Deal)
        endDeal();
    m_section = Section::Other;
    // A deal number above the largest count is never read.
    if (number < 1 || number > kMaxDeals || m_present[static_cast<std::size_t>(number)])
        return;
    m_present[static_cast<std::size_t>(number)] = true;
    m_section = Section::Deal;
    m_dealNumber = number;
    m_dealSeen = 0;
    m_nextKey = 0;
    m_deal = fields::defaultDeal();
}

void SavedGameReader::generalKey(QByteArrayView key, QByteArrayView value)
{
    int which = -1;
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '0' + kMaxSeats)
        which = key[0] - '0';
    else if (ini::equalIgnoringAsciiCase(key, "morts"))
        which = Morts;
    else if (ini::equalIgnoringAsciiCase(key, "nombre"))
        which = Nombre;
    else if (ini::equalIgnoringAsciiCase(key, "parties"))
        which = Parties;
    else if (ini::equalIgnoringAsciiCase(key, fields::kNextDealerKey))
        which = NextDealer;
    else if (ini::equalIgnoringAsciiCase(key, gamecheck::kMarkerKey))
        which = CheckMarker;
    else if (ini::equalIgnoringAsciiCase(key, fields::kRulesKey))
        which = RulesSet;
    else if (ini::equalIgnoringAsciiCase(key, fields::kMisereKey))
        which = MisereKey;
    else if (ini::equalIgnoringAsciiCase(key, fields::kPoigneesKey))
        which = PoigneesKey;
    // Only the first key of a name counts.
    if (which < 0 || (m_generalSeen & (1u << which)) != 0)
        return;
    m_generalSeen |= 1u << which;
    switch (which) {
    case Morts:
        ini::parseInteger(value, m_morts);
        break;
    case Nombre:
        ini::parseInteger(value, m_nombre);
        break;
    case Parties:
        ini::parseInteger(value, m_parties);
        break;
    case NextDealer:
        ini::parseInteger(value, m_donneur);
        break;
    case CheckMarker:
        m_checkAnnounced = true;
        break;
    case RulesSet:
    case MisereKey:
    case PoigneesKey:
        fields::readRulesKey(key, value, m_rules);
        break;
    default:
        m_names[which] = ini::unquoted(value).toByteArray();
        break;
    }
}

void SavedGameReader::dealKey(QByteArrayView key, QByteArrayView value)
{
    int which = m_nextKey;
    if (which >= DealKeyCount || !ini::equalIgnoringAsciiCase(key, kDealKeyNames[which])) {
        which = -1;
        for (int k = 0; k < DealKeyCount; ++k) {
            if (ini::equalIgnoringAsciiCase(key, kDealKeyNames[k])) {
                which = k;
                break;
            }
        }
        if (which < 0) {
            extraKey(key, value);
            return;
        }
    }
    m_nextKey = which + 1;
    // Only the first key of a name counts.
    if ((m_dealSeen & (1u << which)) != 0)
        return;
    m_dealSeen |= 1u << which;
#define VELMORA_CASE(name, key, form, field) \
    case name: readValue(value, m_deal.field, form{}, m_moment); break;
    switch (which) {
        VELMORA_DEAL_KEYS(VELMORA_CASE)
    default: break;
    }
#undef VELMORA_CASE
}

// The keys the rules add to a deal, after the others. The poignées' values
// are told apart by the game's values, which the general section at the top
// of the file gives.
void SavedGameReader::extraKey(QByteArrayView key, QByteArrayView value)
{
    const int extra = fields::dealExtraOf(key);
    if (extra < 0)
        return;
    const std::uint32_t bit = 1u << (DealKeyCount + extra);
    if ((m_dealSeen & bit) != 0)
        return;
    m_dealSeen |= bit;
    fields::readDealExtra(extra, value, m_deal, m_rules);
}

void SavedGameReader::endDeal()
{
    const auto n = static_cast<std::size_t>(m_dealNumber);
    // A cancelled deal is a record of zeros but for its dealer, who still
    // says who deals next.
    if (m_deal.VISIBLE) {
        m_deal.NUMERO = static_cast<std::int32_t>(m_dealNumber);
        const auto text = [this](int key, const std::string &t) {
            return (m_dealSeen & (1u << key)) != 0 ? QByteArrayView(t.data(), static_cast<qsizetype>(t.size()))
                                                   : QByteArrayView();
        };
        readDealMoment(m_deal, text(QuandIso, m_moment.iso), text(Quand, m_moment.regional), m_dates);
    } else {
        const std::int32_t dealer = m_deal.DONNEUR;
        m_deal = TCALCUL{};
        m_deal.DONNEUR = dealer;
    }
    // Deals mostly come in order, each after the one before.
    if (m_deals.size() == n) {
        m_deals.push_back(m_deal);
        return;
    }
    if (m_deals.size() < n)
        m_deals.resize(n + 1);
    m_deals[n] = m_deal;
}

LoadedGame SavedGameReader::finish(Game &game, Game::Rows rows)
{
    if (!m_started)
        start();
    if (m_utf16) {
        QByteArray text = ini::fromUtf16(std::exchange(m_pending, QByteArray()));
        if (text.size() > IniDocument::kMaxBytes)
            text.truncate(IniDocument::kMaxBytes);
        feedLines(ini::startsWithUtf8Bom(text) ? QByteArrayView(text).sliced(3) : QByteArrayView(text));
    }
    if (!m_pending.isEmpty()) {
        line(ini::trimmed(m_pending));
        m_pending.clear();
    }
    if (m_section == Section::Deal)
        endDeal();
    m_section = Section::None;

    game.RAZ();
    game.VMCHANGE = false;
    game.PARTIES = 0;
    if (!m_sawGeneral || !m_generalHasKeys)
        return {};
    for (int seat = 1; seat <= kMaxSeats; ++seat)
        game.JOUEUR[static_cast<std::size_t>(seat)].NOMS = fields::utf8OrWindows1252(m_names[seat]).toStdString();
    game.MORTS = fields::countWithinSeats(m_morts);
    game.NOMBRE = fields::countWithinSeats(m_nombre);
    game.REGLES = m_rules;

    // The count is "parties", bounded by the highest deal section the text
    // holds within it.
    LoadedGame loaded;
    loaded.checkAnnounced = m_checkAnnounced;
    loaded.announced = std::clamp(m_parties, 0, kMaxDeals);
    for (std::int32_t n = std::min(m_parties, kMaxDeals); n > 0; --n) {
        if (m_present[static_cast<std::size_t>(n)]) {
            loaded.dealCount = n;
            break;
        }
    }
    const auto count = static_cast<std::size_t>(loaded.dealCount);
    m_deals.resize(count + 1);
    m_deals[0] = TCALCUL{};
    for (std::size_t i = 1; i <= count; ++i) {
        if (!m_present[i])
            m_deals[i] = missingDeal(static_cast<std::int32_t>(i));
    }
    game.LESPARTIES = std::move(m_deals);
    m_deals = {};
    loaded.rows = game.replayDeals(rows);
    game.DONNEUR = dealerAfterLoading(game, m_donneur);
    return loaded;
}

LoadedGame loadGameText(Game &game, QByteArrayView text, const DateTimeText &dates)
{
    SavedGameReader reader(dates, text.size());
    reader.feed(text);
    return reader.finish(game);
}

}  // namespace velmora
