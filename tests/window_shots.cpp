// Takes pictures of the statistics window, the graph and the notes over a
// game of twenty deals at five players, and of the main window scrolled to
// the end of a longer game, for a person to look at. Not a test:
// run it under a display (xvfb-run) with the output directory as argument.
// With VELMORA_SHOTS_LOOK set to "clair" or "sombre" it takes the main
// window, the score dialog and the graph in that look only, at the scale
// QT_SCALE_FACTOR gives, named after both.
#include "core/game.h"
#include "core/scoring.h"
#include "ui/appearance.h"
#include "ui/graphwindow.h"
#include "ui/livetablewindow.h"
#include "ui/gridgestures.h"
#include "ui/mainwindow.h"
#include "ui/stringgrid.h"
#include "ui/postit.h"
#include "ui/scoredialog.h"
#include "ui/statwindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScreen>
#include <QTableWidget>
#include <QThread>

#include <cstdio>
#include <random>

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool save(const QPixmap &pixmap, const QString &path)
{
    const bool ok = pixmap.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const QString look = qEnvironmentVariable("VELMORA_SHOTS_LOOK");
    if (!look.isEmpty())
        velmora::applyAppearance(look == QLatin1String("sombre") ? velmora::Appearance::Dark
                                                                 : velmora::Appearance::Light);
    const QString prefix =
        look.isEmpty() ? QString()
                       : look + QLatin1Char('-') +
                             QString::number(qRound(QGuiApplication::primaryScreen()->devicePixelRatio() * 100)) +
                             QLatin1Char('-');

    // The main window reads and writes its settings in the working
    // directory: give it an empty one.
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());

    velmora::Game game;
    TForm1 host(game);
    host.move(40, 40);
    // Seven at the table, two sitting out each deal: the dealer and the
    // player facing him.
    const QStringList names = {"Anne", "Bertrand", "Chloé", "Damien", "Élise", "Frédérique-Marie", "Gaspard"};
    game.NOMBRE = 5;
    game.MORTS = 2;
    for (int n = 1; n <= 7; ++n)
        game.JOUEUR[static_cast<std::size_t>(n)].NOMS = names.at(n - 1).toStdString();

    std::mt19937 rng(20111214);
    const int contracts[] = {1, 1, 2, 2, 2, 4, 6};
    for (int k = 1; k <= 20; ++k) {
        velmora::TCALCUL d;
        d.NUMERO = k;
        d.VISIBLE = k != 6;
        d.DONNEUR = (k - 1) % 7 + 1;
        d.MORT1 = d.DONNEUR;
        d.MORT2 = (d.DONNEUR + 2) % 7 + 1;
        d.PRENEUR = d.DONNEUR % 7 + 1;
        d.APPELE = (d.DONNEUR + 3 + static_cast<int>(rng() % 3)) % 7 + 1;
        d.CONTRAT = contracts[rng() % 7];
        d.NBBOUTS = static_cast<int>(rng() % 4);
        d.BOUTSPRENEUR = true;
        d.POINTS = 30 + static_cast<int>(rng() % 35);
        d.POINTSPRENEUR = true;
        d.PETITAUBOUT = rng() % 6 == 0;
        d.PETITAUBOUTPRENEUR = rng() % 2 == 0;
        d.SIMPLE = rng() % 8 == 0;
        d.QUAND = 40891.875 + k * 0.01;
        game.storeDeal(k, d);
    }
    game.DONNEUR = 21 % 7;
    host.showLoadedGame(20, game.replayDeals(), TForm1::TotalsForm::Signed);
    host.show();
    settle();
    QTableWidget &grid = *host.StringGrid1;
    grid.setFocus();
    settle();
    const auto deals = [&host] { return host.Edit13->text(); };
    (void)deals;
    bool ok = true;
    ok &= save(host.grab(), out.filePath(prefix + QStringLiteral("main-window.png")));
    if (!look.isEmpty()) {
        Tformcalc shotDialog(game, *host.Edit13);
        shotDialog.Edit2->setText(QStringLiteral("21"));
        shotDialog.Edit1->setText(QStringLiteral("38"));
        shotDialog.show();
        shotDialog.BitBtn4->click();
        settle();
        ok &= save(shotDialog.grab(), out.filePath(prefix + QStringLiteral("score-dialog.png")));
        shotDialog.hide();
        TPostIt shotNote;
        TFormGraph shotGraph(game, &grid, deals, &shotNote);
        shotGraph.showFromMainWindow();
        settle();
        ok &= save(shotGraph.grab(), out.filePath(prefix + QStringLiteral("graph.png")));
        // The live table's window, served on the loopback address only.
        LiveTableWindow live(game);
        if (live.start(velmora::live::Endpoint{QHostAddress(QHostAddress::LocalHost), 0})) {
            settle();
            ok &= save(live.grab(), out.filePath(prefix + QStringLiteral("live-table.png")));
        }
        return ok ? 0 : 1;
    }
    host.resize(1100, 620);
    settle();
    ok &= save(host.grab(), out.filePath(QStringLiteral("main-window-wide.png")));
    host.resize(host.sizeHint().expandedTo(QSize(779, 520)));
    settle();

    Tformcalc dialog(game, *host.Edit13);
    dialog.Edit2->setText(QStringLiteral("21"));
    dialog.show();
    settle();
    ok &= save(dialog.grab(), out.filePath(QStringLiteral("score-dialog.png")));
    dialog.hide();

    TPostIt note;
    TFormStat stats(game, &grid);
    stats.showFromMainWindow();
    settle();
    stats.hide();
    stats.showFromMainWindow();  // the second display fits the player columns
    settle();
    ok &= save(stats.grab(), out.filePath(QStringLiteral("statistics.png")));

    TFormGraph graph(game, &grid, deals, &note);
    graph.showFromMainWindow();
    settle();
    ok &= save(graph.grab(), out.filePath(QStringLiteral("graph.png")));
    graph.resize(900, 560);
    settle();
    ok &= save(graph.grab(), out.filePath(QStringLiteral("graph-large.png")));

    // The same windows on a dark desktop.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    for (const auto &[role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, QColor(35, 38, 41)},
             {QPalette::WindowText, QColor(230, 230, 230)},
             {QPalette::Base, QColor(27, 30, 32)},
             {QPalette::AlternateBase, QColor(35, 38, 41)},
             {QPalette::Text, QColor(230, 230, 230)},
             {QPalette::Button, QColor(49, 54, 59)},
             {QPalette::ButtonText, QColor(230, 230, 230)}})
        dark.setColor(role, colour);
    QApplication::setPalette(dark);
    settle();
    ok &= save(graph.grab(), out.filePath(QStringLiteral("graph-dark.png")));
    ok &= save(stats.grab(), out.filePath(QStringLiteral("statistics-dark.png")));
    ok &= save(host.grab(), out.filePath(QStringLiteral("main-window-dark.png")));
    dialog.show();
    settle();
    ok &= save(dialog.grab(), out.filePath(QStringLiteral("score-dialog-dark.png")));
    dialog.hide();
    QApplication::setPalette(light);
    settle();

    // A deal note over the graph, as while a button is held.
    const velmora::GraphScale s = graph.scale();
    graph.PaintBox1MouseDown(QPoint(s.MINX + s.INCREMENT * 7 + s.INCREMENT / 2, 120));
    settle();
    QScreen *screen = QGuiApplication::primaryScreen();
    ok &= save(screen->grabWindow(0), out.filePath(QStringLiteral("graph-note-screen.png")));
    graph.PaintBox1MouseUp();
    graph.hide();
    stats.hide();
    settle();
    GridGestures gestures(game, &grid, &note);
    const auto press = [&](int column, int row, const QString &file) {
        const QPoint at = grid.visualRect(grid.model()->index(row, column)).center();
        gestures.StringGrid1MouseDown(Qt::RightButton, at);
        settle();
        ok &= save(note.grab(), out.filePath(file + QStringLiteral(".png")));
        ok &= save(host.grab(), out.filePath(file + QStringLiteral("-window.png")));
        ok &= save(screen->grabWindow(0), out.filePath(file + QStringLiteral("-screen.png")));
        gestures.StringGrid1MouseUp();
    };
    press(2, 0, QStringLiteral("note-player"));
    press(3, 12, QStringLiteral("note-deal"));
    press(0, 0, QStringLiteral("note-fixed"));

    // Near the bottom-right corner of the screen the note opens up and left.
    const QPoint cell = grid.viewport()->mapTo(&host, grid.visualRect(grid.model()->index(14, 5)).center());
    host.move(screen->geometry().width() - 60 - cell.x(), screen->geometry().height() - 60 - cell.y());
    settle();
    press(5, 14, QStringLiteral("note-corner"));

    // The main window over a longer game, scrolled to its last deal: the
    // names stay at the top of the grid.
    velmora::Game longGame;
    TForm1 longHost(longGame);
    longHost.move(40, 40);
    longGame.NOMBRE = 5;
    longGame.MORTS = 2;
    for (int n = 1; n <= 7; ++n)
        longGame.JOUEUR[static_cast<std::size_t>(n)].NOMS = names.at(n - 1).toStdString();
    for (int k = 1; k <= 25; ++k) {
        velmora::TCALCUL d = game.LESPARTIES[static_cast<std::size_t>((k - 1) % 20 + 1)];
        d.NUMERO = k;
        d.QUAND = 40891.875 + k * 0.01;
        longGame.storeDeal(k, d);
    }
    longHost.showLoadedGame(25, longGame.replayDeals());
    longHost.show();
    settle();
    longHost.StringGrid1->scrollToBottom();
    settle();
    ok &= save(longHost.grab(), out.filePath(QStringLiteral("main-window-scrolled.png")));
    GridGestures longGestures(longGame, longHost.StringGrid1, &note);
    const TStringGrid &longGrid = *longHost.StringGrid1;
    longGestures.StringGrid1MouseDown(
        Qt::RightButton, QPoint(longGrid.columnViewportPosition(2) + longGrid.columnWidth(2) / 2, 8));
    settle();
    ok &= save(screen->grabWindow(0), out.filePath(QStringLiteral("main-window-scrolled-note-screen.png")));
    longGestures.StringGrid1MouseUp();
    return ok ? 0 : 1;
}
