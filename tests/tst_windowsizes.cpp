// Every window on a screen of 1366 x 768 logical pixels at the scale the
// test is started with (QT_SCALE_FACTOR: 1, 1.25, 1.5, 2): it fits the
// screen, no control falls outside its window, no caption is cut, and the
// pictures are drawn at the screen's density. VELMORA_TEST_SCREEN gives
// another logical size (a laptop of 1000 pixels at 200 % is 1366x500).
#include "core/game.h"
#include "scripteddialogs.h"
#include "ui/programwindows.h"
#include "ui/standardicon.h"
#include "ui/stringgrid.h"
#include "ui/togglebutton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <cmath>

namespace {

// Three deals at seven players with long names: the widest captions, fields
// and columns the windows meet.
const QByteArray kGame =
    "[general]\n1=Anne-Sophie\n2=Bertrand\n3=Chloé\n4=Damien\n5=Élise\n6=Frédérique-Marie\n7=Gaspard\nmorts=2\n"
    "nombre=5\nparties=3\n\n"
    "[1]\npreneur=1\nappele=3\nmort1=6\nmort2=7\npoints=45\nnbbouts=2\ncontrat=2\n\n"
    "[2]\npreneur=2\nappele=4\nmort1=7\nmort2=1\npoints=30\nnbbouts=1\ncontrat=4\n\n"
    "[3]\npreneur=3\nappele=5\nmort1=1\nmort2=2\npoints=70\nnbbouts=3\ncontrat=6\n";

// An unset variable counts as a scale of 1. main() and the checks both use this value, so they
// agree on the scale expected.
double scaleFactor()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
}

// "1366x500" gives 1366 by 500. A missing or unreadable part becomes 0.
QSize logicalScreen()
{
    const QStringList parts = qEnvironmentVariable("VELMORA_TEST_SCREEN", QStringLiteral("1366x768")).split('x');
    return QSize(parts.value(0).toInt(), parts.value(1).toInt());
}

// Gives "window/control" for the failure messages, with the class name in place of the control's
// name where it has none.
QString nameOf(const QWidget *w)
{
    return w->window()->objectName() + QLatin1Char('/') +
           (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
}

// Turns a button's text into what is seen on screen: a single "&" marks the shortcut letter and is
// not drawn, while "&&" draws one "&". The pairs are set aside as \x01 first, because removing "&"
// would take them too: "A && &B" becomes "A & B".
QString caption(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// What does not fit in `window`: the window on the screen, each control in
// its parent, each caption in its control.
QStringList misfits(QWidget *window)
{
    QStringList out;
    // Sizes here are logical pixels, and the frame geometry includes the title bar and borders
    // where there are any.
    const QRect screen = window->screen()->availableGeometry();
    if (!screen.contains(window->frameGeometry()))
        out << QStringLiteral("%1 at %2,%3 %4x%5 is off the screen %6x%7")
                   .arg(window->objectName())
                   .arg(window->frameGeometry().x())
                   .arg(window->frameGeometry().y())
                   .arg(window->frameGeometry().width())
                   .arg(window->frameGeometry().height())
                   .arg(screen.width())
                   .arg(screen.height());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // isVisibleTo asks whether the control would show with its window, so deliberately hidden
        // controls are left out. Child dialogs are windows of their own and are not bounded by
        // their parent.
        if (!w->isVisibleTo(window) || w->isWindow() || !w->parentWidget())
            continue;
        // Scrolled contents may lie beyond their viewport.
        if (w->parentWidget()->objectName() == QLatin1String("qt_scrollarea_viewport"))
            continue;
        // A widget's geometry is in its parent's coordinates, so it is compared with the parent's
        // own rectangle, which starts at 0,0.
        if (!w->parentWidget()->rect().contains(w->geometry()))
            out << QStringLiteral("%1 falls outside its parent").arg(nameOf(w));
        const QFontMetrics fm(w->font());
        // Stays at -1 for controls without a caption to measure, which the width check below then
        // skips.
        int room = -1;
        QString text;
        if (auto *toggle = qobject_cast<ToggleButton *>(w)) {
            text = caption(toggle->text());
            room = toggle->width() - 4;
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            text = caption(button->text());
            // The icon and a gap of 4 pixels are taken from the room: a button 75 wide with a 16
            // pixel icon leaves 75 - 20 - 4 = 51 for its text.
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            room = button->width() - icon - 4;
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            // The width of the raw text says nothing about a label that wraps, holds markup or
            // shows a picture.
            if (!label->wordWrap() && label->textFormat() != Qt::RichText && label->pixmap().isNull()) {
                text = label->text();
                room = label->contentsRect().width();
                if (fm.height() > label->contentsRect().height() && !text.isEmpty())
                    out << QStringLiteral("%1 \"%2\" is cut at the bottom").arg(nameOf(w), text);
            }
        } else if (auto *field = qobject_cast<QLineEdit *>(w);
                   field && !field->parentWidget()->inherits("QAbstractSpinBox")) {
            text = field->text();
            room = field->width() - 6;
        }
        if (auto *list = qobject_cast<QListWidget *>(w)) {
            // Names in a list are elided where they do not fit.
            for (int i = 0; i < list->count(); ++i) {
                const int needs = fm.horizontalAdvance(list->item(i)->text()) + 8;
                if (needs > list->viewport()->width())
                    out << QStringLiteral("%1 \"%2\" is elided").arg(nameOf(w), list->item(i)->text());
            }
        }
        if (!text.isEmpty() && room >= 0) {
            // Captions may have several lines; the widest one decides.
            int widest = 0;
            for (const QString &line : text.split(QLatin1Char('\n')))
                widest = std::max(widest, fm.horizontalAdvance(line));
            if (widest > room)
                out << QStringLiteral("%1 \"%2\" needs %3 pixels, has %4").arg(nameOf(w), text).arg(widest).arg(room);
        }
    }
    return out;
}

} // namespace

