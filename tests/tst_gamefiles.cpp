/*
 * Runs the main window as a player would, through menu entries, keys, mouse clicks and dropped
 * files, and compares the title, the dialogs shown, the recent list and the files on disk. Program
 * builds the windows, while ScriptedDialogs stands in for the person: a test queues answers and
 * paths first, acts, then reads the seam's log. Questions put at start need their answer queued
 * before Program is built. Every test row works in its own scratch folder, which holds the game,
 * the settings and the old Velmora.ini.
 */
#include "core/game.h"
#include "savedgamefixture.h"
#include "scripteddialogs.h"
#include "storage/recentgames.h"
#include "storage/savedgame.h"
#include "storage/settings.h"
#include "tablefixture.h"
#include "ui/gamefiles.h"
#include "ui/gamehistory.h"
#include "ui/mainwindow.h"
#include "ui/namepicker.h"
#include "ui/scoredialog.h"
#include "ui/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <variant>

using velmora::Game;

namespace {

// The windows that adding a deal goes through, tied together as at start.
struct Program : TableWindows {
    using TableWindows::TableWindows;
    GameFiles &files() const { return form->gameFiles(); }
    // The title as the desktop shows it, the mark of changes in place.
    QString shownTitle() const
    {
        // Asking for the id makes Qt create the native window; before that, windowHandle() is null
        // for a window never shown. The QWindow's title is read because windowTitle() would still
        // hold the raw "[*]" placeholder.
        form->winId();
        return form->windowHandle()->title();
    }
    // The games the recent menu offers, as it shows when opened.
    QStringList recentGames() const
    {
        // The menu brings its entries up to date on this signal. No menu pops up in these tests,
        // so it is sent by hand; without it the list could be stale.
        emit files().recentMenu()->aboutToShow();
        QStringList out;
        for (QAction *a : files().recentMenu()->actions()) {
            // Game entries carry their path as data. An entry without one, such as the clearing
            // entry, is passed over, so an empty list comes back as no strings at all.
            if (!a->data().toString().isEmpty())
                out << a->data().toString();
        }
        return out;
    }
    // Counts on the clearing entry being the last one. The menu is refreshed first so that the
    // entry's enabled state matches the list as it stands.
    QAction *clearEntry() const
    {
        emit files().recentMenu()->aboutToShow();
        return files().recentMenu()->actions().last();
    }
};

void addDeal(Program &p, ScriptedDialogs &seam, const QString &taker)
{
    // Queued before the click, because the dialogs take their answers while mouseClick is still
    // running; when it returns, the deal is in the game.
    queueDeal(seam, deal(QStringLiteral("45")), {taker});
    QTest::mouseClick(p.f().BitBtn4, Qt::LeftButton);
}

// A file dragged from a file manager and dropped on `target`.
void dropOn(QWidget *target, const QString &path)
{
    QMimeData mime;
    // The path travels as a file URL, the form in which file managers hand over files.
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(4, 4);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The enter event has to come first: Qt offers it to the target, then to its parents, and the
    // widget that accepts it is the one that gets the drop.
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The drop is accepted even for files that turn out not to be games; the refusal comes
    // afterwards, as a message.
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    // The game opens once the drag is over.
    QCoreApplication::processEvents();
}

// The deals a saved game holds.
int dealsIn(const QString &path)
{
    // Reads into a game of its own, so the count comes from the disk and the game on the table is
    // left alone.
    Game game;
    const auto loaded = velmora::CHARGE(game, path);
    const auto *read = std::get_if<velmora::LoadedGame>(&loaded);
    // A file that can't be loaded gives -1, which no real count equals, so a comparison fails
    // instead of passing for a game of 0 deals.
    return read ? read->dealCount : -1;
}

} // namespace

// Qt Test calls init and cleanup around every row of a _data function, not once per test, so rows
// can't see each other's files or settings.
class TestGameFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void standardKeys_data();
    void standardKeys();
    void title_data();
    void title();
    void markThroughSaveLoadAndUndo();
    void saveIntoTheGameFile_data();
    void saveIntoTheGameFile();
    void saveAsksBeforeWritingOver_data();
    void saveAsksBeforeWritingOver();
    void recentGames();
    void drop_data();
    void drop();
    void dropAsksFirst();
    void settingsFromTheOldPlace();

