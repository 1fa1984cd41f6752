/*
 * Works out where the program keeps its private state, and makes, locks and searches folders for
 * it. stateFolder and asideFolder only build paths and touch nothing on disk; makePrivateFolder
 * does the making and checking, and ownerLock hands back a lock its caller has yet to take.
 */
#include "privatefolder.h"

#include "core/messages.h"
#include "storage/messagetext.h"
#include "storage/savefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

QString stateFolder()
{
    // Only an absolute path counts, as the base directory rules say.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/velmora"));
}

std::optional<QString> makePrivateFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    // The mode is given at creation, so a new folder is never open to others, even briefly. EEXIST
    // is no failure here: whatever already stands there is judged below.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        const int first = errno;
        // The folders above it first, with the default rights of the system.
        if (first != ENOENT)
            return systemMessage(first);
        // The folders above are made by the same call, whose failure
        // leaves its reason in errno.
        if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
            return systemMessage(errno ? errno : first);
        // Another program may have made the folder since the first try, hence EEXIST is accepted
        // again.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return systemMessage(errno);
    }
    // lstat looks at the link itself, so a link to a folder fails S_ISDIR even when its target is
    // the user's own.
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return systemMessage(errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return msg(Msg::rsdossiernonprive);
    // The rights of group and others: 0755 & 077 is 055, so the folder is tightened; 0700 gives 0
    // and is left alone.
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return systemMessage(errno);
    return std::nullopt;
}

std::unique_ptr<QLockFile> ownerLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Zero turns off expiry by age, which would otherwise let another program take over a lock
    // held for long.
    lock->setStaleLockTime(0);
    return lock;
}

QStringList filesNamed(const QString &folder, QStringView prefix, QStringView suffix)
{
    QStringList names;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QString name = entries.nextFileInfo().fileName();
        // The length test keeps prefix and suffix from sharing characters: "abc" does not match
        // "ab" with "bc".
        if (name.size() >= prefix.size() + suffix.size() && name.startsWith(prefix) && name.endsWith(suffix))
            names << name;
    }
    names.sort();
    return names;
}

QString asideFolder(const QString &folder)
{
    return folder + QStringLiteral("/mises-de-cote");
}

} // namespace velmora
