#include "savefile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

// A file saved again keeps its owner and group where the process may give
// them (run by the system administrator on someone else's file, say): the
// new file is otherwise the process's own. Trying is harmless.
void keepOwner(QSaveFile &file, const QString &path)
{
    const QByteArray target = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    struct stat old;
    if (target.isEmpty() || ::stat(target.constData(), &old) != 0 || file.handle() < 0)
        return;
    struct stat now;
    if (::fstat(file.handle(), &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return;
    [[maybe_unused]] const int ignored = ::fchown(file.handle(), old.st_uid, old.st_gid);
}

}  // namespace

std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Where the folder takes no new file but the file itself may be written,
    // it is written in place rather than not at all.
    file.setDirectWriteFallback(true);
    // Unbuffered: a write that fails while a buffer is flushed at commit time
    // can go unreported, and the half-written file would replace the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    keepOwner(file, path);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString message = file.errorString();
            file.cancelWriting();
            return message;
        }
        done += static_cast<qsizetype>(n);
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

}  // namespace velmora
