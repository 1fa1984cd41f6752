#pragma once

#include "storage/privatefolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QLockFile;
struct stat;

namespace velmora {

// A game written over in place (a file with other names, or in a folder that
// takes no new file) can be cut by a crash at any byte. Before its first
// byte is overwritten, its whole old contents go to a journal in the private
// state folder, flushed to disk and locked by the writing program; the
// journal is removed once the new contents are flushed. A journal whose
// program is gone means a save that never finished: the next start of the
// program, or the next load of that file, writes the old contents back, so
// the file is the old one or the new one, never a mix.

// The moments of a save in place, for tests that stop the program there.
enum class SaveStage {
    JournalHalfWritten, // the journal is half written, under its temporary name
    JournalWritten,     // the journal is on disk, the file not yet touched
    HalfWritten,        // half of the new contents are over the old ones
    BeforeFlush,        // every new byte is written, none flushed yet
    Flushed,            // the new contents are on disk, the journal still there
};
void setSavePause(std::function<void(SaveStage)> pause);
void pauseAt(SaveStage stage);

class SaveJournal {
public:
    // Keeps `old`, what the file `target` (of status `st`) holds, in a new
    // journal of `folder`. The reason it could not, else the journal.
    static std::variant<std::unique_ptr<SaveJournal>, QString>
    keep(const QByteArray &target, const struct stat &st, const QByteArray &old, const QString &folder = stateFolder());
    // Releases the lock: a journal not removed by then is one a later start
    // plays back.
    ~SaveJournal();
    SaveJournal(const SaveJournal &) = delete;
    SaveJournal &operator=(const SaveJournal &) = delete;

    // The file holds its new contents, or its old ones again, on disk: the
    // journal goes.
    void remove();

private:
    SaveJournal() = default;

    QByteArray path_;
    QByteArray folder_;
    std::unique_ptr<QLockFile> lock_;
};

// Writes back the old contents of every file whose save in place was cut
// (its journal's program is gone), and removes those journals; with
// `onlyFile`, only the journals of that file. Gives the files put back.
QStringList playBackInterruptedSaves(const QString &onlyFile = QString(), const QString &folder = stateFolder());

} // namespace velmora
