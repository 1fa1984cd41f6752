#include "seasonreader.h"

#include "core/messages.h"
#include "storage/messagetext.h"
#include "storage/recoveryfile.h"
#include "storage/savefile.h"
#include "storage/csvfields.h"
#include "storage/datetimetext.h"
#include "storage/inidocument.h"
#include "storage/savedgamereader.h"

#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace velmora {
namespace {

// The recovery file earlier versions left beside the games: no game of the
// season, wherever it lies.
bool isSeasonGameName(const QString &fileName)
{
    return fileName.compare(kRecoveryFileName, Qt::CaseInsensitive) != 0 &&
           !fileName.endsWith(QStringLiteral(".old"), Qt::CaseInsensitive);
}

// What a worker hands over for one file.
struct FileRead {
    QString path;
    std::variant<SeasonGame, QString> read;
};

}  // namespace

SeasonFiles seasonFiles(const QStringList &paths)
{
    SeasonFiles files;
    QSet<QString> seen;
    const auto take = [&](const QString &path) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (!seen.contains(absolute)) {
            seen.insert(absolute);
            files.games << path;
        }
    };
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            files.errors.push_back({path, msg(Msg::rssaisonintrouvable)});
            continue;
        }
        if (!info.isDir()) {
            if (isSeasonGameName(info.fileName()))
                take(path);
            continue;
        }
        QStringList found;
        QDirIterator it(path, {QStringLiteral("*.vms")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (isSeasonGameName(it.fileName()))
                found << file;
        }
        found.sort();
        for (const QString &file : found)
            take(file);
    }
    return files;
}

std::variant<SeasonGame, QString> readSeasonGame(const QString &path, const DateTimeText &dates)
{
    // A FIFO or a device named as a game is refused, never waited on.
    QFile file;
    if (const auto error = openRegularFile(file, path))
        return *error;
    SavedGameReader reader(dates, file.size());
    // A piece at a time: only one piece of one file is in memory per worker.
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        if (n < 0)
            return file.errorString();
        if (n == 0)
            break;
        total += n;
        if (total > IniDocument::kMaxBytes)
            return msg(Msg::rssaisontropgros);
        reader.feed(QByteArrayView(piece.constData(), static_cast<qsizetype>(n)));
    }
    Game game;
    reader.finish(game, Game::Rows::Dropped);
    SeasonGame g = seasonGameOf(game, QFile::encodeName(path).toStdString());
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
        return FileRead{path, readSeasonGame(path, dates)};
    };
    const auto reduce = [](SeasonResult &result, const FileRead &file) {
        if (const auto *game = std::get_if<SeasonGame>(&file.read))
            result.tally.add(*game);
        else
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
            QStringLiteral("% gagnées"), QStringLiteral("appels")};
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
