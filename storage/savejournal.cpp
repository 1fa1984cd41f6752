#include "savejournal.h"

#include "core/messages.h"
#include "storage/gamecheck.h"
#include "storage/messagetext.h"
#include "storage/posixfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

const QString kJournalPrefix = QStringLiteral("journal-");
const QString kJournalSuffix = QStringLiteral(".vmj");
constexpr char kMagic[] = "velmora-journal 1\n";

std::function<void(SaveStage)> &savePause()
{
    static std::function<void(SaveStage)> pause;
    return pause;
}

// What a journal says of the file it keeps.
struct Kept {
    QByteArray file; // its path, as the system names it
    qint64 size = 0;
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray old; // its contents before the save
};

QByteArray journalText(const QByteArray &target, const struct stat &st, const QByteArray &old)
{
    QByteArray text = kMagic;
    text += "fichier=" + target.toHex() + '\n';
    text += "taille=" + QByteArray::number(static_cast<qint64>(st.st_size)) + '\n';
    text += "peripherique=" + QByteArray::number(static_cast<quint64>(st.st_dev)) + '\n';
    text += "inode=" + QByteArray::number(static_cast<quint64>(st.st_ino)) + '\n';
    text += "crc32=" + QByteArray::number(gamecheck::crc32Of(old), 16) + '\n';
    text += '\n';
    text += old;
    return text;
}

// A journal's contents, or nothing when it is not a whole one.
std::optional<Kept> readJournal(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    if (!text.startsWith(kMagic))
        return std::nullopt;
    const qsizetype end = text.indexOf("\n\n");
    if (end < 0)
        return std::nullopt;
    Kept kept;
    std::optional<std::uint32_t> crc;
    for (const QByteArray &line : text.mid(sizeof kMagic - 1, end - qsizetype(sizeof kMagic - 1)).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        bool ok = true;
        if (key == "fichier")
            kept.file = QByteArray::fromHex(value);
        else if (key == "taille")
            kept.size = value.toLongLong(&ok);
        else if (key == "peripherique")
            kept.device = value.toULongLong(&ok);
        else if (key == "inode")
            kept.inode = value.toULongLong(&ok);
        else if (key == "crc32")
            crc = value.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
    }
    kept.old = text.mid(end + 2);
    if (kept.file.isEmpty() || !crc || kept.old.size() != kept.size || gamecheck::crc32Of(kept.old) != *crc)
        return std::nullopt;
    return kept;
}

enum class PutBack { Done, OtherFile, Failed };

// Writes the old contents back over the file, in place so that all its names
// see them. OtherFile when the file is not the one the journal kept (it was
// replaced or removed since).
PutBack putBack(const Kept &kept)
{
    Fd fd(::open(kept.file.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == ENOENT || errno == ELOOP ? PutBack::OtherFile : PutBack::Failed;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return PutBack::Failed;
    if (!S_ISREG(st.st_mode) || static_cast<quint64>(st.st_dev) != kept.device ||
        static_cast<quint64>(st.st_ino) != kept.inode)
        return PutBack::OtherFile;
    if (st.st_size == kept.size) {
        const auto now = readAll(fd.get(), st.st_size);
        if (now && *now == kept.old)
            return PutBack::Done;
    }
    const bool written = writeAll(fd.get(), kept.old.constData(), kept.old.size(), 0) &&
                         ::ftruncate(fd.get(), kept.size) == 0 && ::fdatasync(fd.get()) == 0;
    return written ? PutBack::Done : PutBack::Failed;
}

// Keeps a journal that cannot be played back among the copies set aside, so
// that what it holds is never lost nor played again.
void setAside(const QString &folder, const QString &journal)
{
    const QString aside = asideFolder(folder);
    if (!makePrivateFolder(aside))
        ::rename(QFile::encodeName(journal).constData(),
                 QFile::encodeName(aside + QLatin1Char('/') + QFileInfo(journal).fileName()).constData());
}

} // namespace

void setSavePause(std::function<void(SaveStage)> pause)
{
    savePause() = std::move(pause);
}

void pauseAt(SaveStage stage)
{
    if (savePause())
        savePause()(stage);
}

std::variant<std::unique_ptr<SaveJournal>, QString> SaveJournal::keep(const QByteArray &target, const struct stat &st,
                                                                      const QByteArray &old, const QString &folder)
{
    if (const auto problem = makePrivateFolder(folder))
        return *problem;
    std::unique_ptr<SaveJournal> journal(new SaveJournal);
    const QString name = kJournalPrefix +
                         QStringLiteral("%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')) +
                         kJournalSuffix;
    const QString path = folder + QLatin1Char('/') + name;
    journal->lock_ = ownerLock(path);
    if (!journal->lock_->tryLock(0))
        return msg(Msg::rsverrounonpose);
    journal->path_ = QFile::encodeName(path);
    journal->folder_ = QFile::encodeName(folder);
    bool noNewFile = false;
    // Written whole under a temporary name, then named: a journal is whole
    // or is not there.
    const int error = writeBeside(journal->path_, nullptr, journalText(target, st, old), noNewFile, 0600,
                                  [] { pauseAt(SaveStage::JournalHalfWritten); });
    if (error != 0)
        return systemMessage(error);
    pauseAt(SaveStage::JournalWritten);
    return journal;
}

SaveJournal::~SaveJournal() = default;

void SaveJournal::remove()
{
    if (::unlink(path_.constData()) == 0)
        flushFolder(folder_);
}

QStringList playBackInterruptedSaves(const QString &onlyFile, const QString &folder)
{
    QStringList putBackFiles;
    const QDir dir(folder);
    if (!dir.exists())
        return putBackFiles;
    const QByteArray only =
        onlyFile.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(onlyFile).canonicalFilePath());
    for (const QString &name : filesNamed(folder, kJournalPrefix, kJournalSuffix)) {
        const QString journal = dir.filePath(name);
        auto lock = ownerLock(journal);
        // Its program still runs: its save is going on.
        if (!lock->tryLock(0))
            continue;
        // Finished while this one looked.
        if (!QFileInfo::exists(journal))
            continue;
        const auto kept = readJournal(journal);
        if (!kept) {
            setAside(folder, journal);
            continue;
        }
        if (!only.isEmpty() && QFile::encodeName(QFileInfo(QFile::decodeName(kept->file)).canonicalFilePath()) != only)
            continue;
        const PutBack done = putBack(*kept);
        // Not written now: tried again at the next start.
        if (done == PutBack::Failed)
            continue;
        if (done == PutBack::OtherFile) {
            // Replaced or removed since: the old contents are kept aside.
            setAside(folder, journal);
            continue;
        }
        ::unlink(QFile::encodeName(journal).constData());
        flushFolder(QFile::encodeName(folder));
        putBackFiles << QFile::decodeName(kept->file);
    }
    // Journals cut while being written, by a program now gone: the file
    // itself was never touched.
    for (const QString &name : filesNamed(folder, QLatin1Char('.') + kJournalPrefix)) {
        const QString journal = dir.filePath(name.mid(1).section(QLatin1Char('.'), 0, -2));
        auto lock = ownerLock(journal);
        if (lock->tryLock(0))
            QFile::remove(dir.filePath(name));
    }
    return putBackFiles;
}

} // namespace velmora
