/*
 * Detects changes to a game's file by comparing the stamp that take or rolledBack stored with a
 * fresh one.
 */
#include "filestamp.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace velmora {

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    FileStamp s;
    s.size = st.st_size;
    // Seconds and nanoseconds in one number: 5 s and 20 ns give 5000000020.
    s.changedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.statusChangedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    return s;
}

namespace {

QString sameFile(const QString &path)
{
    // Links are resolved so that two paths to one file compare equal; the canonical path is empty
    // when the file does not exist.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

}  // namespace

void KnownGameFile::take(const QString &filePath)
{
    path = filePath;
    stamp = FileStamp::of(filePath);
}

bool KnownGameFile::changedSince(const QString &filePath) const
{
    if (path.isEmpty() || sameFile(path) != sameFile(filePath))
        return false;
    const auto now = FileStamp::of(filePath);
    // A file that is gone now gives false, even if it had a stamp.
    return now && (!stamp || *now != *stamp);
}

void KnownGameFile::rolledBack(const QString &filePath)
{
    if (!path.isEmpty() && sameFile(path) == sameFile(filePath))
        stamp = FileStamp::of(filePath);
}

}  // namespace velmora
