// The two readers of a saved game must read the same game from any bytes:
// the document the program keeps to rewrite a file (and the settings), and
// the one-pass reader that loads a game a piece at a time. The first byte of
// an input picks the regional settings whose date-time form both read, the
// second the size of the pieces handed to the one-pass reader; the rest is
// the file. Any difference in the deals (every field), the names, the table
// size, the deal count or the running totals is a finding.
#include "core/game.h"
#include "storage/datetimetext.h"
#include "storage/inidocument.h"
#include "storage/savedgame.h"
#include "storage/savedgamereader.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Regions whose date-time forms differ in order, separators, literals,
// month names and digits.
constexpr std::array<const char *, 16> kRegions = {
    "fr_FR", "en_US", "de_DE", "fi_FI", "sv_SE", "ko_KR", "bg_BG", "fr_CA",
    "C",     "ja_JP", "zh_CN", "ar_EG", "fa_IR", "hi_IN", "ru_RU", "en_GB",
};

// Each reader keeps its own date-time text, as each loading does: the date
// it read last is its own.
struct RegionReaders {
    explicit RegionReaders(const QLocale &region) : document(region), onePass(region) {}
    velmora::DateTimeText document;
    velmora::DateTimeText onePass;
};

RegionReaders &readersFor(std::size_t index)
{
    static std::array<std::unique_ptr<RegionReaders>, kRegions.size()> made;
    auto &slot = made[index];
    if (!slot)
        slot = std::make_unique<RegionReaders>(QLocale(QString::fromLatin1(kRegions[index])));
    return *slot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    RegionReaders &readers = readersFor(data[0] % kRegions.size());
    const qsizetype piece = 1 + data[1];
    const QByteArrayView text(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));

    velmora::IniDocument doc;
    doc.parse(text.toByteArray());
    velmora::Game viaDocument;
    const velmora::LoadedGame documentRead = velmora::loadGame(viaDocument, doc, readers.document);

    velmora::SavedGameReader reader(readers.onePass, text.size());
    for (qsizetype at = 0; at < text.size(); at += piece)
        reader.feed(text.sliced(at, std::min(piece, text.size() - at)));
    velmora::Game onePass;
    const velmora::LoadedGame onePassRead = reader.finish(onePass);

    if (onePassRead.dealCount != documentRead.dealCount || onePassRead.announced != documentRead.announced ||
        onePassRead.rows != documentRead.rows ||
        onePass.LESPARTIES != viaDocument.LESPARTIES || onePass.JOUEUR != viaDocument.JOUEUR ||
        onePass.NOMBRE != viaDocument.NOMBRE || onePass.MORTS != viaDocument.MORTS ||
        onePass.DONNEUR != viaDocument.DONNEUR)
        __builtin_trap();  // the two readers read different games
    return 0;
}
