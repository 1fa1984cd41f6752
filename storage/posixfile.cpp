#include "posixfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

void Fd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

bool Fd::close()
{
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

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
            errno = EIO; // the file is shorter than it was a moment ago
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    return bytes;
}

void flushFolder(const QByteArray &folder)
{
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

QByteArray temporaryName(const QByteArray &fileName, const QByteArray &random, long maxName)
{
    // "." before, "." and the random part after.
    const qsizetype room = std::max<qsizetype>(1, static_cast<qsizetype>(maxName) - 2 - random.size());
    qsizetype keep = std::min(fileName.size(), room);
    // Never half a character: UTF-8 continuation bytes go with the one
    // they continue.
    while (keep > 1 && keep < fileName.size() && (static_cast<unsigned char>(fileName[keep]) & 0xc0) == 0x80)
        --keep;
    return '.' + fileName.left(keep) + '.' + random;
}

namespace {

long nameLimit(const QByteArray &folder)
{
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : NAME_MAX;
}

bool isRandomPart(const char *text)
{
    for (int i = 0; i < 6; ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return text[6] == '\0';
}

// Removes the temporary files of the user's that a save of the file named
// `fileName` left in `folder` when its program was killed before the end.
void removeLeftTemporaries(const QByteArray &folder, const QByteArray &fileName, long maxName)
{
    // ".name.", shortened as the temporary names are.
    const QByteArray prefix = temporaryName(fileName, QByteArrayLiteral("XXXXXX"), maxName).chopped(6);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strncmp(name, prefix.constData(), static_cast<size_t>(prefix.size())) != 0 ||
            !isRandomPart(name + prefix.size()))
            continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(::dirfd(dir), name, 0);
    }
    ::closedir(dir);
}

} // namespace

int writeBeside(const QByteArray &target, const struct stat *old, const QByteArray &bytes, bool &noNewFile,
                mode_t newMode, const std::function<void()> &halfWritten)
{
    noNewFile = false;
    const QFileInfo info(QFile::decodeName(target));
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray fileName = target.mid(target.lastIndexOf('/') + 1);
    const long maxName = nameLimit(folder);
    removeLeftTemporaries(folder, fileName, maxName);
    QByteArray temp = folder + '/' + temporaryName(fileName, QByteArrayLiteral("XXXXXX"), maxName);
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
    const qint64 half = halfWritten ? bytes.size() / 2 : bytes.size();
    if (!writeAll(fd.get(), bytes.constData(), half, 0))
        return fail(errno);
    if (halfWritten)
        halfWritten();
    if (!writeAll(fd.get(), bytes.constData() + half, bytes.size() - half, half) || ::fsync(fd.get()) != 0 ||
        !fd.close())
        return fail(errno);
    if (::rename(temp.constData(), target.constData()) != 0) {
        noNewFile = errno == EPERM || errno == EACCES;
        return fail(errno);
    }
    flushFolder(folder);
    return 0;
}

QString systemMessage(int error)
{
    // strerror speaks the language of the user's regional settings.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace velmora