private:
    // Held by pointer so that each row can have a new folder. It is null outside a row, therefore
    // path() can't be called from a _data function.
    std::unique_ptr<ScratchFolder> dir_;
    QString path(const QString &name) const { return dir_->filePath(name); }
};

void TestGameFiles::init()
{
    dir_ = std::make_unique<ScratchFolder>();
    QVERIFY(dir_->isValid());
    // Tests count on what this game holds: two deals, with Anne in the first seat and Bruno in the
    // second.
    QVERIFY(writeBytes(path("jeudi.vms"), kJeudi));
}

void TestGameFiles::cleanup()
{
    // Windows are locals of the test functions, so they are already destroyed when their folder
    // goes.
    dir_.reset();
}

void TestGameFiles::standardKeys_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("dialog"); // the file dialog the key opens, empty for none

    QTest::newRow("new game") << "Nouvelle" << QKeySequence(Qt::CTRL | Qt::Key_N) << "";
    // A game without a file makes both dialogs propose nouveau.vms. The text before the colon is
    // the kind of dialog, as the seam logs it.
    QTest::newRow("open") << "Charger..." << QKeySequence(Qt::CTRL | Qt::Key_O) << "open: nouveau.vms";
    QTest::newRow("save a game never saved") << "Sauver" << QKeySequence(Qt::CTRL | Qt::Key_S) << "save: nouveau.vms";
    QTest::newRow("save as") << "Sauver sous..." << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)
                             << "save: nouveau.vms";
    QTest::newRow("quit") << "Quitter" << QKeySequence(Qt::CTRL | Qt::Key_Q) << "";
}

// Each key reaches its entry of the "Partie" menu from the table.
void TestGameFiles::standardKeys()
{
    QFETCH(QString, caption);
    QFETCH(QKeySequence, key);
    QFETCH(QString, dialog);

    ScriptedDialogs seam;
    // An empty path is a cancelled dialog: the key is seen to reach it, yet nothing is loaded or
    // written.
    seam.openPaths = {QString()};
    seam.savePaths = {QString()};
    Program p;
    QAction *entry = nullptr;
    for (QAction *a : p.f().MenuItem1->actions()) {
        if (a->text() == caption)
            entry = a;
    }
    QVERIFY(entry);
    QCOMPARE(entry->shortcut(), key);
    // Shortcuts act only in the active window, hence the wait before the key is sent.
    p.f().show();
    p.f().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.f()));
    // With the focus in a text field, the key must get past a widget that handles keys itself.
    p.f().Edit1->setFocus();
    QSignalSpy triggered(entry, &QAction::triggered);
    QTest::keySequence(&p.f(), key);
    QCOMPARE(triggered.size(), 1);
    // The whole log is compared, so this also shows that a new game and quitting ask nothing while
    // the game is unchanged.
    QCOMPARE(seam.log, dialog.isEmpty() ? QStringList{} : QStringList{dialog});
    QCOMPARE(p.f().isVisible(), caption != QStringLiteral("Quitter"));
}

void TestGameFiles::title_data()
{
    QTest::addColumn<QString>("file"); // named at start; empty for none
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a new game") << "" << false << "nouvelle partie — Velmora";
    QTest::newRow("a new game with a deal") << "" << true << "nouvelle partie* — Velmora";
    QTest::newRow("a game named at start") << "jeudi.vms" << false << "jeudi.vms — Velmora";
    QTest::newRow("that game with a deal more") << "jeudi.vms" << true << "jeudi.vms* — Velmora";
    // Qt takes "[*]" in a window title for the place of the mark. A file name holding it must be
    // escaped, or its brackets would vanish from the title.
    QTest::newRow("a name holding the mark's sign") << "mon [*] jeu.vms" << false << "mon [*] jeu.vms — Velmora";
}

