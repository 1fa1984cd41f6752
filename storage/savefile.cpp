#include "savefile.h"

#include "core/messages.h"
#include "storage/messagetext.h"
#include "storage/posixfile.h"
#include "storage/savejournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <memory>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

QString failure(int error, bool unchanged)
{
    return systemMessage(error) + QStringLiteral(" ; ") + msg(unchanged ? Msg::rsfichierinchange : Msg::rsfichierabime);
}

// Writes the file in place: its other names, or a folder that takes no new
// file, keep it where it is. `old` is what the file holds.
std::optional<QString> writeInPlace(const QByteArray &target, const struct stat &old, const QByteArray &bytes,
                                    bool *rolledBack)
{
    Fd fd(::open(target.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return failure(errno, true);
    struct stat now;
    if (::fstat(fd.get(), &now) != 0 || now.st_ino != old.st_ino || now.st_dev != old.st_dev || !S_ISREG(now.st_mode))
        return failure(EAGAIN, true);
    // The old bytes, to put back should a write fail part-way.
    const std::optional<QByteArray> before = readAll(fd.get(), now.st_size);
    if (!before)
        return failure(errno, true);

    // The old game is kept whole before its first byte is overwritten: a
    // crash from here on finds it at the next start.
    auto kept = SaveJournal::keep(target, now, *before);
    if (const QString *problem = std::get_if<QString>(&kept))
        return msg(Msg::rsjournalimpossible, {*problem}) + QStringLiteral(" ; ") + msg(Msg::rsfichierinchange);
    SaveJournal &journal = *std::get<std::unique_ptr<SaveJournal>>(kept);

    const qint64 size = bytes.size();
    if (size > now.st_size) {
        // Room for the whole new text before any byte is overwritten; a file
        // system that cannot reserve (it has no such notion) goes on.
        const int error = ::posix_fallocate(fd.get(), 0, size);
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            ::ftruncate(fd.get(), now.st_size);
            journal.remove();
            if (rolledBack)
                *rolledBack = true;
            return failure(error, true);
        }
    }
    const qint64 half = size / 2;
    bool written = writeAll(fd.get(), bytes.constData(), half, 0);
    if (written)
        pauseAt(SaveStage::HalfWritten);
    written = written && writeAll(fd.get(), bytes.constData() + half, size - half, half);
    if (written && ::ftruncate(fd.get(), size) != 0)
        written = false;
    if (written)
        pauseAt(SaveStage::BeforeFlush);
    if (written && ::fdatasync(fd.get()) == 0) {
        pauseAt(SaveStage::Flushed);
        journal.remove();
        return std::nullopt;
    }
    const int error = errno;
    // Put the old game back where the new one could not go.
    const bool restored = writeAll(fd.get(), before->constData(), before->size(), 0) &&
                          ::ftruncate(fd.get(), before->size()) == 0 && ::fdatasync(fd.get()) == 0;
    // Put back, the journal has done its work; else a later start plays
    // it back.
    if (restored)
        journal.remove();
    if (rolledBack)
        *rolledBack = restored;
    return failure(error, restored);
}

}  // namespace

std::optional<QString> missingFolderMessage(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() || info.absoluteDir().exists())
        return std::nullopt;
    return msg(Msg::rsledossiernexiste, {QDir::toNativeSeparators(info.absolutePath())});
}

std::optional<QString> openRegularFile(QFile &file, const QString &path)
{
    // Opened without waiting for a writer, as a FIFO would have it wait.
    Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return systemMessage(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return systemMessage(errno);
    if (!S_ISREG(st.st_mode))
        return msg(Msg::rspasunfichier);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return systemMessage(errno);
    if (!file.open(fd.get(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return file.errorString();
    fd.release();
    return std::nullopt;
}

std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes, bool *rolledBack)
{
    if (rolledBack)
        *rolledBack = false;
    // Saved through a link to its target.
    QString targetPath = QFileInfo(path).absoluteFilePath();
    // Each link of a chain is followed, so the file itself is written and
    // no link in between is replaced by it.
    for (int hops = 0; QFileInfo(targetPath).isSymLink(); ++hops) {
        // Only links of the user's own: one planted by someone else in a
        // shared folder would have the program write over a file elsewhere.
        struct stat link;
        if (hops == 40 ||
            (::lstat(QFile::encodeName(targetPath).constData(), &link) == 0 && link.st_uid != ::geteuid()))
            return msg(Msg::rslienetranger);
        targetPath = QFileInfo(targetPath).symLinkTarget();
    }
    const QByteArray target = QFile::encodeName(targetPath);
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return failure(errno, true);
    if (exists && !S_ISREG(old.st_mode))
        return msg(Msg::rspasunfichier);
    // A file the user keeps from being written stays as it is.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return failure(errno, true);
    if (exists && old.st_nlink > 1)
        return writeInPlace(target, old, bytes, rolledBack);
    bool noNewFile = false;
    const int error = writeBeside(target, exists ? &old : nullptr, bytes, noNewFile);
    if (error == 0)
        return std::nullopt;
    // A folder that takes no new file, but whose file may be written.
    if (exists && noNewFile && (error == EACCES || error == EPERM))
        return writeInPlace(target, old, bytes, rolledBack);
    return exists ? failure(error, true) : systemMessage(error);
}

std::optional<QString> replacePrivateFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat st;
    // Whatever stands at the name and is no file of ours goes, link
    // included (the link itself, not what it names).
    if (::lstat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode) || ::unlink(target.constData()) != 0)
            return msg(Msg::rspasunfichier);
    }
    bool noNewFile = false;
    const int error = writeBeside(target, nullptr, bytes, noNewFile, 0600);
    if (error == 0)
        return std::nullopt;
    return systemMessage(error);
}

}  // namespace velmora
