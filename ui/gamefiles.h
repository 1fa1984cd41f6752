#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QMimeData;
class TForm1;

// The game as a file, as on every desktop: "Nouvelle" (Ctrl+N),
// "Charger..." (Ctrl+O), "Sauver" (Ctrl+S: into the game's own file without
// a dialog once it has one), "Sauver sous..." (Ctrl+Shift+S), "Quitter"
// (Ctrl+Q), the recent games under "Parties récentes", a game file dropped
// on the window, and the title: the game's file name, or "nouvelle partie"
// before a first save, with the mark of changes not saved. Every game that
// gives way to another is first offered to be saved (Oui, Non, Annuler).
class GameFiles : public QObject {
    Q_OBJECT
public:
    // Adds its entries to the window's "Partie" menu; the game the window
    // holds (restored at start or not) is its first.
    explicit GameFiles(TForm1 &window);

    // The file the game was loaded from or last saved into; empty for a game
    // that never was.
    QString gameFile() const { return gameFile_; }

    QAction *saveAsAction() const { return saveAs_; }
    QMenu *recentMenu() const { return recent_; }

    void newGame();
    void open();
    void save();
    void saveAs();
    // Opens the game at `path` in place of the current one, once the
    // current one was offered to be saved.
    void openGame(const QString &path);
    // A file dropped on the window: a game opens as with "Charger...",
    // anything else is refused, naming it.
    void openDropped(const QString &path);
    // The window saved the game into `path`.
    void saved(const QString &path);

    // Lists the recent games that still exist, most recent first.
    void fillRecentMenu();
    void clearRecentGames();

    // The first local file among dropped data; empty when there is none.
    static QString droppedFile(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadGame(const QString &path);
    // Puts `path` (when not empty) first in the recent games, after the
    // game taken up at start.
    void remember(const QString &path);
    void showTitle();
    void showChangeMark();

    TForm1 &window_;
    QString gameFile_;
    // The game taken up at start, not yet in the list of recent games.
    QString startGame_;
    QAction *saveAs_ = nullptr;
    QMenu *recent_ = nullptr;
};
