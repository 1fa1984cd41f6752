#include "savefile.h"

#include "core/messages.h"
#include "storage/messagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

std::function<void()> &inPlacePause()
{
    static std::function<void()> pause;
    return pause;
}

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    void release() { fd_ = -1; }
    // Closes now and tells whether the last bytes reached the file.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

std::optional<QByteArray> readAll(int fd, qint64 size)
{
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<size_t>(size - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;  // the file is shorter than it was a moment ago
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    return bytes;
}

// A rename only lasts once the folder that holds the name reaches the disk.
void flushFolder(const QByteArray &folder)
{
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

QString failure(int error, bool unchanged)
{
    return systemMessage(error) + QStringLiteral(" ; ") + msg(unchanged ? Msg::rsfichierinchange : Msg::rsfichierabime);
}

// Writes the file in place: its other names, or a folder that takes no new
// file, keep it where it is. `old` is what the file holds.
std::optional<QString> writeInPlace(const QByteArray &target, const struct stat &old, const QByteArray &bytes)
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

    const qint64 size = bytes.size();
    if (size > now.st_size) {
        // Room for the whole new text before any byte is overwritten; a file
        // system that cannot reserve (it has no such notion) goes on.
        const int error = ::posix_fallocate(fd.get(), 0, size);
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            ::ftruncate(fd.get(), now.st_size);
            return failure(error, true);
        }
    }
    const qint64 half = size / 2;
    bool written = writeAll(fd.get(), bytes.constData(), half, 0);
    if (written && inPlacePause())
        inPlacePause()();
    written = written && writeAll(fd.get(), bytes.constData() + half, size - half, half);
    if (written && ::ftruncate(fd.get(), size) != 0)
        written = false;
    if (written && ::fdatasync(fd.get()) == 0)
        return std::nullopt;
    const int error = errno;
    // Put the old game back where the new one could not go.
    const bool restored = writeAll(fd.get(), before->constData(), before->size(), 0) &&
                          ::ftruncate(fd.get(), before->size()) == 0 && ::fdatasync(fd.get()) == 0;
    return failure(error, restored);
}

// Writes `bytes` into a new file beside `target` that then takes its name.
// Gives the errno of a failure, and whether the folder refused the new file
// (`noNewFile`): it could not be made, or could not take the name, as in a
// shared folder where only a file's owner may replace it.
int writeBeside(const QByteArray &target, const struct stat *old, const QByteArray &bytes, bool &noNewFile,
                mode_t newMode = 0666)
{
    noNewFile = false;
    const QFileInfo info(QFile::decodeName(target));
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray temp = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        noNewFile = true;
        return errno;
    }
    auto fail = [&](int error) {
        fd.reset();
        ::unlink(temp.constData());
        return error;
    };
    if (old) {
        // The same owner where the process may give it, else at least the
        // same group (a group's shared game stays the group's), then the
        // same mode.
        if (::fchown(fd.get(), old->st_uid, old->st_gid) != 0 &&
            ::fchown(fd.get(), static_cast<uid_t>(-1), old->st_gid) != 0) {
            // Neither can be given: the file becomes the user's, as a new one.
        }
        if (::fchmod(fd.get(), old->st_mode & 07777) != 0)
            return fail(errno);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd.get(), newMode & ~mask) != 0)
            return fail(errno);
    }
    if (!bytes.isEmpty()) {
        const int error = ::posix_fallocate(fd.get(), 0, bytes.size());
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL)
            return fail(error);
    }
    if (!writeAll(fd.get(), bytes.constData(), bytes.size(), 0) || ::fsync(fd.get()) != 0 || !fd.close())
        return fail(errno);
    if (::rename(temp.constData(), target.constData()) != 0) {
        noNewFile = errno == EPERM || errno == EACCES;
        return fail(errno);
    }
    flushFolder(folder);
    return 0;
}

}  // namespace

QString systemMessage(int error)
{
    // strerror speaks the language of the user's regional settings.
    return QString::fromLocal8Bit(std::strerror(error));
}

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

void setInPlaceWritePause(std::function<void()> pause) { inPlacePause() = std::move(pause); }

std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes)
{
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
        return writeInPlace(target, old, bytes);
    bool noNewFile = false;
    const int error = writeBeside(target, exists ? &old : nullptr, bytes, noNewFile);
    if (error == 0)
        return std::nullopt;
    // A folder that takes no new file, but whose file may be written.
    if (exists && noNewFile && (error == EACCES || error == EPERM))
        return writeInPlace(target, old, bytes);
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
