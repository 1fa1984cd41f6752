// The looks "Claire", "Sombre" and "Automatique": every colour the windows
// choose, read from the windows built (or switched) under each look, reads
// on its background; the menu applies a look at once and records it.
#include "core/contrast.h"
#include "scripteddialogs.h"
#include "ui/appearance.h"
#include "ui/colourcontrast.h"
#include "ui/programwindows.h"
#include "ui/standardicon.h"
#include "ui/stringgrid.h"
#include "ui/togglebutton.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QtTest>

using velmora::Appearance;

Q_DECLARE_METATYPE(velmora::Appearance)

namespace {

// Four players, totals above and below zero, a deal cancelled: every colour
// of the main window and the graph has a reason to show.
const QByteArray kGame = "[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\nmorts=0\nnombre=4\nparties=4\n\n"
                         "[1]\npreneur=2\nmort2=0\npoints=45\nnbbouts=2\ncontrat=2\n\n"
                         "[2]\npreneur=3\nmort2=0\npoints=48\nnbbouts=1\ncontrat=1\n\n"
                         "[3]\nvisible=0\npreneur=1\nmort2=0\npoints=60\nnbbouts=2\ncontrat=2\n\n"
                         "[4]\npreneur=4\nmort2=0\npoints=30\nnbbouts=1\ncontrat=4\n";

bool isDark(const QPalette &p)
{
    return p.color(QPalette::Window).lightness() < 128;
}

// Collects every pair of colours that fails its ratio, named for the report.
struct Failures {
    QStringList list;
    int checked = 0;
    void check(const QString &what, const QColor &fore, const QColor &back, double ratio)
    {
        ++checked;
        const double r = velmora::contrastRatio(fore, back);
        if (r < ratio)
            list << QStringLiteral("%1: %2 on %3 is %4 to 1").arg(what, fore.name(), back.name()).arg(r, 0, 'f', 2);
    }
};

QString nameOf(const QWidget *w)
{
    return w->window()->objectName() + QLatin1Char('/') +
           (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
}

// Every control shown in `window` whose colours the program may have set:
// labels on their window, fields on their base, buttons on their face, the
// deals grid's cells, the toggles as they draw themselves.
void checkControls(QWidget *window, Failures &f)
{
    const auto active = [](const QWidget *w, QPalette::ColorRole role) {
        return w->palette().color(QPalette::Active, role);
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        if (auto *toggle = qobject_cast<ToggleButton *>(w)) {
            for (bool checked : {false, true}) {
                const bool was = toggle->isChecked();
                const bool exclusive = toggle->autoExclusive();
                toggle->setAutoExclusive(false);
                toggle->blockSignals(true);
                toggle->setChecked(checked);
                const ToggleButton::Look look = toggle->look();
                toggle->setChecked(was);
                toggle->blockSignals(false);
                toggle->setAutoExclusive(exclusive);
                const QString name = nameOf(w) + (checked ? QStringLiteral(" pressed") : QString());
                f.check(name + QStringLiteral(" caption (top)"), look.text, look.top, velmora::kTextContrast);
                f.check(name + QStringLiteral(" caption (bottom)"), look.text, look.bottom, velmora::kTextContrast);
                f.check(name + QStringLiteral(" border"), look.border, active(w, QPalette::Window),
                        velmora::kMarkContrast);
            }
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->text().isEmpty())
                f.check(nameOf(w), active(w, QPalette::WindowText), active(w, QPalette::Window),
                        velmora::kTextContrast);
        } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) {
            f.check(nameOf(w), active(w, QPalette::Text), active(w, QPalette::Base), velmora::kTextContrast);
        } else if (qobject_cast<QAbstractButton *>(w)) {
            f.check(nameOf(w), active(w, QPalette::ButtonText), active(w, QPalette::Button), velmora::kTextContrast);
        } else if (auto *grid = qobject_cast<TStringGrid *>(w)) {
            // Titles in the colours of buttons, deals in the field's.
            f.check(nameOf(w) + QStringLiteral(" titles"), active(w, QPalette::ButtonText), active(w, QPalette::Button),
                    velmora::kTextContrast);
            f.check(nameOf(w) + QStringLiteral(" cells"), active(w, QPalette::Text), active(w, QPalette::Base),
                    velmora::kTextContrast);
            for (int row = 0; row < grid->rowCount(); ++row) {
                for (int col = 0; col < grid->columnCount(); ++col) {
                    const QTableWidgetItem *item = grid->item(row, col);
                    if (item && item->foreground().style() != Qt::NoBrush)
                        f.check(nameOf(w) + QStringLiteral(" cell"), item->foreground().color(),
                                active(w, QPalette::Base), velmora::kTextContrast);
                }
            }
        }
    }
}