void TestGameFiles::title()
{
    QFETCH(QString, file);
    QFETCH(bool, changed);
    QFETCH(QString, shown);

    if (!file.isEmpty())
        QVERIFY(writeBytes(path(file), kJeudi));
    ScriptedDialogs seam;
    Program p(file.isEmpty() ? QStringList{} : QStringList{path(file)});
    // Done for the unchanged row too, which shows that naming the seats alone doesn't count as a
    // change.
    if (file.isEmpty())
        nameSeats(p.f(), {"Anne", "Bruno", "Claire"});
    if (changed)
        addDeal(p, seam, QStringLiteral("Bruno"));
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(p.f().isWindowModified(), changed);
    QCOMPARE(p.shownTitle(), shown);
}

// The mark says whether the game holds changes not saved, whatever brought
// it there: a deal, a save, undoing back to the state saved, a load.
void TestGameFiles::markThroughSaveLoadAndUndo()
{
    ScriptedDialogs seam;
    Program p;
    QUndoStack &steps = p.f().history().stack();
    // Title and flag go into one string, so every step checks that they agree; VMCHANGE prints as
    // 0 or 1.
    auto state = [&p] { return QStringLiteral("%1 %2").arg(p.shownTitle()).arg(p.game.VMCHANGE); };
    nameSeats(p.f(), {"Anne", "Bruno", "Claire"});
    QCOMPARE(state(), QStringLiteral("nouvelle partie — Velmora 0"));
    addDeal(p, seam, QStringLiteral("Anne"));
    QCOMPARE(state(), QStringLiteral("nouvelle partie* — Velmora 1"));
    steps.undo();
    QCOMPARE(state(), QStringLiteral("nouvelle partie — Velmora 0"));
    steps.redo();
    QCOMPARE(state(), QStringLiteral("nouvelle partie* — Velmora 1"));

    // Saving moves the clean point to the present step. Here it is one deal: a second deal sets
    // the mark, one undo returns to one deal and clears it, another undo leaves none and sets it
    // again.
    seam.savePaths = {path("vendredi.vms")};
    p.f().MenuItem4->trigger();
    QCOMPARE(state(), QStringLiteral("vendredi.vms — Velmora 0"));
    addDeal(p, seam, QStringLiteral("Bruno"));
    QCOMPARE(state(), QStringLiteral("vendredi.vms* — Velmora 1"));
    steps.undo();
    QCOMPARE(state(), QStringLiteral("vendredi.vms — Velmora 0"));
    // Undone past the save, the game differs from its file again.
    steps.undo();
    QCOMPARE(state(), QStringLiteral("vendredi.vms* — Velmora 1"));
    steps.redo();
    QCOMPARE(state(), QStringLiteral("vendredi.vms — Velmora 0"));

    addDeal(p, seam, QStringLiteral("Claire"));
    // Non to the question about saving: Claire's deal is dropped and the load goes ahead.
    seam.answers = {false};
    seam.openPaths = {path("jeudi.vms")};
    p.f().MenuItem3->trigger();
    QCOMPARE(state(), QStringLiteral("jeudi.vms — Velmora 0"));
    addDeal(p, seam, QStringLiteral("Denis"));
    QCOMPARE(state(), QStringLiteral("jeudi.vms* — Velmora 1"));
    seam.answers = {false};
    p.f().MenuItem2->trigger();
    QCOMPARE(state(), QStringLiteral("nouvelle partie — Velmora 0"));
    QVERIFY(seam.unexpected.isEmpty());
}

void TestGameFiles::saveIntoTheGameFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("dialog"); // the save dialog's proposal, empty when none shows

    QTest::newRow("named at start") << "start"
                                    << "";
    QTest::newRow("opened from the menu") << "open"
                                          << "";
    QTest::newRow("saved once") << "saved"
                                << "";
    // "$jeudi" stands for the full path because Qt Test runs this function before init, when there
    // is no folder yet. The test puts the path in.
    QTest::newRow("last game not taken up at start") << "declined"
                                                     << "$jeudi";
    // The dialog still proposes the former file, but the new game isn't tied to it: writing there
    // takes a person's choice.
    QTest::newRow("a new game after it") << "new"
                                         << "$jeudi";
    QTest::newRow("a game that could not be read") << "unreadable"
                                                   << "$jeudi";
}

