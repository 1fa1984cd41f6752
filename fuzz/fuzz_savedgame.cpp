// Loads arbitrary bytes as a saved game and replays its deals, as loading a
// game does; then saves the game and loads it again, which must give the
// same deals, the same running totals and the same date-times. Every name
// loaded is UTF-8. The same bytes read in one pass, in two pieces cut
// anywhere, as a file is loaded, must give the same game as the document,
// the next dealer included.
#include "core/dealerrotation.h"
#include "core/game.h"
#include "storage/datetimetext.h"
#include "storage/inidocument.h"
#include "storage/savedgame.h"
#include "storage/savedgamereader.h"

#include <QLocale>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const velmora::DateTimeText dates(QLocale(QLocale::French, QLocale::France));
    velmora::IniDocument doc;
    doc.parse(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));

    velmora::Game game;
    const velmora::LoadedGame first = velmora::loadGame(game, doc, dates);

    {
        static const velmora::DateTimeText readerDates(QLocale(QLocale::French, QLocale::France));
        const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
        const qsizetype cut = size > 0 ? static_cast<qsizetype>(data[0]) % (bytes.size() + 1) : 0;
        velmora::SavedGameReader reader(readerDates, bytes.size());
        reader.feed(bytes.first(cut));
        reader.feed(bytes.sliced(cut));
        velmora::Game onePass;
        const velmora::LoadedGame read = reader.finish(onePass);
        if (read.dealCount != first.dealCount || read.rows != first.rows || onePass.LESPARTIES != game.LESPARTIES ||
            onePass.JOUEUR != game.JOUEUR || onePass.NOMBRE != game.NOMBRE || onePass.MORTS != game.MORTS ||
            onePass.DONNEUR != game.DONNEUR)
            __builtin_trap();  // the one-pass reader read another game
    }

    velmora::IniDocument saved;
    velmora::storeGame(game, saved, dates);
    velmora::Game reloaded;
    saved.parse(saved.toBytes());
    const velmora::LoadedGame second = velmora::loadGame(reloaded, saved, dates);

    // Every name comes out in UTF-8, whatever bytes the file held.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (const velmora::TJOUEUR &j : game.JOUEUR) {
        const QString name = utf8.decode(QByteArray::fromStdString(j.NOMS));
        if (utf8.hasError())
            __builtin_trap();
    }

    // A file without a game loads as an empty game, which saves as a game
    // of no deal: both show nothing.
    const bool sameRows = first.rows.empty() ? second.dealCount == 0 : first.rows == second.rows;
    if (first.dealCount != second.dealCount || !sameRows || game.totals() != reloaded.totals() ||
        game.NOMBRE != reloaded.NOMBRE || game.MORTS != reloaded.MORTS ||
        velmora::nextDealer(game) != velmora::nextDealer(reloaded))
        __builtin_trap();  // saving and loading again changed the game
    // Every deal keeps its date-time, or the text no form reads.
    for (std::size_t k = 1; k < game.LESPARTIES.size() && k < reloaded.LESPARTIES.size(); ++k) {
        const velmora::TCALCUL &a = game.LESPARTIES[k];
        const velmora::TCALCUL &b = reloaded.LESPARTIES[k];
        if (a.QUAND != b.QUAND || a.QUANDTEXTE != b.QUANDTEXTE)
            __builtin_trap();
    }
    return 0;
}
