#include "gamefiles.h"

#include "dialogseam.h"
#include "gamehistory.h"
#include "gamerecovery.h"
#include "mainwindow.h"
#include "savechecks.h"
#include "storage/recentgames.h"
#include "uitext.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

using velmora::Msg;
using velmora::msg;

// The desktop's own keys; the usual ones where the platform names none.
void setStandardKeys(QAction *action, QKeySequence::StandardKey key, const QKeySequence &usual)
{
    const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        action->setShortcut(usual);
    else
        action->setShortcuts(keys);
}

// "[*]" in a title stands for the mark of changes; a name holding it shows
// it as it is.
QString titleName(const QString &name)
{
    return QString(name).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// A menu entry shows "&" as it is; the first nine entries and the tenth
// get their digit as a key.
QString recentCaption(int rank, const QString &path)
{
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString number = rank < 10 ? QStringLiteral("&%1").arg(rank) : QStringLiteral("1&0");
    return number + QLatin1Char(' ') + shown;
}

} // namespace

GameFiles::GameFiles(TForm1 &window) : QObject(&window), window_(window)
{
    setStandardKeys(window.MenuItem2, QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N));
    window.MenuItem3->setText(QStringLiteral("Charger..."));
    setStandardKeys(window.MenuItem3, QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    setStandardKeys(window.MenuItem4, QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    setStandardKeys(window.MenuItem5, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));

    const QList<QAction *> entries = window.MenuItem1->actions();
    const qsizetype saveAt = entries.indexOf(window.MenuItem4);
    QAction *next = entries.value(saveAt + 1);
    saveAs_ = new QAction(msg(Msg::rssauversous), &window);
    saveAs_->setObjectName(QStringLiteral("MenuItemSauverSous"));
    setStandardKeys(saveAs_, QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    window.MenuItem1->insertAction(next, saveAs_);
    connect(saveAs_, &QAction::triggered, this, &GameFiles::saveAs);

    recent_ = new QMenu(msg(Msg::rspartiesrecentes), window.MenuItem1);
    recent_->setObjectName(QStringLiteral("MenuItemRecentes"));
    window.MenuItem1->insertMenu(next, recent_);
    connect(recent_, &QMenu::aboutToShow, this, &GameFiles::fillRecentMenu);
    // Filled when opened; the settings file is not even read at start.
    recent_->addAction(msg(Msg::rsviderlaliste))->setEnabled(false);

    // The window holds the game restored at start, if any. It joins the
    // list the first time the list is looked at or changed: a write to the
    // disk at start would delay the window.
    gameFile_ = window.knownFile_.path;
    startGame_ = gameFile_;
    connect(&window.history().stack(), &QUndoStack::cleanChanged, this, &GameFiles::showChangeMark);
    connect(&window.history(), &GameHistory::changed, this, &GameFiles::showChangeMark);
    showTitle();

    window.setAcceptDrops(true);
    qApp->installEventFilter(this);
}

void GameFiles::newGame()
{
    if (!mayGiveWay(window_.offerToSave()))
        return;
    // A new game holds nothing to save.
    window_.game_.VMCHANGE = false;
    window_.RAZ();
    window_.history_->clear();
    window_.recovery_->discard();
    gameFile_.clear();
    showTitle();
}

void GameFiles::open()
{
    if (!mayGiveWay(window_.offerToSave()))
        return;
    // Cancelled, it leaves the game as it was, changes and copy included.
    const QString path = velmora::dialogs().openFileName(&window_, window_.OpenDialog1);
    if (!path.isEmpty())
        loadGame(path);
}

void GameFiles::openGame(const QString &path)
{
    if (mayGiveWay(window_.offerToSave()))
        loadGame(path);
}

void GameFiles::loadGame(const QString &path)
{
    if (window_.loadGame(path, TForm1::TotalsForm::Signed)) {
        window_.NEWSAVE = path;
        gameFile_ = path;
        remember(path);
    } else {
        // The game left is an empty one.
        gameFile_.clear();
    }
    // Whatever the game now is, it holds no change to recover.
    window_.recovery_->discard();
    showTitle();
}

void GameFiles::openDropped(const QString &path)
{
    if (!velmora::holdsAGame(path)) {
        velmora::dialogs().tell(&window_, velmora::DialogSeam::Icon::Error, msg(Msg::rserreur),
                                msg(Msg::rspasunepartie, {QDir::toNativeSeparators(path)}));
        return;
    }
    openGame(path);
}

void GameFiles::save()
{
    if (!gameFile_.isEmpty()) {
        // Declined to write over the file (another program changed it), the
        // game goes where the user chooses.
        if (const auto target = checkBeforeSaving(&window_, gameFile_, window_.knownFile_)) {
            window_.saveGame(*target);
            return;
        }
    }
    saveAs();
}

void GameFiles::saveAs()
{
    if (!window_.NEWSAVE.isEmpty())
        window_.SaveDialog1.initialName = window_.NEWSAVE;
    if (const auto target = chooseSaveTarget(&window_, window_.SaveDialog1, window_.knownFile_))
        window_.saveGame(*target);
}

void GameFiles::saved(const QString &path)
{
    gameFile_ = path;
    remember(path);
    showTitle();
}

// The list is a help, not the game: a settings file that cannot be written
// keeps the old list, and the save already said so.
void GameFiles::remember(const QString &path)
{
    const QStringList listed = velmora::readRecentGames();
    const QStringList games = velmora::withRecentGame(velmora::withRecentGame(listed, startGame_), path);
    startGame_.clear();
    if (games != listed)
        velmora::writeRecentGames(games);
}

void GameFiles::fillRecentMenu()
{
    remember(QString());
    const QStringList listed = velmora::readRecentGames();
    const QStringList games = velmora::stillThere(listed, velmora::isExistingFile);
    if (games != listed)
        velmora::writeRecentGames(games);
    recent_->clear();
    for (int i = 0; i < games.size(); ++i) {
        const QString path = games[i];
        QAction *entry = recent_->addAction(recentCaption(i + 1, path));
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] { openGame(path); });
    }
    recent_->addSeparator();
    QAction *clear = recent_->addAction(msg(Msg::rsviderlaliste), this, &GameFiles::clearRecentGames);
    clear->setEnabled(!games.isEmpty());
}

void GameFiles::clearRecentGames()
{
    startGame_.clear();
    if (const auto error = velmora::writeRecentGames({}))
        velmora::dialogs().tell(&window_, velmora::DialogSeam::Icon::Warning, msg(Msg::rserreur), error->message);
    fillRecentMenu();
}

void GameFiles::showTitle()
{
    const QString name = gameFile_.isEmpty() ? msg(Msg::rsnouvellepartie) : titleName(QFileInfo(gameFile_).fileName());
    window_.setWindowTitle(msg(Msg::rstitrefenetre, {name + QStringLiteral("[*]")}));
    showChangeMark();
}

void GameFiles::showChangeMark()
{
    window_.setWindowModified(window_.game_.VMCHANGE);
}

QString GameFiles::droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return QString();
}

// Files dragged anywhere over the window are the window's, a name field's
// included, which would take the file's address as a name.
bool GameFiles::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != &window_)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    const QString path = droppedFile(drop->mimeData());
    if (path.isEmpty())
        return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // The drag ends before any question is asked.
    if (type == QEvent::Drop)
        QTimer::singleShot(0, this, [this, path] { openDropped(path); });
    return true;
}