// "Sauver" writes into the game's own file without a dialog once the game
// came from it or went into it; a game that has no file of its own (a last
// game declined at start, a new game, a failed load) is never written over
// another game's file without the dialog.
void TestGameFiles::saveIntoTheGameFile()
{
    QFETCH(QString, how);
    QFETCH(QString, dialog);
    dialog.replace(QStringLiteral("$jeudi"), path("jeudi.vms"));

    ScriptedDialogs seam;
    // Both the old settings and the answer must be in place before Program is built, since the
    // question comes during its start.
    if (how == QStringLiteral("declined")) {
        QVERIFY(writeBytes(path("Velmora.ini"), "[general]\nsauvegarde=" + path("jeudi.vms").toUtf8() + "\n"));
        seam.answers = {false};
    }
    Program p(how == QStringLiteral("start") ? QStringList{path("jeudi.vms")} : QStringList{});
    // "new" and "unreadable" open jeudi.vms first, so that there is a former file which the later
    // save could wrongly write over.
    if (how == QStringLiteral("open") || how == QStringLiteral("new") || how == QStringLiteral("unreadable")) {
        seam.openPaths = {path("jeudi.vms")};
        p.f().MenuItem3->trigger();
    }
    if (how == QStringLiteral("new"))
        p.f().MenuItem2->trigger();
    if (how == QStringLiteral("unreadable")) {
        // A folder can't be read as a game whatever the user's rights, which makes the load fail
        // reliably.
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("dossier")));
        seam.openPaths = {path("dossier")};
        p.f().MenuItem3->trigger();
    }
    if (how == QStringLiteral("saved")) {
        nameSeats(p.f(), {"Anne", "Bruno", "Claire", "Denis"});
        seam.savePaths = {path("jeudi.vms")};
        p.files().saveAsAction()->trigger();
    }
    // Cases that leave the table empty get their names here and loaded games keep theirs, so Bruno
    // is seated before a deal names him as taker.
    if (p.f().Edit1->text().isEmpty())
        nameSeats(p.f(), {"Anne", "Bruno", "Claire", "Denis"});
    addDeal(p, seam, QStringLiteral("Bruno"));
    // The count depends on the case: jeudi.vms named at start gives 2 + 1 = 3, while the game
    // saved without deals gives 0 + 1 = 1.
    const int deals = p.f().Edit13->text().toInt();
    const QByteArray before = readBytes(path("jeudi.vms"));
    // Forgets the dialogs of the preparation, such as the message about the folder.
    seam.log.clear();
    // Queued even where no dialog is expected: one that shows by mistake is cancelled and then
    // stands in the log.
    seam.savePaths = {QString()};
    p.f().MenuItem4->trigger();
    QCOMPARE(seam.entries("save"), dialog.isEmpty() ? QStringList{} : QStringList{dialog});
    if (dialog.isEmpty()) {
        QVERIFY(!p.game.VMCHANGE);
        QCOMPARE(dealsIn(path("jeudi.vms")), deals);
    } else {
        // The dialog cancelled: nothing written, the game still changed.
        QVERIFY(p.game.VMCHANGE);
        // Compared byte for byte, since a file rewritten with the same number of deals would pass
        // a mere count.
        QCOMPARE(readBytes(path("jeudi.vms")), before);
    }
}

void TestGameFiles::saveAsksBeforeWritingOver_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("written over on Oui") << true;
    QTest::newRow("another name on Non, the dialog cancelled") << false;
}

