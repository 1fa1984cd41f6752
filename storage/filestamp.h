#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

// What tells one version of a file from another without reading it: its
// size, the time of its last change, the time its inode last changed (which
// no program can put back, unlike the other) and the file it is (device and
// inode).
// A save compares the stamp taken when the game was loaded or last saved
// with the file as it is now, so that another program's changes are never
// written over in silence.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t changedNs = 0;
    std::int64_t statusChangedNs = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    // The stamp of the file at `path` (through a link); nothing when there
    // is no file there.
    static std::optional<FileStamp> of(const QString &path);

    bool operator==(const FileStamp &o) const
    {
        return size == o.size && changedNs == o.changedNs && statusChangedNs == o.statusChangedNs && device == o.device && inode == o.inode;
    }
    bool operator!=(const FileStamp &o) const { return !(*this == o); }
};

// The file a game was last loaded from or saved into, as it was then. A
// path without a stamp names a file whose version is not known (there was
// none, or a recovery copy of an earlier version named it without its
// stamp): any file found there since counts as changed.
struct KnownGameFile {
    QString path;
    std::optional<FileStamp> stamp;

    // Remembers `filePath` as it is now.
    void take(const QString &filePath);
    // The file at `filePath` is this one and was changed since.
    bool changedSince(const QString &filePath) const;
    // A save into `filePath` failed and wrote the old bytes back: when it is
    // this file, it holds what it held, under new times.
    void rolledBack(const QString &filePath);
};

}  // namespace velmora
