#include "savedgame.h"

#include "core/dealerrotation.h"
#include "core/statistics.h"
#include "storage/datetimetext.h"
#include "storage/dealmoment.h"
#include "storage/gamecheck.h"
#include "storage/inidocument.h"
#include "storage/inisyntax.h"
#include "storage/savedgamefields.h"
#include "storage/rulesfields.h"
#include "storage/savedgamereader.h"
#include "storage/savefile.h"
#include "storage/savejournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace velmora {

using fields::countWithinSeats;
using fields::dealNumberOf;
using fields::seatOrNobody;
using fields::utf8OrWindows1252;

const QByteArray kGeneralSection = QByteArrayLiteral("general");

namespace {

// A seat's name as written: read back exactly as typed, and nothing for a
// name of blanks alone, which names nobody.
QByteArray nameText(const std::string &name)
{
    if (isBlankName(name))
        return QByteArray();
    return ini::quotedText(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace

namespace fields {

std::uint8_t countWithinSeats(std::int32_t count)
{
    return static_cast<std::uint8_t>(std::clamp(count, 0, kMaxSeats));
}

std::int64_t dealNumberOf(QByteArrayView name)
{
    if (name.isEmpty() || name.size() > 10 || name[0] == '0')
        return 0;
    std::int64_t n = 0;
    for (const char c : name) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

namespace {

// Windows-1252 as the WHATWG Encoding Standard reads it: ISO-8859-1 but for
// 0x80 to 0x9F, where the bytes it leaves undefined stay C1 controls.
constexpr char16_t kWindows1252High[32] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};

}  // namespace

QByteArray utf8OrWindows1252(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return bytes.toByteArray();
    QString latin;
    latin.reserve(bytes.size());
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        latin.append(u >= 0x80 && u < 0xa0 ? QChar(kWindows1252High[u - 0x80]) : QChar(u));
    }
    return latin.toUtf8();
}

}  // namespace fields

namespace {

QByteArray seatKey(int seat) { return QByteArray::number(seat); }

// The values of a deal section, in the order they are written: each given
// to `out` as a flag, a number or a date-time.
template <typename Out, std::size_t N>
void put(Out &out, const char (&key)[N], const TCALCUL &, bool flag, fields::FlagForm)
{
    out.flag(key, flag);
}
template <typename Out, std::size_t N>
void put(Out &out, const char (&key)[N], const TCALCUL &, std::int32_t number, fields::NumberForm)
{
    out.number(key, number);
}
template <typename Out, std::size_t N>
void put(Out &out, const char (&key)[N], const TCALCUL &, std::int32_t seat, fields::SeatForm)
{
    out.number(key, seat);
}
// A date-time no form could read goes back as the file held it, with an
// empty ISO 8601 text: the first day is never written in its place.
template <typename Out, std::size_t N>
void put(Out &out, const char (&key)[N], const TCALCUL &d, double quand, fields::WhenForm)
{
    if (d.QUANDTEXTE.empty())
        out.date(key, quand);
    else
        out.text(key, d.QUANDTEXTE);
}
template <typename Out, std::size_t N>
void put(Out &out, const char (&key)[N], const TCALCUL &d, double quand, fields::IsoWhenForm)
{
    if (d.QUANDTEXTE.empty())
        out.isoDate(key, quand);
    else
        out.text(key, std::string());
}

template <typename Out>
void putDeal(Out &out, const TCALCUL &d)
{
#define VELMORA_PUT(name, key, form, field) put(out, key, d, d.field, fields::form{});
    VELMORA_DEAL_KEYS(VELMORA_PUT)
#undef VELMORA_PUT
}

// Deal values set into a document's section, in place.
struct SectionWriter {
    IniDocument &doc;
    QByteArray section;
    const DateTimeText &dates;

    void flag(const char *key, bool f) { doc.writeFlag(section, key, f); }
    void number(const char *key, std::int64_t n) { doc.writeInteger(section, key, n); }
    void date(const char *key, double quand) { doc.writeText(section, key, dates.format(quand)); }
    void isoDate(const char *key, double quand)
    {
        std::string text;
        appendIsoDateTime(text, quand);
        doc.setValue(section, key, QByteArray::fromStdString(text));
    }
    void text(const char *key, const std::string &value)
    {
        doc.setValue(section, key, QByteArray::fromStdString(value));
    }
};

void writeDeal(IniDocument &doc, int number, const TCALCUL &d, const Rules &rules, const DateTimeText &dates)
{
    SectionWriter out{doc, QByteArray::number(number), dates};
    putDeal(out, d);
    // What the deal does not hold is not written, unless the file holds its
    // key from before: the key then says there is nothing.
    const auto extras = fields::dealExtras(d, rules);
    for (int k = 0; k < fields::DealExtraCount; ++k) {
        const char *key = fields::kDealExtraKeys[k];
        const fields::ExtraValue &extra = extras[static_cast<std::size_t>(k)];
        if (extra.held || doc.valueView(out.section, key))
            doc.setValue(out.section, key, extra.value);
    }
}

// The deals the game holds: every one is saved, whatever number was typed
// into the counter.
std::int64_t dealsHeld(const Game &game)
{
    return std::max<std::int64_t>(static_cast<std::int64_t>(game.LESPARTIES.size()) - 1, 0);
}

void resetForLoading(Game &game)
{
    game.RAZ();
    game.VMCHANGE = false;
    game.PARTIES = 0;
}

}  // namespace

QByteArray readSeatName(const IniDocument &doc, int seat)
{
    return utf8OrWindows1252(doc.textBytes(kGeneralSection, seatKey(seat)).value_or(QByteArray()));
}

TableSize readTableSize(const IniDocument &doc)
{
    TableSize t;
    t.morts = countWithinSeats(doc.readInteger(kGeneralSection, "morts", 0));
    t.nombre = countWithinSeats(doc.readInteger(kGeneralSection, "nombre", 3));
    return t;
}

std::int32_t readDealCount(const IniDocument &doc)
{
    const std::int32_t parties = std::min(doc.readInteger(kGeneralSection, "parties", 0), kMaxDeals);
    if (parties <= 0)
        return 0;
    std::int64_t highest = 0;
    for (int i = 0; i < doc.sectionCount(); ++i) {
        const std::int64_t n = dealNumberOf(doc.sectionName(i));
        if (n <= parties)
            highest = std::max(highest, n);
    }
    return static_cast<std::int32_t>(highest);
}

namespace {

// A deal's value from its section of the document; a missing key or a value
// not in its form leaves the field as it is.
void readDealValue(const IniDocument &doc, QByteArrayView section, const char *key, bool &field, fields::FlagForm,
                   const DateTimeText &)
{
    field = doc.readFlag(section, key, field);
}
void readDealValue(const IniDocument &doc, QByteArrayView section, const char *key, std::int32_t &field,
                   fields::NumberForm, const DateTimeText &)
{
    field = doc.readInteger(section, key, field);
}
void readDealValue(const IniDocument &doc, QByteArrayView section, const char *key, std::int32_t &field,
                   fields::SeatForm, const DateTimeText &)
{
    field = seatOrNobody(doc.readInteger(section, key, field));
}
// The date-time is read from its two keys at once, after the others.
void readDealValue(const IniDocument &, QByteArrayView, const char *, double &, fields::WhenForm, const DateTimeText &)
{
}
void readDealValue(const IniDocument &, QByteArrayView, const char *, double &, fields::IsoWhenForm,
                   const DateTimeText &)
{
}

}  // namespace

Rules readRules(const IniDocument &doc)
{
    Rules rules;
    for (const char *key : {fields::kRulesKey, fields::kMisereKey, fields::kPoigneesKey}) {
        if (const auto value = doc.valueView(kGeneralSection, key))
            fields::readRulesKey(key, *value, rules);
    }
    return rules;
}

TCALCUL readDeal(const IniDocument &doc, std::int32_t number, const DateTimeText &dates)
{
    // The section's name, written without a string on the heap.
    char name[16];
    const QByteArrayView s(name, std::to_chars(name, name + sizeof name, number).ptr - name);
    if (!doc.readFlag(s, "visible", true)) {
        // A cancelled deal counts for nothing, but who dealt it still says
        // who deals next.
        TCALCUL cancelled{};
        readDealValue(doc, s, "donneur", cancelled.DONNEUR, fields::SeatForm{}, dates);
        return cancelled;
    }
    TCALCUL d = fields::defaultDeal();
    d.NUMERO = number;
#define VELMORA_READ(name, key, form, field) readDealValue(doc, s, key, d.field, fields::form{}, dates);
    VELMORA_DEAL_KEYS(VELMORA_READ)
#undef VELMORA_READ
    readDealMoment(d, doc.valueView(s, "quandiso").value_or(QByteArrayView()),
                   doc.valueView(s, "quand").value_or(QByteArrayView()), dates);
    std::optional<Rules> rules;
    for (int k = 0; k < fields::DealExtraCount; ++k) {
        const auto value = doc.valueView(s, fields::kDealExtraKeys[k]);
        if (!value)
            continue;
        // The game's poignée values tell the kinds apart.
        if (!rules)
            rules = readRules(doc);
        // The value is copied: reading the rules may move the view.
        const QByteArray text = doc.value(s, fields::kDealExtraKeys[k]).value_or(QByteArray());
        fields::readDealExtra(k, text, d, *rules);
    }
    return d;
}

LoadedGame loadGame(Game &game, const IniDocument &doc, const DateTimeText &dates)
{
    resetForLoading(game);
    if (!doc.sectionHasKeys(kGeneralSection))
        return {};
    for (int seat = 1; seat <= kMaxSeats; ++seat)
        game.JOUEUR[static_cast<std::size_t>(seat)].NOMS = readSeatName(doc, seat).toStdString();
    const TableSize table = readTableSize(doc);
    game.MORTS = table.morts;
    game.NOMBRE = table.nombre;
    game.REGLES = readRules(doc);

    LoadedGame loaded;
    loaded.checkAnnounced = doc.value(kGeneralSection, gamecheck::kMarkerKey).has_value();
    loaded.dealCount = readDealCount(doc);
    loaded.announced = std::clamp(doc.readInteger(kGeneralSection, "parties", 0), 0, kMaxDeals);
    game.LESPARTIES.assign(static_cast<std::size_t>(loaded.dealCount) + 1, TCALCUL{});
    for (std::int32_t i = 1; i <= loaded.dealCount; ++i)
        game.LESPARTIES[static_cast<std::size_t>(i)] = readDeal(doc, i, dates);
    loaded.rows = game.replayDeals();
    game.DONNEUR = dealerAfterLoading(game, doc.readInteger(kGeneralSection, fields::kNextDealerKey, 0));
    return loaded;
}

void storeGame(const Game &game, IniDocument &doc, const DateTimeText &dates)
{
    // First in a new general section: a file cut anywhere after it is known
    // to miss its check.
    doc.setValue(kGeneralSection, gamecheck::kMarkerKey, gamecheck::kMarkerValue);
    for (int seat = 1; seat <= kMaxSeats; ++seat)
        doc.setValue(kGeneralSection, seatKey(seat), nameText(game.JOUEUR[static_cast<std::size_t>(seat)].NOMS));
    doc.writeInteger(kGeneralSection, "morts", game.MORTS);
    doc.writeInteger(kGeneralSection, "nombre", game.NOMBRE);

    // Every deal the table holds: a number typed into the counter never
    // leaves one out.
    const std::int64_t count = dealsHeld(game);
    doc.writeInteger(kGeneralSection, "parties", count);
    doc.writeInteger(kGeneralSection, fields::kNextDealerKey, nextDealer(game));
    // The rules of a game under the default ones are written only over a
    // file that names rules already, to say they are the default now.
    std::vector<std::pair<const char *, QByteArray>> rules = fields::rulesKeys(game.REGLES);
    if (rules.empty() && doc.valueView(kGeneralSection, fields::kRulesKey))
        rules = {{fields::kRulesKey, ruleSetWord(RuleSet::Classique)},
                 {fields::kMisereKey, "0"},
                 {fields::kPoigneesKey, QByteArray::fromStdString(poigneeValuesText(kDefaultPoigneeValues))}};
    for (const auto &[key, value] : rules)
        doc.setValue(kGeneralSection, key, value);
    for (std::int64_t i = 1; i <= count; ++i)
        writeDeal(doc, static_cast<int>(i), game.LESPARTIES[static_cast<std::size_t>(i)], game.REGLES, dates);
}

namespace {

// Writes key=value lines into a buffer sized beforehand for all of them:
// no allocation and no check per line.
class LineWriter {
public:
    LineWriter(char *at, const DateTimeText &dates) : at_(at), dates_(dates) {}

    template <std::size_t N>
    void raw(const char (&text)[N])
    {
        std::memcpy(at_, text, N - 1);
        at_ += N - 1;
    }
    void raw(const char *text, std::size_t size)
    {
        std::memcpy(at_, text, size);
        at_ += size;
    }
    void raw(std::int64_t n) { at_ = std::to_chars(at_, at_ + 24, n).ptr; }
    template <std::size_t N>
    void number(const char (&key)[N], std::int64_t n)
    {
        raw(key);
        *at_++ = '=';
        raw(n);
        raw("\r\n");
    }
    template <std::size_t N>
    void flag(const char (&key)[N], bool f)
    {
        raw(key);
        raw(f ? "=1\r\n" : "=0\r\n", 4);
    }
    template <std::size_t N>
    void date(const char (&key)[N], double quand)
    {
        raw(key);
        *at_++ = '=';
        when_.clear();
        dates_.appendFormatted(when_, quand);
        // A date-time text longer than the room kept for it is cut, never
        // written past the buffer (no region writes one that long).
        raw(when_.data(), std::min<std::size_t>(when_.size(), 120));
        raw("\r\n");
    }
    template <std::size_t N>
    void isoDate(const char (&key)[N], double quand)
    {
        raw(key);
        *at_++ = '=';
        when_.clear();
        appendIsoDateTime(when_, quand);
        raw(when_.data(), when_.size());
        raw("\r\n");
    }
    // A text whose room was made for it beforehand.
    template <std::size_t N>
    void text(const char (&key)[N], const std::string &value)
    {
        raw(key);
        *at_++ = '=';
        raw(value.data(), value.size());
        raw("\r\n");
    }
    char *at() const { return at_; }

private:
    char *at_;
    const DateTimeText &dates_;
    std::string when_;
};

// The most bytes one deal section takes: its keys, the number, twenty-one
// values of at most a 64-bit number each, the date-time text and its ISO
// 8601 form; a date-time text kept as the file held it comes on top.
constexpr std::size_t kDealSectionBound = 370 + 21 * 24;

}  // namespace

QByteArray savedGameText(const Game &game, const DateTimeText &dates,
                         const std::vector<std::pair<QByteArray, QByteArray>> &extraGeneral)
{
    const std::int64_t deals = dealsHeld(game);
    std::size_t bound = 256 + 64 + static_cast<std::size_t>(deals) * kDealSectionBound;
    for (int seat = 1; seat <= kMaxSeats; ++seat)
        bound += game.JOUEUR[static_cast<std::size_t>(seat)].NOMS.size() + 2;
    for (const auto &[key, value] : extraGeneral)
        bound += static_cast<std::size_t>(key.size() + value.size()) + 5;
    for (const TCALCUL &d : game.LESPARTIES)
        bound += d.QUANDTEXTE.size() + (fields::holdsExtras(d) ? fields::dealExtrasBound(d) : 0);
    const auto rules = fields::rulesKeys(game.REGLES);
    for (const auto &[key, value] : rules)
        bound += std::strlen(key) + static_cast<std::size_t>(value.size()) + 3;

    QByteArray out(static_cast<qsizetype>(bound), Qt::Uninitialized);
    LineWriter w(out.data(), dates);
    w.raw("[general]\r\n");
    w.raw(gamecheck::kMarkerKey);
    w.raw("=");
    w.raw(gamecheck::kMarkerValue);
    w.raw("\r\n");
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
        w.raw(seat);
        w.raw("=");
        const QByteArray name = nameText(game.JOUEUR[static_cast<std::size_t>(seat)].NOMS);
        w.raw(name.constData(), static_cast<std::size_t>(name.size()));
        w.raw("\r\n");
    }
    w.number("morts", game.MORTS);
    w.number("nombre", game.NOMBRE);
    w.number("parties", deals);
    w.number(fields::kNextDealerKey, nextDealer(game));
    for (const auto &[key, value] : rules) {
        w.raw(key, std::strlen(key));
        w.raw("=");
        w.raw(value.constData(), static_cast<std::size_t>(value.size()));
        w.raw("\r\n");
    }
    for (const auto &[key, value] : extraGeneral) {
        w.raw(key.constData(), static_cast<std::size_t>(key.size()));
        w.raw("=");
        const QByteArray text = ini::quotedText(value);
        w.raw(text.constData(), static_cast<std::size_t>(text.size()));
        w.raw("\r\n");
    }
    for (std::int64_t i = 1; i <= deals; ++i) {
        w.raw("\r\n[");
        w.raw(i);
        w.raw("]\r\n");
        const TCALCUL &d = game.LESPARTIES[static_cast<std::size_t>(i)];
        putDeal(w, d);
        if (!fields::holdsExtras(d))
            continue;
        const auto extras = fields::dealExtras(d, game.REGLES);
        for (int k = 0; k < fields::DealExtraCount; ++k) {
            const fields::ExtraValue &extra = extras[static_cast<std::size_t>(k)];
            if (!extra.held)
                continue;
            w.raw(fields::kDealExtraKeys[k], std::strlen(fields::kDealExtraKeys[k]));
            w.raw("=");
            w.raw(extra.value.constData(), static_cast<std::size_t>(extra.value.size()));
            w.raw("\r\n");
        }
    }
    out.truncate(w.at() - out.constData());
    gamecheck::append(out, deals);
    return out;
}

QString interruptedSaveMessage(const QString &path)
{
    return msg(Msg::rssauvegardeinterrompue, {QDir::toNativeSeparators(path)});
}

std::optional<QString> incompleteGame(const LoadedGame &loaded, const QString &path)
{
    if (loaded.announced <= loaded.dealCount) {
        if (loaded.cutLine == 0) {
            if (!loaded.checkAnnounced && !loaded.checkPresent)
                return std::nullopt;
            if (loaded.checkHolds && loaded.checkedDeals == loaded.announced)
                return std::nullopt;
            const Msg why = loaded.checkPresent ? Msg::rscontroleechoue : Msg::rscontrolemanque;
            return msg(Msg::rsfichierendommage, {QDir::toNativeSeparators(path), msg(why)});
        }
        return msg(Msg::rslignecoupee,
                   {QDir::toNativeSeparators(path), QString::number(loaded.cutLine), loaded.cutText});
    }
    return msg(Msg::rsfichierincomplet, {QDir::toNativeSeparators(path), QString::number(loaded.announced),
                                         QString::number(loaded.dealCount)});
}

std::variant<LoadedGame, StorageError> CHARGE(Game &game, const QString &path, Game::Rows rows)
{
    resetForLoading(game);
    if (!QFileInfo::exists(path))
        return LoadedGame{};
    // A save of this very file cut by a crash is undone before it is read.
    const bool undone = !playBackInterruptedSaves(path).isEmpty();
    QFile file;
    if (const auto error = openRegularFile(file, path))
        return fileError(Msg::rslectureimpossible, path, *error);
    // A piece at a time: the text of a long game is never held whole, and
    // the game is touched only once the whole file is read.
    const DateTimeText dates;
    SavedGameReader reader(dates, file.size());
    gamecheck::Verifier check;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    // The line the text ends in: the program ends every line it writes, so
    // a last line without its end was cut by a write that never finished.
    qint64 lineEnds = 0;
    QByteArray lastLine;
    bool utf16 = false;
    char lastByte = '\n';
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        if (n < 0)
            return fileError(Msg::rslectureimpossible, path, file.errorString());
        if (n == 0)
            break;
        total += n;
        if (total > IniDocument::kMaxBytes)
            return fileError(Msg::rslectureimpossible, path, systemMessage(EFBIG));
        const QByteArrayView bytes(piece.constData(), static_cast<qsizetype>(n));
        if (total == n)
            utf16 = bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff");
        lineEnds += bytes.count('\n');
        const qsizetype end = bytes.lastIndexOf('\n');
        if (end >= 0)
            lastLine.clear();
        lastLine.append(bytes.sliced(end + 1).first(std::min<qsizetype>(bytes.size() - end - 1, 80)));
        lastLine.truncate(80);
        lastByte = bytes.back();
        reader.feed(bytes);
        check.feed(bytes);
    }
    if (total == 0)
        return fileError(Msg::rslectureimpossible, path, msg(Msg::rsfichiervide));
    LoadedGame loaded = reader.finish(game, rows);
    if (!reader.heldAGame()) {
        resetForLoading(game);
        return fileError(Msg::rslectureimpossible, path, msg(Msg::rspasdepartie));
    }
    const gamecheck::Verifier::Result checked = check.finish();
    loaded.checkPresent = checked.present;
    loaded.checkHolds = checked.whole;
    loaded.checkedDeals = checked.deals;
    loaded.interruptedSaveUndone = undone;
    if (!utf16 && lastByte != '\n' && lastByte != '\r' && loaded.dealCount > 0) {
        loaded.cutLine = lineEnds + 1;
        loaded.cutText = QString::fromUtf8(lastLine).trimmed();
    }
    return loaded;
}

bool holdsSomethingElse(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    if (info.size() > IniDocument::kMaxBytes)
        return true;
    IniDocument doc;
    return !doc.readFile(path) && !doc.sectionHasKeys(kGeneralSection) && info.size() > 0;
}

std::optional<StorageError> SAUVE(const Game &game, const QString &path, SaveOver over)
{
    bool rolledBack = false;
    auto failed = [&](const QString &error) {
        StorageError e = fileError(Msg::rsenregistrementimpossible, path, error);
        e.rolledBack = rolledBack;
        return e;
    };
    if (over == SaveOver::GameAlone) {
        if (const auto error = replaceFile(path, savedGameText(game, DateTimeText()), &rolledBack))
            return failed(*error);
        return std::nullopt;
    }
    QByteArray text;
    if (auto error = IniDocument::readTextIfPresent(path, text))
        return error;
    IniDocument doc;
    doc.parse(gamecheck::preparedForSaving(std::move(text)));
    storeGame(game, doc, DateTimeText());
    QByteArray bytes = doc.toBytes();
    gamecheck::append(bytes, dealsHeld(game));
    if (const auto error = replaceFile(path, bytes, &rolledBack))
        return failed(*error);
    return std::nullopt;
}

}  // namespace velmora