// "Sauver" into the game's file changed by another program since it was
// loaded asks first, as the save dialog does; Non leads to the dialog.
void TestGameFiles::saveAsksBeforeWritingOver()
{
    QFETCH(bool, yes);
    ScriptedDialogs seam;
    Program p({path("jeudi.vms")});
    addDeal(p, seam, QStringLiteral("Bruno"));
    {
        // The inner block closes the file, so the added line is on disk before the program looks
        // at it.
        QFile f(path("jeudi.vms"));
        QVERIFY(f.open(QIODevice::Append));
        // A comment line alters the file but not its game: it still reads as 2 deals, which is
        // what the Non row expects below.
        QVERIFY(f.write("; note d'un autre programme\n") > 0);
    }
    const QByteArray changed = readBytes(path("jeudi.vms"));
    seam.log.clear();
    seam.answers = {yes};
    seam.savePaths = {QString()};
    p.f().MenuItem4->trigger();
    QCOMPARE(seam.entries("ask"),
             QStringList{QStringLiteral("fichier modifié | Le fichier %1 a été modifié par un autre "
                                        "programme. L'écraser ?")
                             .arg(path("jeudi.vms"))});
    // After Non, the dialog proposes the game's own path, and the empty path queued above cancels
    // it.
    QCOMPARE(seam.entries("save"), yes ? QStringList{} : QStringList{path("jeudi.vms")});
    QCOMPARE(p.game.VMCHANGE, !yes);
    // Oui puts the 2 deals loaded and the one added into the file, 3 in all.
    QCOMPARE(dealsIn(path("jeudi.vms")), yes ? 3 : 2);
    if (!yes)
        QCOMPARE(readBytes(path("jeudi.vms")), changed);
}

void TestGameFiles::recentGames()
{
    for (const char *name : {"a.vms", "b.vms"})
        QVERIFY(writeBytes(path(name), kJeudi));
    ScriptedDialogs seam;
    {
        // This window is gone before the next one starts; it sees the menu before any game has
        // been opened.
        Program empty;
        QCOMPARE(empty.recentGames(), QStringList{});
        QVERIFY(!empty.clearEntry()->isEnabled());
        QCOMPARE(empty.clearEntry()->text(), QStringLiteral("Vider la liste"));
        QCOMPARE(empty.f().MenuItem1->actions().at(4)->menu(), empty.files().recentMenu());
        QCOMPARE(empty.files().recentMenu()->title(), QStringLiteral("Parties récentes"));
    }
    // Named at start, opened and saved: most recent first, each once.
    Program p({path("b.vms")});
    QCOMPARE(p.recentGames(), QStringList{path("b.vms")});
    // Each trigger takes the next path. From b, opening a gives a, b; opening b again gives b, a;
    // saving as c gives c, b, a; opening a gives a, c, b.
    seam.openPaths = {path("a.vms"), path("b.vms")};
    p.f().MenuItem3->trigger();
    p.f().MenuItem3->trigger();
    seam.savePaths = {path("c.vms")};
    p.files().saveAsAction()->trigger();
    seam.openPaths = {path("a.vms")};
    p.f().MenuItem3->trigger();
    QCOMPARE(p.recentGames(), (QStringList{path("a.vms"), path("c.vms"), path("b.vms")}));
    // The ampersand makes the digit the entry's access key.
    QCOMPARE(p.files().recentMenu()->actions().first()->text(), QStringLiteral("&1 ") + path("a.vms"));
    // The settings file is already up to date here, with the window still open: the list is
    // written as it changes, not on closing.
    QCOMPARE(velmora::readRecentGames(), (QStringList{path("a.vms"), path("c.vms"), path("b.vms")}));

    // A game gone is dropped when the menu opens, from the file too.
    QVERIFY(QFile::remove(path("b.vms")));
    // The order of these two checks matters: the first opens the menu, which drops the missing
    // game, and the second finds the file already rewritten.
    QCOMPARE(p.recentGames(), (QStringList{path("a.vms"), path("c.vms")}));
    QCOMPARE(velmora::readRecentGames(), (QStringList{path("a.vms"), path("c.vms")}));

    // An entry opens its game, after the question when the game changed.
    addDeal(p, seam, QStringLiteral("Bruno"));
    emit p.files().recentMenu()->aboutToShow();
    seam.log.clear();
    seam.answers = {velmora::DialogSeam::Answer::Cancel};
    // Entry 1 is c.vms, the second in the list; a.vms, at 0, is the game already open.
    p.files().recentMenu()->actions().at(1)->trigger();
    QCOMPARE(seam.entries("ask"), QStringList{"sauvegarde ? | Voulez-vous enregistrer la partie ?"});
    QCOMPARE(p.f().NEWSAVE, path("a.vms"));
    seam.answers = {false};
    // The cancelled attempt left the order alone, so entry 1 is still c.vms. Once opened, it moves
    // to the front.
    p.files().recentMenu()->actions().at(1)->trigger();
    QCOMPARE(p.f().NEWSAVE, path("c.vms"));
    QVERIFY(!p.game.VMCHANGE);
    QCOMPARE(p.recentGames(), (QStringList{path("c.vms"), path("a.vms")}));

    // Cleared, in the menu and in the file.
    p.clearEntry()->trigger();
    QCOMPARE(p.recentGames(), QStringList{});
    QVERIFY(!p.clearEntry()->isEnabled());
    QCOMPARE(velmora::readRecentGames(), QStringList{});
    QVERIFY(seam.unexpected.isEmpty());
    // The list lives in the user's settings file only.
    QVERIFY(QFile::exists(dir_->settingsPath()));
    QVERIFY(!QFile::exists(path("Velmora.ini")));
}