class TestWindowSizes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyWindowFits_data();
    void everyWindowFits();
    void mainWindowKeepsItsButtonsOnAShortScreen();
    void picturesDrawnAtTheScreensDensity_data();
    void picturesDrawnAtTheScreensDensity();

private:
    // One directory serves all tests; init() writes the game file in it anew before each row.
    QTemporaryDir dir_;
    QString previousDir_;
};

// The screen is truly the one asked for, at the scale asked for.
void TestWindowSizes::initTestCase()
{
    // Set before the first window is made. The application takes ownership of the style.
    QApplication::setStyle(new velmora::DeferredIconStyle);
    const QScreen *screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->geometry().size(), logicalScreen());
    QVERIFY2(std::abs(screen->devicePixelRatio() - scaleFactor()) < 1e-6,
             qPrintable(QString::number(screen->devicePixelRatio())));
}

// Puts each row in the temporary directory with a freshly written game. It has to run before
// ProgramWindows is made, since the tests pass it the path of jeudi.vms.
void TestWindowSizes::init()
{
    QVERIFY(dir_.isValid());
    previousDir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    QFile game(dir_.filePath(QStringLiteral("jeudi.vms")));
    QVERIFY(game.open(QIODevice::WriteOnly));
    game.write(kGame);
    // Keeps state that follows this variable inside the temporary directory, away from the
    // tester's own.
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("state"))));
}

void TestWindowSizes::cleanup()
{
    // Leaves the temporary directory, so that it is not the current one when it is removed at the
    // end.
    QDir::setCurrent(previousDir_);
}