// The graph as it paints: lines at 3 to 1 and texts at 4.5 to 1 on the
// window's background.
void checkGraph(TFormGraph &graph, Failures &f)
{
    const QWidget *area = graph.findChild<QWidget *>(QStringLiteral("PaintBox1"));
    QVERIFY(area);
    const velmora::GraphDrawing d = graph.drawing(QFontMetrics(area->font()));
    const QColor paper = area->palette().color(QPalette::Active, QPalette::Window);
    int lines = 0;
    for (const velmora::GraphMark &m : d.marks) {
        const bool line = m.kind == velmora::GraphMark::Kind::Line;
        lines += line;
        f.check(QStringLiteral("graph %1 %2").arg(line ? QStringLiteral("line") : QStringLiteral("text"), m.text),
                m.colour, paper, line ? velmora::kMarkContrast : velmora::kTextContrast);
    }
    QVERIFY(lines > 10);
}

} // namespace


// The user's settings file, in the test's own configuration folder.
static QString settingsFile()
{
    return velmora::settingsPlace().file;
}

class TestAppearance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void coloursReadInEveryLook_data();
    void coloursReadInEveryLook();
    void menuAppliesAndRecords();
    void savedLookAppliedAtStart_data();
    void savedLookAppliedAtStart();

private:
    QTemporaryDir dir_;
    QString previousDir_;
};

// The program runs with its own style, as it starts.
void TestAppearance::initTestCase()
{
    QApplication::setStyle(new velmora::DeferredIconStyle);
    // No desktop portal answers a test.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
}

void TestAppearance::init()
{
    QVERIFY(dir_.isValid());
    previousDir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    QFile game(dir_.filePath(QStringLiteral("jeudi.vms")));
    QVERIFY(game.open(QIODevice::WriteOnly));
    game.write(kGame);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).path()));
    QFile::remove(settingsFile());
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("state"))));
}

void TestAppearance::cleanup()
{
    velmora::applyAppearance(Appearance::Auto);
    QDir::setCurrent(previousDir_);
}

void TestAppearance::coloursReadInEveryLook_data()
{
    QTest::addColumn<QList<Appearance>>("looks"); // at start, then chosen while the windows are open
    QTest::addColumn<bool>("dark");
    QTest::newRow("claire") << QList<Appearance>{Appearance::Light} << false;
    QTest::newRow("sombre") << QList<Appearance>{Appearance::Dark} << true;
    QTest::newRow("automatique, a light desktop") << QList<Appearance>{Appearance::Auto} << false;
    QTest::newRow("claire, then sombre") << QList<Appearance>{Appearance::Light, Appearance::Dark} << true;
    QTest::newRow("sombre, then claire") << QList<Appearance>{Appearance::Dark, Appearance::Light} << false;
    QTest::newRow("sombre, then automatique") << QList<Appearance>{Appearance::Dark, Appearance::Auto} << false;
}

void TestAppearance::coloursReadInEveryLook()
{
    QFETCH(QList<Appearance>, looks);
    QFETCH(bool, dark);
    velmora::applyAppearance(looks.first());
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {dir_.filePath(QStringLiteral("jeudi.vms"))});
    w.Form1.show();
    // A deal lost by the attack: the results in both colours.
    Tformcalc &dialog = w.formcalc();
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("30"));
    QTest::mouseClick(dialog.BitBtn4, Qt::LeftButton);
    QVERIFY(dialog.Edit3->text().startsWith(QLatin1Char('-')));
    w.FormQui().show();
    w.FormGraph.showFromMainWindow();
    w.FormStat().showFromMainWindow();
    w.Form2().MenuItem12Click();
    w.PostIt.setLines({QStringLiteral("Détail du score 1")});
    w.PostIt.show();
    TFormSaison &season = w.season();
    season.show();
    for (const Appearance look : looks.mid(1))
        velmora::applyAppearance(look);
    QCoreApplication::processEvents();

    QCOMPARE(velmora::currentAppearance(), looks.last());
    QCOMPARE(isDark(QApplication::palette()), dark);
    QCOMPARE(isDark(w.Form1.palette()), dark);
    QCOMPARE(isDark(dialog.palette()), dark);

    Failures f;
    for (QWidget *window : std::initializer_list<QWidget *>{&w.Form1, &dialog, &w.FormQui(), &w.FormGraph, &w.FormStat(),
                                                            &w.Form2(), &w.PostIt, &season})
        checkControls(window, f);
    checkGraph(w.FormGraph, f);
    // Every window's controls were looked at, not a few of them.
    QVERIFY2(f.checked > 200, qPrintable(QString::number(f.checked)));
    QVERIFY2(f.list.isEmpty(), qPrintable(f.list.join(QLatin1Char('\n'))));

    // The game's meaning kept: totals above zero blue, below zero red.
    const auto hueOf = [](const QWidget *e) { return e->palette().color(QPalette::Active, QPalette::Text); };
    int positives = 0;
    int negatives = 0;
    for (int seat = 1; seat <= 4; ++seat) {
        QLineEdit *score = w.Form1.scoreField(seat);
        const QColor c = hueOf(score);
        if (score->text().startsWith(QLatin1Char('-'))) {
            ++negatives;
            QVERIFY2(c.red() > c.blue() + 60 && c.red() > c.green() + 60, qPrintable(c.name()));
        } else {
            ++positives;
            QVERIFY2(c.blue() > c.red() + 60 && c.blue() > c.green() + 30, qPrintable(c.name()));
        }
    }
    QVERIFY(positives > 0 && negatives > 0);
    const QColor attack = hueOf(dialog.Edit3);
    const QColor defence = hueOf(dialog.Edit4);
    QVERIFY2(attack.red() > attack.blue() + 60, qPrintable(attack.name()));
    QVERIFY2(defence.blue() > defence.red() + 60, qPrintable(defence.name()));
    // The explanation in navy or its light shade, the link in a blue.
    const QColor memo = hueOf(dialog.Memo1);
    QVERIFY2(memo.blue() > memo.red() + 40, qPrintable(memo.name()));
    const QColor link = w.Form1.Label11->palette().color(QPalette::Active, QPalette::WindowText);
    QVERIFY2(link.blue() > link.red() + 40, qPrintable(link.name()));
    // Before "CALCULER" the results wait in the field's own text colour.
    dialog.reject();
}