void TestGameFiles::drop_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // "/" for a folder
    QTest::addColumn<QString>("target");   // where it lands: "grid", "name", "window"
    QTest::addColumn<bool>("opened");

    QTest::newRow("a game on the grid") << "jeudi.vms" << kJeudi << "grid" << true;
    // Text fields take drops of their own accord and could insert the path as text, so they need a
    // row apart from the grid.
    QTest::newRow("a game on a name field") << "jeudi.vms" << kJeudi << "name" << true;
    // What counts is the content, not the extension: this .txt opens, while the .vms rows further
    // down, an empty file and a folder, are refused.
    QTest::newRow("a game saved under another extension") << "jeudi.txt" << kJeudi << "window" << true;
    QTest::newRow("a text") << "courses.txt" << QByteArray("pain\nbeurre\n") << "grid" << false;
    QTest::newRow("a text on a name field") << "courses.txt" << QByteArray("pain\n") << "name" << false;
    QTest::newRow("an empty file") << "vide.vms" << QByteArray() << "window" << false;
    // The length is given because the bytes include zeros, at the first of which a plain C string
    // would end.
    QTest::newRow("a picture") << "photo.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << "grid" << false;
    QTest::newRow("a folder") << "dossier.vms" << QByteArray("/") << "grid" << false;
}

// A game dropped on the window opens as "Charger..." opens it; anything else
// is refused, naming the file, and the game stays as it was.
void TestGameFiles::drop()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, target);
    QFETCH(bool, opened);

    if (bytes == "/")
        QVERIFY(QDir(dir_->path()).mkdir(name));
    else
        QVERIFY(writeBytes(path(name), bytes));
    ScriptedDialogs seam;
    Program p;
    nameSeats(p.f(), {"Lea", "Marc", "Nina"});
    // The deal leaves unsaved changes, so opening another game has to ask first and a refusal has
    // something to preserve.
    addDeal(p, seam, QStringLiteral("Lea"));
    seam.log.clear();
    // A refused file gets no answer, as none should be needed: it is turned down before the
    // question about saving, and the log below must hold the error message alone.
    if (opened)
        seam.answers = {false};
    // A scrolling widget receives drops on its viewport, not on its frame. The cast gives the
    // branches of the conditional a common type.
    QWidget *on = target == QStringLiteral("grid")   ? p.f().StringGrid1->viewport()
                  : target == QStringLiteral("name") ? static_cast<QWidget *>(p.f().Edit2)
                                                     : p.f().centralWidget();
    dropOn(on, path(name));
    QVERIFY(seam.unexpected.isEmpty());
    if (opened) {
        QCOMPARE(seam.entries("ask"), QStringList{"sauvegarde ? | Voulez-vous enregistrer la partie ?"});
        QCOMPARE(p.f().Edit1->text(), QStringLiteral("Anne"));
        QCOMPARE(p.f().Edit2->text(), QStringLiteral("Bruno"));
        QCOMPARE(p.f().Edit13->text(), QStringLiteral("2"));
        QCOMPARE(p.shownTitle(), name + QStringLiteral(" — Velmora"));
        QCOMPARE(velmora::readRecentGames(), QStringList{path(name)});
    } else {
        // Comparing the whole log shows that the error is the only dialog: no question, no second
        // message.
        QCOMPARE(seam.log, QStringList{QStringLiteral("tell: erreur | Le fichier %1 n'est pas une partie Velmora : il "
                                                      "n'a pas été ouvert.")
                                           .arg(path(name))});
        QCOMPARE(seam.icons.last(), velmora::DialogSeam::Icon::Error);
        QCOMPARE(p.f().Edit1->text(), QStringLiteral("Lea"));
        // Edit2 is where the "name" rows drop their file, so this also shows that no path was
        // inserted into the field.
        QCOMPARE(p.f().Edit2->text(), QStringLiteral("Marc"));
        QVERIFY(p.game.VMCHANGE);
        QCOMPARE(p.shownTitle(), QStringLiteral("nouvelle partie* — Velmora"));
    }
}

