#include "seasonreader.h"

#include "core/messages.h"
#include "storage/messagetext.h"
#include "storage/recoveryfile.h"
#include "storage/savefile.h"
#include "storage/csvfields.h"
#include "storage/datetimetext.h"
#include "storage/inidocument.h"
#include "storage/playername.h"
#include "storage/posixfile.h"
#include "storage/privatefolder.h"
#include "storage/savedgamereader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace velmora {
namespace {

// A recovery copy, as the copies of every window are named in the private
// state folder: "reprise-" date, time, process and a random tag ".vms".
bool isRecoveryCopyName(const QString &fileName)
{
    static const QRegularExpression copy(QStringLiteral("^reprise-\\d{8}-\\d{6}-\\d+-[0-9a-f]{8}\\.vms$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return copy.match(fileName).hasMatch();
}

// The recovery file earlier versions left beside the games, the copies each
// window keeps and old versions of files: no game of the season, wherever
// they lie.
bool isSeasonGameName(const QString &fileName)
{
    return fileName.compare(kRecoveryFileName, Qt::CaseInsensitive) != 0 && !isRecoveryCopyName(fileName) &&
           !fileName.endsWith(QStringLiteral(".old"), Qt::CaseInsensitive);
}

bool hasGameSuffix(const QString &fileName) { return fileName.endsWith(QStringLiteral(".vms"), Qt::CaseInsensitive); }

using FileId = std::pair<dev_t, ino_t>;

std::optional<struct stat> statOf(const QString &path, bool followLinks, int *error = nullptr)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    return st;
}

// Walks the folders of a season, each folder once whatever leads to it.
class SeasonWalk {
public:
    explicit SeasonWalk(SeasonFiles &files) : files_(files)
    {
        // The program's own folder of copies and journals is never read.
        for (const QString &own : {stateFolder(), asideFolder(stateFolder())}) {
            if (const auto st = statOf(own, true))
                visited_.insert({st->st_dev, st->st_ino});
        }
    }

    void namedPath(const QString &path)
    {
        int error = 0;
        const auto st = statOf(path, true, &error);
        if (!st) {
            // A link to nothing is named as what it is; a name that leads
            // nowhere at all is not found.
            const bool link = statOf(path, false).has_value();
            files_.errors.push_back({path, link ? systemMessage(error) : msg(Msg::rssaisonintrouvable)});
            return;
        }
        if (S_ISDIR(st->st_mode)) {
            std::vector<Found> found;
            walk(path, *st, found);
            std::sort(found.begin(), found.end(),
                      [](const Found &a, const Found &b) { return a.path < b.path; });
            for (const Found &file : found)
                take(file.path, file.id);
            return;
        }
        if (isSeasonGameName(QFileInfo(path).fileName()))
            candidate(path, *st);
    }

private:
    // A game file met in a folder, and the file it is.
    struct Found {
        QString path;
        FileId id;
    };

    // Every entry of every folder is looked at once, by the folder's own
    // handle: a season's folder holds thousands of games, and the walk is
    // done before any of them is read.
    void walk(const QString &folder, const struct stat &st, std::vector<Found> &found)
    {
        if (!visited_.insert({st.st_dev, st.st_ino}).second)
            return;  // met already, through a link or named twice
        DIR *const dir = ::opendir(QFile::encodeName(folder).constData());
        if (!dir)
            return;
        struct Entry {
            QString name;
            unsigned char type;
        };
        std::vector<Entry> entries;
        while (const dirent *e = ::readdir(dir)) {
            // Hidden entries are left out, "." and ".." with them.
            if (e->d_name[0] != '.')
                entries.push_back({QFile::decodeName(e->d_name), e->d_type});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
        const int at = ::dirfd(dir);
        for (const Entry &e : entries) {
            const bool game = hasGameSuffix(e.name) && isSeasonGameName(e.name);
            // A plain file that is no game is not even looked at.
            if (!game && e.type != DT_DIR && e.type != DT_LNK && e.type != DT_UNKNOWN)
                continue;
            const QString path = folder + QLatin1Char('/') + e.name;
            struct stat entry {};
            if (::fstatat(at, QFile::encodeName(e.name).constData(), &entry, 0) != 0) {
                if (game)
                    files_.errors.push_back({path, systemMessage(errno)});
                continue;
            }
            if (S_ISDIR(entry.st_mode)) {
                walk(path, entry, found);
            } else if (game) {
                if (S_ISREG(entry.st_mode))
                    found.push_back({path, {entry.st_dev, entry.st_ino}});
                else
                    files_.errors.push_back({path, msg(Msg::rspasunfichier)});
            }
        }
        ::closedir(dir);
    }

    void candidate(const QString &path, const struct stat &st)
    {
        if (!S_ISREG(st.st_mode)) {
            files_.errors.push_back({path, msg(Msg::rspasunfichier)});
            return;
        }
        take(path, st);
    }

    void take(const QString &path, const struct stat &st) { take(path, FileId{st.st_dev, st.st_ino}); }

    void take(const QString &path, const FileId &id)
    {
        // A file and its links, or its hard links, are one game.
        if (games_.insert(id).second)
            files_.games << path;
    }

    SeasonFiles &files_;
    std::set<FileId> visited_;
    std::set<FileId> games_;
};

// Whether two files hold the same bytes.
bool sameContents(const QString &a, const QString &b)
{
    QFile fa, fb;
    if (openRegularFile(fa, a) || openRegularFile(fb, b))
        return false;
    if (fa.size() != fb.size())
        return false;
    QByteArray pa(64 * 1024, Qt::Uninitialized), pb(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 na = fa.read(pa.data(), pa.size());
        const qint64 nb = fb.read(pb.data(), pb.size());
        if (na != nb || na < 0)
            return false;
        if (na == 0)
            return true;
        if (std::memcmp(pa.constData(), pb.constData(), static_cast<std::size_t>(na)) != 0)
            return false;
    }
}

// What a worker hands over for one file.
struct FileRead {
    QString path;
    std::variant<SeasonGame, QString> read;
    QByteArray fingerprint;
};

}  // namespace

SeasonFiles seasonFiles(const QStringList &paths)
{
    SeasonFiles files;
    SeasonWalk walk(files);
    for (const QString &path : paths)
        walk.namedPath(path);
    return files;
}

std::variant<SeasonGame, QString> readSeasonGame(const QString &path, const DateTimeText &dates,
                                                 QByteArray *fingerprint)
{
    // A FIFO or a device named as a game is refused, never waited on: its
    // kind is known before it is opened.
    if (const auto st = statOf(path, true); st && !S_ISREG(st->st_mode))
        return msg(Msg::rspasunfichier);
    QFile file;
    if (const auto error = openRegularFile(file, path))
        return *error;
    SavedGameReader reader(dates, file.size());
    // A piece at a time: only one piece of one file is in memory per worker.
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    std::size_t digest = 0;
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        if (n < 0)
            return file.errorString();
        if (n == 0)
            break;
        total += n;
        if (total > IniDocument::kMaxBytes)
            return msg(Msg::rssaisontropgros);
        const QByteArrayView bytes(piece.constData(), static_cast<qsizetype>(n));
        if (fingerprint)
            digest = qHashBits(bytes.data(), static_cast<std::size_t>(bytes.size()), digest);
        reader.feed(bytes);
    }
    if (fingerprint)
        *fingerprint = QByteArray::number(total) + ':' + QByteArray::number(quint64(digest), 16);
    Game game;
    reader.finish(game, Game::Rows::Dropped);
    const NameFolding names{[](std::string_view n) { return shownPlayerName(n); },
                            [](std::string_view n) { return playerKey(n); }};
    SeasonGame g = seasonGameOf(game, names, QFile::encodeName(path).toStdString());
    if (g.seats.empty())
        return msg(Msg::rssaisonpasunepartie);
    return g;
}

QFuture<SeasonResult> readSeason(const QStringList &files, const SeasonFilter &filter, bool keepGames)
{
    const auto read = [](const QString &path) {
        // Each worker reads dates with its own reader: it remembers the
        // date read last, which the games of one evening share.
        thread_local const DateTimeText dates;
        FileRead file{path, {}, {}};
        file.read = readSeasonGame(path, dates, &file.fingerprint);
        return file;
    };
    const auto reduce = [](SeasonResult &result, const FileRead &file) {
        if (const auto *game = std::get_if<SeasonGame>(&file.read)) {
            // The same bytes twice are one game; the digest only points at
            // the file to compare with.
            const auto earlier = result.readFiles.constFind(file.fingerprint);
            if (earlier != result.readFiles.cend() && sameContents(*earlier, file.path)) {
                result.duplicates.push_back({file.path, msg(Msg::rssaisondoublon, {QDir::toNativeSeparators(*earlier)})});
                return;
            }
            if (earlier == result.readFiles.cend())
                result.readFiles.insert(file.fingerprint, file.path);
            result.tally.add(*game);
        } else
            result.errors.push_back({file.path, std::get<QString>(file.read)});
    };
    // In the order of the files: the same season gives the same list of
    // errors every time.
    return QtConcurrent::mappedReduced<SeasonResult>(files, read, reduce, SeasonResult(filter, keepGames),
                                                     QtConcurrent::OrderedReduce);
}

QStringList seasonColumnTitles()
{
    return {QStringLiteral("rang"),     QStringLiteral("nom"),           QStringLiteral("parties"),
            QStringLiteral("donnes"),   QStringLiteral("total"),         QStringLiteral("moyenne"),
            QStringLiteral("victoires"), QStringLiteral("prises"),       QStringLiteral("prises gagnées"),
            QStringLiteral("% gagnées"), QStringLiteral("appels"),       QStringLiteral("cote"),
            QStringLiteral("σ")};
}

QByteArray seasonCsv(const std::vector<SeasonRow> &rows)
{
    QByteArray out;
    QByteArray header;
    for (const QString &title : seasonColumnTitles())
        csv::addText(header, title.toUtf8());
    out += header + "\r\n";
    for (const SeasonRow &r : rows) {
        QByteArray line;
        csv::addNumber(line, r.rank);
        csv::addText(line, QByteArray::fromStdString(r.name));
        csv::addNumber(line, r.games);
        csv::addNumber(line, r.deals);
        csv::addNumber(line, r.total);
        csv::addBare(line, QByteArray::fromStdString(meanPerDealText(r.total, r.deals)));
        csv::addNumber(line, r.wins);
        csv::addNumber(line, r.taken);
        csv::addNumber(line, r.takenWon);
        const std::optional<std::int32_t> share = takenWonPercent(r.taken, r.takenWon);
        csv::addBare(line, share ? QByteArray::number(*share) : QByteArray());
        csv::addNumber(line, r.called);
        csv::addBare(line, QByteArray::fromStdString(ratingText(r.rating.conservative())));
        csv::addBare(line, QByteArray::fromStdString(ratingText(r.rating.sigma)));
        out += line + "\r\n";
    }
    return out;
}

std::optional<std::int64_t> seasonDayOf(const QString &isoDate)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!form.match(isoDate).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(isoDate, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return seasonDayOf(date);
}

std::int64_t seasonDayOf(const QDate &date) { return dayOf(dayCountOf(date, 0)); }

}  // namespace velmora
