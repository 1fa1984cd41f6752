#pragma once

#include "core/game.h"
#include "storage/storageerror.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace velmora {

class DateTimeText;
class IniDocument;

// What the main window needs to show a game just loaded.
struct LoadedGame {
    // The number of deals N, for the deals counter and the grid's row count.
    std::int32_t dealCount = 0;
    // Index i: the running totals after deal i; nothing for a cancelled deal
    // and for index 0. Empty when the file held no game or the rows were
    // dropped, else N + 1 entries.
    std::vector<std::optional<SeatTotals>> rows;
    // The number of deals the file says it holds ("parties", within the
    // limit of the deal table): more than dealCount when deals are missing
    // from its end, as in a file cut short.
    std::int32_t announced = 0;
    // Set by CHARGE when the text stops in the middle of a line (the number
    // of that line, from 1, and its beginning): a deal cut in half.
    qint64 cutLine = 0;
    QString cutText{};
    // The general section says the file ends with its check (a game written
    // by this version): the file is whole only when the check holds.
    bool checkAnnounced = false;
    // What the check at the end of the text says, when there is one: set by
    // CHARGE, which reads the bytes themselves.
    bool checkPresent = false;
    bool checkHolds = false;
    std::int64_t checkedDeals = -1;
    // A save of this file into its own bytes had been cut by a crash: its
    // old contents were put back before it was read.
    bool interruptedSaveUndone = false;
};

// What a file that lost deals says of it: "Le fichier ... est incomplet :
// N donnes annoncées, M lues.", or the line it was cut in, or that it fails
// its check ("Le fichier ... est endommagé : ..."); nothing for a whole game.
std::optional<QString> incompleteGame(const LoadedGame &loaded, const QString &path);

// What the program says once the old contents of `path`, whose save was cut
// by a crash, were put back.
QString interruptedSaveMessage(const QString &path);

// Replaces `game` by the one saved at `path`: resets it (RAZ, VMCHANGE false,
// PARTIES 0), then reads the whole file, once and a piece at a time without
// keeping its text, and replays every deal that is not cancelled. A save of
// that file cut by a crash is undone first. A missing file leaves the empty
// game and gives an empty LoadedGame. A file that exists but cannot be read,
// is empty or holds no game (no "general" section with a key) gives an error
// naming it and leaves the game empty. A program that shows no grid may drop
// the rows.
std::variant<LoadedGame, StorageError> CHARGE(Game &game, const QString &path, Game::Rows rows = Game::Rows::Kept);

// Writes `game` into the file at `path`, keeping whatever else that file
// holds: every deal record the game holds, whatever number was typed into
// the deals counter, so that no deal played is ever left out. The old file is
// replaced only once the new one is wholly written, so on failure it stays
// as it was and the system's message is returned.
// With KeepOthers the file's other sections and keys are kept; with
// GameAlone (a file that holds no game, agreed to be replaced) the file
// holds the game and nothing else.
enum class SaveOver { KeepOthers, GameAlone };
std::optional<StorageError> SAUVE(const Game &game, const QString &path, SaveOver over = SaveOver::KeepOthers);

// Whether saving over the file at `path` would lose what it holds, to ask
// first: it holds no game, or is too large to be read. False for a saved
// game, an empty or missing file, and one that cannot be read at all (the
// save then says why).
bool holdsSomethingElse(const QString &path);

// The bytes of a new saved game holding `game`: what storeGame writes into
// an empty document, with `extraGeneral` keys after "parties". Made in one
// pass, for the files written after every deal.
QByteArray savedGameText(const Game &game, const DateTimeText &dates,
                         const std::vector<std::pair<QByteArray, QByteArray>> &extraGeneral = {});

// The same two steps on a document already in memory.
LoadedGame loadGame(Game &game, const IniDocument &doc, const DateTimeText &dates);
void storeGame(const Game &game, IniDocument &doc, const DateTimeText &dates);

// The pieces of a saved game as loading reads them, shared with the CSV export.
extern const QByteArray kGeneralSection;  // "general"

struct TableSize {
    std::uint8_t nombre = 3;
    std::uint8_t morts = 0;
};
// The name of seat 1 to 7 in the text form, in UTF-8; empty when missing. A
// name that is not valid UTF-8 was typed in an editor using Windows-1252 (the
// usual case of a file edited by hand) and is read as such.
QByteArray readSeatName(const IniDocument &doc, int seat);
// "nombre" and "morts" of the general section, each kept within 0 to 7.
TableSize readTableSize(const IniDocument &doc);
// "parties", bounded by the deal sections the file really holds (a missing
// section inside the count still counts as a deal) and by kMaxDeals.
std::int32_t readDealCount(const IniDocument &doc);
// The rules of the general section: the default ones when it names none.
Rules readRules(const IniDocument &doc);
// Deal `number` as loading reads it: a record of zeros for a cancelled deal,
// else every key with its default; a seat number outside 0 to 7 reads as 0.
TCALCUL readDeal(const IniDocument &doc, std::int32_t number, const DateTimeText &dates);

}  // namespace velmora
