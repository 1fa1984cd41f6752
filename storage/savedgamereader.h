#pragma once

#include "core/game.h"
#include "storage/savedgame.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class DateTimeText;

// Reads a saved game in one pass over its text, as the text arrives from the
// file, keeping only the game: no copy of the text, nothing per line. It
// reads exactly what the sections-and-keys document reads (the same lines,
// the first section and the first key of a name, the same value forms), so
// loading a file this way and through the document give the same game; the
// document stays the way to rewrite a file.
class SavedGameReader {
public:
    // The date-time texts of the deal being read, read together once it
    // ends: the one in ISO 8601 comes after the regional one.
    struct MomentTexts {
        std::string regional;
        std::string iso;
    };

    // `sizeHint`: the size of the text when known, to make room for its deals
    // at once.
    explicit SavedGameReader(const DateTimeText &dates, qint64 sizeHint = 0);

    // The next piece of the text; pieces may split a line anywhere. Bytes
    // beyond the largest document read are left out, as the document does.
    void feed(QByteArrayView bytes);
    // Ends the text and puts the game into `game` as loadGame does: reset,
    // then the names, the table size and every deal replayed.
    LoadedGame finish(Game &game, Game::Rows rows = Game::Rows::Kept);
    // Once finished: the text held a game, a "general" section with one of
    // the keys of a game at least (a section cut before its first key holds
    // none).
    bool heldAGame() const { return m_sawGeneral && m_generalSeen != 0; }

private:
    enum class Section { None, General, Deal, Other };

    void start();
    void feedLines(QByteArrayView bytes);
    void line(QByteArrayView text);
    void header(QByteArrayView name);
    void dealHeader(std::int64_t number);
    // A deal's header as the program writes it: gives the position after
    // it, else -1.
    qint32 writtenDealHeader(const char *data, qint32 pos, qint32 size);
    void generalKey(QByteArrayView key, QByteArrayView value);
    void dealKey(QByteArrayView key, QByteArrayView value);
    void extraKey(QByteArrayView key, QByteArrayView value);
    // The lines of the deal being read from `pos` on as long as they are
    // written as the program writes them: the key expected next and a value
    // of digits (or the date-time), the line's end within the piece. Gives
    // the position after the last one read.
    qint32 writtenDealLines(const char *data, qint32 pos, qint32 size);
    void endDeal();

    const DateTimeText &m_dates;
    qint64 m_fed = 0;  // bytes of the text taken so far
    // The first bytes until it is known whether the text is UTF-16; then a
    // line cut by the end of a piece; or the whole of a UTF-16 text.
    QByteArray m_pending;
    bool m_started = false;
    bool m_utf16 = false;

    Section m_section = Section::None;
    // The first section named "general".
    bool m_sawGeneral = false;
    bool m_generalHasKeys = false;
    std::uint32_t m_generalSeen = 0;  // keys already read, one bit each
    QByteArray m_names[kMaxSeats + 1];
    std::int32_t m_morts = 0;
    std::int32_t m_nombre = 3;
    std::int32_t m_parties = 0;
    std::int32_t m_donneur = 0;  // the seat that deals next, as written
    bool m_checkAnnounced = false;  // the file says it ends with its check
    Rules m_rules;                  // the game's rules, as read so far

    // The deal being read: its number, its keys already read (one bit each)
    // and their values, defaults until read.
    std::int64_t m_dealNumber = 0;
    std::uint32_t m_dealSeen = 0;
    int m_nextKey = 0;  // the key expected next: deals are written in one order
    TCALCUL m_deal;  // VISIBLE: the "visible" flag
    MomentTexts m_moment;  // its date-time texts, each valid once its key is seen

    // Deal records by number, and which deal sections the text holds.
    std::vector<TCALCUL> m_deals;
    std::vector<bool> m_present;
};

// The game in a saved game's whole text.
LoadedGame loadGameText(Game &game, QByteArrayView text, const DateTimeText &dates);

}  // namespace velmora