// Cancelled, the question keeps the game; saved, the game dropped follows.
void TestGameFiles::dropAsksFirst()
{
    ScriptedDialogs seam;
    Program p;
    nameSeats(p.f(), {"Lea", "Marc", "Nina"});
    addDeal(p, seam, QStringLiteral("Lea"));
    seam.answers = {velmora::DialogSeam::Answer::Cancel};
    dropOn(p.f().centralWidget(), path("jeudi.vms"));
    QCOMPARE(p.f().Edit1->text(), QStringLiteral("Lea"));
    QVERIFY(p.game.VMCHANGE);
    seam.answers = {true};
    // The game was never saved, so Oui leads to the save dialog, which takes this path before the
    // dropped game opens.
    seam.savePaths = {path("lea.vms")};
    dropOn(p.f().centralWidget(), path("jeudi.vms"));
    QCOMPARE(p.f().Edit1->text(), QStringLiteral("Anne"));
    // The one deal is Lea's: the old game was written before the dropped one replaced it.
    QCOMPARE(dealsIn(path("lea.vms")), 1);
    QVERIFY(seam.unexpected.isEmpty());
}

// The settings of earlier versions, in the working directory, still bring
// the last game back; what the program writes goes to the user's
// configuration folder, the old file left as it was.
void TestGameFiles::settingsFromTheOldPlace()
{
    // The foreign key and the line ends are there for the byte comparison further down, which
    // would show any rewriting of the old file.
    const QByteArray old = "[general]\r\nsauvegarde=" + path("jeudi.vms").toUtf8() + "\r\nautre=1\r\n";
    QVERIFY(writeBytes(path("Velmora.ini"), old));
    ScriptedDialogs seam;
    // Must precede Program, which asks while it is being built.
    seam.answers = {true};
    Program p;
    QCOMPARE(seam.entries("ask"), QStringList{"Reprendre ? | Voulez-vous continuer la partie précédente ?"});
    QCOMPARE(p.f().Edit1->text(), QStringLiteral("Anne"));
    addDeal(p, seam, QStringLiteral("Bruno"));
    seam.savePaths = {path("vendredi.vms")};
    p.files().saveAsAction()->trigger();
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(readBytes(path("Velmora.ini")), old);
    // Read once from the new file by name and once as the program looks it up. The old file still
    // names jeudi.vms, so the second check shows that the new one wins.
    QCOMPARE(velmora::readLastSavedGame(dir_->settingsPath()), path("vendredi.vms"));
    QCOMPARE(velmora::readLastSavedGame(), path("vendredi.vms"));

    // The next start takes the new file's word.
    ScriptedDialogs again;
    // The first window is still open when the second starts, so what the second finds was written
    // at the save and not on closing.
    again.answers = {true};
    Program q;
    QCOMPARE(q.f().NEWSAVE, path("vendredi.vms"));
    // Two deals from jeudi.vms and the one added before the save.
    QCOMPARE(q.f().Edit13->text(), QStringLiteral("3"));
}

int main(int argc, char *argv[])
{
    // The environment is set before QApplication exists, because Qt takes the locale from it at
    // start. That is why main is written out: QTEST_MAIN would build the application first.
    // Without BROWSER, the developer's own choice can't reach the program.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    qunsetenv("BROWSER");
    QApplication app(argc, argv);
    TestGameFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gamefiles.moc"