void TestWindowSizes::everyWindowFits_data()
{
    QTest::addColumn<QString>("window");
    // These names are compared as text in everyWindowFits(). One that matches no branch there is
    // treated as the sheet preview.
    for (const char *name :
         {"main", "score dialog", "picker", "statistics", "graph", "season", "sheet preview", "about"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWindowSizes::everyWindowFits()
{
    QFETCH(QString, window);
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {dir_.filePath(QStringLiteral("jeudi.vms"))});
    w.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.Form1));
    // Stays null for the sheet preview, which is measured inside its own modal step.
    QWidget *shown = nullptr;
    QStringList found;
    if (window == QLatin1String("main")) {
        shown = &w.Form1;
    } else if (window == QLatin1String("score dialog")) {
        w.formcalc().Edit1->setText(QStringLiteral("30"));
        QTest::mouseClick(w.formcalc().BitBtn4, Qt::LeftButton);
        shown = &w.formcalc();
    } else if (window == QLatin1String("picker")) {
        // Fills the list with long names directly, without playing through the steps that would
        // open the picker.
        w.FormQui().ListBox1->clear();
        w.FormQui().ListBox1->addItems({QStringLiteral("Frédérique-Marie"), QStringLiteral("Anne-Sophie")});
        shown = &w.FormQui();
    } else if (window == QLatin1String("statistics")) {
        w.FormStat().showFromMainWindow();
        shown = &w.FormStat();
    } else if (window == QLatin1String("graph")) {
        w.FormGraph.showFromMainWindow();
        shown = &w.FormGraph;
    } else if (window == QLatin1String("season")) {
        w.season().showFromMainWindow();
        shown = &w.season();
    } else if (window == QLatin1String("about")) {
        w.Form2().MenuItem12Click();
        shown = &w.Form2();
    } else {
        // The preview runs modal: it is looked at while it is open.
        seam.modalSteps.push_back([&found](QDialog &d) {
            // A failing QVERIFY in here is recorded but leaves the lambda alone; the test function
            // goes on.
            QVERIFY(qobject_cast<QPrintPreviewDialog *>(&d));
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            found = misfits(&d);
        });
        w.Form1.MenuItemApercu->trigger();
        // The step must have been used up. Had no dialog opened, `found` would be empty and the
        // row would pass without anything having been measured.
        QVERIFY(seam.modalSteps.empty());
    }
    if (shown) {
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        found = misfits(shown);
    }
    // Gathers all misfits of a window into one message, one on each line.
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// However short the screen, the window fits it and "fermer" and "Aide"
// stay in sight.
void TestWindowSizes::mainWindowKeepsItsButtonsOnAShortScreen()
{
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {dir_.filePath(QStringLiteral("jeudi.vms"))});
    w.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.Form1));
    const QRect screen = w.Form1.screen()->availableGeometry();
    QVERIFY(screen.contains(w.Form1.frameGeometry()));
    const QRect client = w.Form1.centralWidget()->rect();
    for (QWidget *b : std::initializer_list<QWidget *>{w.Form1.BitBtn1, w.Form1.HelpBtn1, w.Form1.BitBtn4,
                                                       w.Form1.BitBtn2, w.Form1.BitBtn5}) {
        QVERIFY2(b->isVisible() && client.contains(b->geometry()), qPrintable(b->objectName()));
        // bottom() is the last row inside a rectangle, so this allows a button to end exactly on
        // the last row of the client area.
        QVERIFY(b->geometry().bottom() < client.bottom() + 1);
    }
    // Nothing covers another control of the left column.
    QList<QWidget *> shown;
    for (QWidget *c : w.Form1.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The grid is left out, and so is whatever starts 300 pixels or more from the left edge.
        if (c->isVisible() && c != static_cast<QWidget *>(w.Form1.StringGrid1) && c->geometry().left() < 300)
            shown << c;
    }
    for (int i = 0; i < shown.size(); ++i) {
        // Starting at i + 1 compares each pair once and no control with itself. Taking one pixel
        // off the right and bottom permits a shared border: a control covering columns 0 to 9
        // shrinks to 0 to 8 and no longer meets a neighbour starting at 9.
        for (int j = i + 1; j < shown.size(); ++j)
            // Neighbours of the design share their border line.
            QVERIFY2(
                !shown[i]->geometry().adjusted(0, 0, -1, -1).intersects(shown[j]->geometry().adjusted(0, 0, -1, -1)),
                qPrintable(shown[i]->objectName() + QLatin1Char(' ') + shown[j]->objectName()));
    }
    // On a screen tall enough, the design as it is.
    if (screen.height() >= 768) {
        QCOMPARE(w.Form1.BitBtn1->pos(), QPoint(12, 464));
        QVERIFY(w.Form1.Label11->isVisible() && w.Form1.ComboBox1->isVisible());
    }
}

void TestWindowSizes::picturesDrawnAtTheScreensDensity_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Stats") << QStringLiteral("BitBtn2");
    QTest::newRow("Graphs") << QStringLiteral("BitBtn5");
}

// A button's picture has a device pixel for every pixel of the screen.
void TestWindowSizes::picturesDrawnAtTheScreensDensity()
{
    QFETCH(QString, button);
    ScriptedDialogs seam;
    velmora::Game game;
    // No game file is passed, as the pictures do not depend on one.
    ProgramWindows w(game, {});
    auto *b = w.Form1.findChild<QPushButton *>(button);
    QVERIFY(b);
    const qreal dpr = w.Form1.devicePixelRatio();
    QCOMPARE(dpr, scaleFactor());
    const QPixmap pm = b->icon().pixmap(b->iconSize(), dpr);
    // Rounded up for fractional scales: an icon 15 wide at 1.25 needs 18.75 and gets 19 device
    // pixels. Dividing back gives 15.2, which toSize() rounds to the 15 checked next.
    QCOMPARE(pm.width(), static_cast<int>(std::ceil(b->iconSize().width() * dpr)));
    QCOMPARE(pm.deviceIndependentSize().toSize(), b->iconSize());
    // Something drawn, not an empty square.
    const QImage image = pm.toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128;
    }
    // More than half opaque counts as drawn, and there must be more such pixels than one full row
    // of the picture holds.
    QVERIFY(inked > image.width());
}

// The test's own screen, described to the headless platform before it starts.
int main(int argc, char *argv[])
{
    // All of this has to happen before the QApplication is made, as the platform plugin is loaded
    // and configured in its constructor.
    const QSize logical = logicalScreen();
    const double factor = scaleFactor();
    QTemporaryDir configDir;
    const QString config = configDir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    // The platform wants device pixels, so the logical size is multiplied by the scale: 1366 x 768
    // at 1.25 gives 1707.5, rounded to 1708, by 960. Qt divides by QT_SCALE_FACTOR again, and
    // initTestCase() checks that the logical size comes back.
    file.write(
        QStringLiteral("{\"screens\": [{\"name\": \"velmora\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2,"
                       " \"logicalDpi\": 96, \"logicalBaseDpi\": 96}]}")
            .arg(std::lround(logical.width() * factor))
            .arg(std::lround(logical.height() * factor))
            .toUtf8());
    // Closing writes out the buffer, so the platform finds the complete file.
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestWindowSizes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsizes.moc"