void TestAppearance::menuAppliesAndRecords()
{
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {dir_.filePath(QStringLiteral("jeudi.vms"))});
    w.Form1.show();
    auto *menu = w.Form1.MenuItem6->findChild<QMenu *>(QStringLiteral("MenuApparence"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("Apparence"));
    QCOMPARE(menu->menuAction()->parent() != nullptr, true);
    QVERIFY(w.Form1.MenuItem6->actions().contains(menu->menuAction()));
    const QList<QAction *> actions = menu->actions();
    QStringList captions;
    for (QAction *a : actions) {
        captions << a->text();
        QVERIFY(a->isCheckable());
        QVERIFY(a->actionGroup() && a->actionGroup()->isExclusive());
    }
    QCOMPARE(captions, (QStringList{"Automatique", "Claire", "Sombre"}));
    QVERIFY(actions[0]->isChecked());

    QLineEdit *score = w.Form1.scoreField(1);
    const QColor lightScore = score->palette().color(QPalette::Text);
    actions[2]->trigger();
    // The windows take the program's new palette as the event loop turns.
    QCoreApplication::processEvents();
    QVERIFY(isDark(w.Form1.palette()));
    QVERIFY(actions[2]->isChecked() && !actions[0]->isChecked());
    QCOMPARE(velmora::readAppearance(settingsFile()), Appearance::Dark);
    // The totals took the shades of the dark look at once.
    const QColor darkScore = score->palette().color(QPalette::Text);
    QVERIFY(darkScore != lightScore);
    QVERIFY(velmora::contrastRatio(darkScore, score->palette().color(QPalette::Base)) >= velmora::kTextContrast);

    actions[1]->trigger();
    QCoreApplication::processEvents();
    QVERIFY(!isDark(w.Form1.palette()));
    QCOMPARE(velmora::readAppearance(settingsFile()), Appearance::Light);
    QCOMPARE(score->palette().color(QPalette::Text), lightScore);
    actions[0]->trigger();
    QCOMPARE(velmora::readAppearance(settingsFile()), Appearance::Auto);
    QVERIFY(seam.entries(QStringLiteral("tell")).isEmpty());

    // A settings file that cannot be written: the look is applied all the
    // same, and the user is told it was not kept.
    QFile::remove(settingsFile());
    QVERIFY(QDir().mkdir(settingsFile()));
    actions[2]->trigger();
    QCoreApplication::processEvents();
    QVERIFY(isDark(w.Form1.palette()));
    const QStringList told = seam.entries(QStringLiteral("tell"));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QStringLiteral("n'a pas pu être enregistrée")), qPrintable(told.first()));
    QVERIFY(QDir().rmdir(settingsFile()));
}

void TestAppearance::savedLookAppliedAtStart_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<Appearance>("look");
    QTest::addColumn<bool>("dark");
    QTest::newRow("sombre") << QByteArray("[general]\r\napparence=sombre\r\n") << Appearance::Dark << true;
    QTest::newRow("clair") << QByteArray("[general]\r\napparence=clair\r\n") << Appearance::Light << false;
    QTest::newRow("auto") << QByteArray("[general]\r\napparence=auto\r\n") << Appearance::Auto << false;
    QTest::newRow("no settings file") << QByteArray() << Appearance::Auto << false;
}

// Applied before the main window is built: it opens in the look recorded,
// and its menu shows it.
void TestAppearance::savedLookAppliedAtStart()
{
    QFETCH(QByteArray, settings);
    QFETCH(Appearance, look);
    QFETCH(bool, dark);
    velmora::applyAppearance(look == Appearance::Dark ? Appearance::Light : Appearance::Dark);
    if (!settings.isEmpty()) {
        QFile ini(settingsFile());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(settings);
    }
    velmora::applySavedAppearance();
    QCOMPARE(velmora::currentAppearance(), look);
    ScriptedDialogs seam;
    velmora::Game game;
    TForm1 window(game);
    QCOMPARE(isDark(window.palette()), dark);
    auto *menu = window.MenuItem6->findChild<QMenu *>(QStringLiteral("MenuApparence"));
    QVERIFY(menu);
    for (QAction *a : menu->actions())
        QCOMPARE(a->isChecked(), a->data().toInt() == static_cast<int>(look));
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
