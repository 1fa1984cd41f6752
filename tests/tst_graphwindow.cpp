/*
 * Checks the score graph from two sides: the plain functions that turn totals into a scale, into
 * vertices, into the deal under the pointer and into a list of marks, then the window that paints
 * those marks and opens a note while a mouse button is held. Totals are read from the text of a
 * deals grid, with names in row 0 and deal k in row k, while the notes come from the game's own
 * deals. A fixed text measure replaces the real font in the drawing tests, so their expected
 * pixels can be worked out by hand. The window tests need a painting before they read the scale,
 * because painting is what brings it up to date.
 */
#include "core/game.h"
#include "core/messages.h"
#include "dealbuilder.h"
#include "ui/graphwindow.h"
#include "ui/postit.h"

#include <QTableWidget>
#include <QtTest>

#include <cmath>

using velmora::GraphMark;
using velmora::GraphScale;

namespace {

// Every digit and the minus sign 6 pixels wide, text 12 pixels high.
const velmora::TextMeasure kMeasure{[](const QString &t) { return static_cast<int>(t.size()) * 6; }, 12};

// Cell texts of a deals grid, row by row (row 0 the names).
std::function<QString(int, int)> cells(const QList<QStringList> &rows)
{
    // QList::value gives an empty default for an index out of range, so a row or column past the
    // grid reads as an empty cell instead of failing. The rows are captured by copy, so the
    // returned function may outlive the list it was made from.
    return [rows](int column, int row) { return rows.value(row).value(column); };
}

QList<GraphMark> textsOf(const velmora::GraphDrawing &d)
{
    // The order of the marks is kept, and the tests below rely on it when they pick texts by
    // index.
    QList<GraphMark> out;
    for (const GraphMark &m : d.marks) {
        if (m.kind == GraphMark::Kind::Text)
            out << m;
    }
    return out;
}

}  // namespace

// QtTest runs the private slots in the order they are declared, and calls a slot once for every
// row of the slot of the same name ending in _data. A new slot therefore needs no registration
// beyond its declaration here.
class TestGraphWindow : public QObject {
    Q_OBJECT
private slots:
    // The notes write dates through the default locale. Without French set here, the expected
    // 14/12/2011 would depend on the machine that runs the test.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void scale_data();
    void scale();
    void vertices_data();
    void vertices();
    void hitTest_data();
    void hitTest();
    void plottedTotals();
    void legendNumbersAndNames();
    void dealNumbersNeverCrowd();
    void coloursReadOnLightAndDark();
    void nothingToPlotDrawsTheAxesAlone_data();
    void nothingToPlotDrawsTheAxesAlone();
    void hugeCounterStaysBounded();
    void dealNote_data();
    void dealNote();
    void pressShowsNoteWhileHeld();
    void opensFromThreeDeals();
};

void TestGraphWindow::scale_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("nbxy");
    QTest::addColumn<int>("maxpt");
    QTest::addColumn<int>("minpt");
    QTest::addColumn<int>("minx");
    QTest::addColumn<int>("increment");
    QTest::addColumn<int>("y0");

    // -120 and 360 are 4 and 3 characters wide: MINX 24. Y0 a quarter up.
    QTest::newRow("totals -120 to 360") << QSize(585, 417) << 20 << 360 << -120 << 24 << 28 << 312;
    // The pixels right of the margin, 499 - 24 = 475, divided by 400 deals give 1, which is raised
    // to the smallest step of 2. The curves then need 800 pixels and run off the right edge. The
    // zero line is at 299 - 299 * 200 / 1200 = 299 - 49 = 250.
    QTest::newRow("400 deals on 500 pixels: increment raised to 2")
        << QSize(500, 300) << 400 << 1000 << -200 << 24 << 2 << 250;
    QTest::newRow("nobody below zero: zero line at the bottom")
        << QSize(585, 416) << 5 << 75 << 0 << 12 << 114 << 415;
    // With no total above zero the range is 0 to -56, so zero is the highest value and Y0 is row
    // 0. "-56" is 18 pixels wide, and (584 - 18) / 3 truncates to 188.
    QTest::newRow("nobody above zero: zero line at the top")
        << QSize(585, 416) << 3 << 0 << -56 << 18 << 188 << 0;
    // The margin is the wider of the two extreme labels: "-5000" takes 30 pixels, "5" only 6. Zero
    // lies 100 * 5000 / 5005 = 99 rows above the bottom of a MAXY of 100, hence Y0 of 1.
    QTest::newRow("wider minimum sets the margin") << QSize(100, 101) << 4 << 5 << -5000 << 30 << 17 << 1;
}

void TestGraphWindow::scale()
{
    QFETCH(QSize, area);
    QFETCH(int, nbxy);
    QFETCH(int, maxpt);
    QFETCH(int, minpt);
    QFETCH(int, minx);
    QFETCH(int, increment);
    QFETCH(int, y0);

    // The label widths are passed in as numbers, so the scale itself needs no font. MAXX and MAXY
    // are the last pixel indexes, one less than the size.
    const GraphScale s = velmora::graphScale(area, nbxy, maxpt, minpt, kMeasure.width(QString::number(maxpt)),
                                             kMeasure.width(QString::number(minpt)));
    QCOMPARE(s.MAXX, area.width() - 1);
    QCOMPARE(s.MAXY, area.height() - 1);
    QCOMPARE(s.MINX, minx);
    QCOMPARE(s.INCREMENT, increment);
    QCOMPARE(s.Y0, y0);
    QVERIFY(s.hasCurves());
}

void TestGraphWindow::vertices_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("v");
    QTest::addColumn<QPoint>("expected");

    // Scale of "totals -120 to 360": MAXY 416, MINX 24, INCREMENT 28.
    QTest::newRow("seat 1, deal 1 at the maximum") << 1 << 1 << 360 << QPoint(24 + 28 + 1, 416 + 1 - 416);
    // Zero is 120 points above the minimum in a range of 480, so 416 * 120 / 480 = 104 rows up.
    // The seat number is added to both x and y, which keeps curves with equal totals apart.
    QTest::newRow("seat 3, deal 2 at zero") << 3 << 2 << 0 << QPoint(24 + 56 + 3, 416 + 3 - 104);
    // The seat offset may push a vertex past MAXY: 416 + 7 = 423. The drawing has to allow for up
    // to seven rows below the scale.
    QTest::newRow("seat 7, deal 20 at the minimum: below the last row") << 7 << 20 << -120
                                                                         << QPoint(24 + 560 + 7, 423);
    // One point is 416 / 480 of a pixel, less than a row, so a total of 1 lands on the same row as
    // 0.
    QTest::newRow("division truncates") << 2 << 5 << 1 << QPoint(24 + 140 + 2, 416 + 2 - 104);
}

void TestGraphWindow::vertices()
{
    QFETCH(int, n);
    QFETCH(int, m);
    QFETCH(int, v);
    QFETCH(QPoint, expected);
    // 18 and 24 are the widths of "360" and "-120" at 6 pixels a character, which makes this the
    // scale of the first row of scale_data.
    const GraphScale s = velmora::graphScale(QSize(585, 417), 20, 360, -120, 18, 24);
    QCOMPARE(velmora::graphVertex(s, n, m, v), expected);
}

void TestGraphWindow::hitTest_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("deal");

    // MINX 24, INCREMENT 28: vertex m of seat n at x = 24 + 28 m + n.
    QTest::newRow("middle of the stretch to vertex 5") << 24 + 28 * 4 + 14 << 5;
    QTest::newRow("on the axis") << 24 << 1;
    // The deal is (x - MINX) / INCREMENT + 1 in integer division. C++ truncates towards zero, so
    // -27 / 28 is 0 and the answer is still deal 1. At -28 the quotient becomes -1 and the answer
    // 0, meaning no deal.
    QTest::newRow("INCREMENT - 1 left of the axis") << 24 - 27 << 1;
    QTest::newRow("INCREMENT left of the axis") << 24 - 28 << 0;
    QTest::newRow("just before vertex 5 of seat 3") << 24 + 28 * 5 - 1 << 5;
    // The hit test ignores the seat offset. Vertex 5 of seat 3 is at 24 + 140 + 3 = 167, but x =
    // 165 already gives 141 / 28 + 1 = 6.
    QTest::newRow("last pixels before vertex 5 of seat 3 give 6") << 24 + 28 * 5 + 1 << 6;
    // 560 / 28 + 1 = 21, one more than the 20 deals of this scale: the result is not clamped, so
    // the caller must cope with a deal that does not exist.
    QTest::newRow("far right") << 584 << 21;
}

void TestGraphWindow::hitTest()
{
    QFETCH(int, x);
    QFETCH(int, deal);
    const GraphScale s = velmora::graphScale(QSize(585, 417), 20, 360, -120, 18, 24);
    QCOMPARE(velmora::graphDealAt(s, x), deal);
}

void TestGraphWindow::plottedTotals()
{
    const QList<QStringList> grid = {
        {"", "Nord", "Est", "Sud"},
        {"1", "+58", "", "-58"},
        {"", "", "", ""},  // a cancelled deal's blank row
        {"3", "+100", "+20", "x"},
    };
    // Five deals asked for: rows 4 and 5 do not exist and repeat row 3.
    const velmora::PlottedTotals t = velmora::plottedTotals(cells(grid), 3, 5, 4);
    // A cell that holds no number repeats the seat's previous total, and before the first number
    // that total is 0. Est thus starts 0, 0 and then takes 20, while Sud keeps -58 through the
    // blank row and through "x".
    QCOMPARE(t.size(), std::size_t(3));
    const QList<int> nord = {58, 58, 100, 100, 100};
    const QList<int> est = {0, 0, 20, 20, 20};
    const QList<int> sud = {-58, -58, -58, -58, -58};
    for (int m = 1; m <= 5; ++m) {
        QCOMPARE(velmora::plottedValue(t, 1, m), nord[m - 1]);
        QCOMPARE(velmora::plottedValue(t, 2, m), est[m - 1]);
        QCOMPARE(velmora::plottedValue(t, 3, m), sud[m - 1]);
    }
    // Seat 4 is not among the three read, and a seat out of range gives 0 rather than reading past
    // the vector.
    QCOMPARE(velmora::plottedValue(t, 4, 1), 0);
}

// Three deals, five players: the legend names every player in his colour,
// the deals are numbered under the axis, and each name stands at the end of
// its curve, none over another.
void TestGraphWindow::legendNumbersAndNames()
{
    const QList<QStringList> grid = {
        {"", "A", "B", "C", "D", "E"},
        {"1", "+40", "-10", "-10", "-10", "-10"},
        {"2", "+80", "-20", "-20", "-20", "-20"},
        {"3", "+20", "-5", "-5", "+15", "-25"},
    };
    const auto totals = velmora::plottedTotals(cells(grid), 5, 3, 4);
    const QColor ink(20, 20, 20);
    // B and C both end on -5, so their names would fall almost on the same spot; this is the case
    // that makes the drawing spread the names.
    const velmora::GraphDrawing d =
        velmora::graphDrawing(QSize(400, 300), 3, totals, {"A", "B", "C", "D", "E"}, kMeasure, ink);
    const GraphScale &s = d.scale;
    const QRect plot = d.plot;
    QCOMPARE(plot.left(), 0);
    QCOMPARE(s.MAXX, plot.width() - 1);
    QCOMPARE(s.MAXY, plot.height() - 1);
    // The plot leaves a line of text, 12 pixels, free above for the legend, room below for the
    // deal numbers, and at least one character's width on the right for the names.
    QVERIFY(plot.top() >= 12 && plot.bottom() <= 300 - 12 - 7 && plot.right() <= 400 - 6);

    const QList<GraphMark> texts = textsOf(d);
    QStringList written;
    for (const GraphMark &t : texts)
        written << t.text;
    // This order fixes the indexes used below: 0 to 4 the legend, 5 to 7 the highest total, zero
    // and the lowest, 8 to 10 the deal numbers, 11 to 15 the names at the curve ends.
    QCOMPARE(written, QStringList({"A", "B", "C", "D", "E", "80", "0", "-25", "1", "2", "3", "A", "B", "C", "D", "E"}));
    for (int n = 1; n <= 5; ++n) {
        const GraphMark &legend = texts[n - 1];
        const GraphMark &end = texts[10 + n];
        QCOMPARE(legend.colour, velmora::seatColour(n));
        QVERIFY(legend.from.y() + 12 <= plot.top());
        QCOMPARE(end.colour, velmora::seatColour(n));
        QCOMPARE(end.from.x(), plot.right() + 5);
        QVERIFY(end.from.y() >= plot.top() && end.from.y() + 12 <= plot.bottom() + 1);
        // Each pair is compared once. Two names 12 pixels high are clear of each other as soon as
        // their tops differ by 12.
        for (int other = n + 1; other <= 5; ++other)
            QVERIFY2(std::abs(end.from.y() - texts[10 + other].from.y()) >= 12,
                     qPrintable(QStringLiteral("names %1 and %2 overlap").arg(n).arg(other)));
    }
    // Seat 1's name where its curve ends: nothing needs to move it.
    QCOMPARE(texts[11].from.y(), plot.top() + velmora::graphVertex(s, 1, 3, 20).y() - 6);
    // The extreme labels and the deal numbers in the ink, the numbers under
    // their deals.
    QCOMPARE(texts[5].from, plot.topLeft() + QPoint(1, 1));
    // Scale coordinates count from the plot's corner and marks from the drawing's, so the corner
    // is added whenever the two are compared.
    QCOMPARE(texts[6].from, plot.topLeft() + QPoint(1, s.Y0));
    for (int m = 1; m <= 3; ++m) {
        const GraphMark &number = texts[7 + m];
        QCOMPARE(number.colour, ink);
        QCOMPARE(number.from, QPoint(s.MINX + s.INCREMENT * m - 3, plot.bottom() + 10));
    }
    // Every curve from the origin of the zero line, shifted with the plot.
    QList<QColor> curves;
    for (const GraphMark &m : d.marks) {
        // Axis lines in the ink are left out, so the count below is of first segments only, one
        // for each seat.
        if (m.kind == GraphMark::Kind::Line && m.from == plot.topLeft() + QPoint(s.MINX, s.Y0) && m.colour != ink) {
            curves << m.colour;
            if (m.colour == velmora::seatColour(1))
                QCOMPARE(m.to, plot.topLeft() + velmora::graphVertex(s, 1, 1, 40));
        }
    }
    QCOMPARE(curves.size(), 5);
}

// Many deals: the numbers under the axis leave room between them.
void TestGraphWindow::dealNumbersNeverCrowd()
{
    // On 600 pixels 120 deals stand at most 5 pixels apart, while a three-digit number takes 18.
    // Numbering every deal would print them over one another, so some have to be skipped.
    const int deals = 120;
    velmora::PlottedTotals totals{std::vector<std::int32_t>(deals, 0), std::vector<std::int32_t>(deals, 0),
                                  std::vector<std::int32_t>(deals, 0)};
    for (int m = 0; m < deals; ++m) {
        totals[0][static_cast<std::size_t>(m)] = 10 * m;
        totals[1][static_cast<std::size_t>(m)] = -5 * m;
        totals[2][static_cast<std::size_t>(m)] = -5 * m;
    }
    const velmora::GraphDrawing d = velmora::graphDrawing(QSize(600, 400), deals, totals, {"A", "B", "C"}, kMeasure);
    QList<GraphMark> numbers;
    for (const GraphMark &t : textsOf(d)) {
        if (t.from.y() > d.plot.bottom())
            numbers << t;
    }
    // The lower limit keeps the gap check from passing merely because hardly any number was drawn.
    QVERIFY(numbers.size() >= 5);
    for (int i = 1; i < numbers.size(); ++i)
        QVERIFY(numbers[i].from.x() >= numbers[i - 1].from.x() + kMeasure.width(numbers[i - 1].text) + 4);
    // B and C end together: their names one over the other, not on top.
    const QList<GraphMark> texts = textsOf(d);
    // Exactly one text height: the names are moved no further apart than they need.
    QCOMPARE(std::abs(texts[texts.size() - 1].from.y() - texts[texts.size() - 2].from.y()), 12);
}

// The seven colours stay apart from one another, and read at a contrast of
// at least 3 to 1 on a white page and on a dark window.
void TestGraphWindow::coloursReadOnLightAndDark()
{
    const auto luminance = [](const QColor &c) {
        // Relative luminance as WCAG defines it: each sRGB channel is made linear first, with the
        // straight segment near black, and then weighted.
        const auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const auto contrast = [&luminance](const QColor &a, const QColor &b) {
        // The 0.05 added to both sides keeps the ratio finite for black. White then counts 1.05
        // and the dark window about 0.07, so a colour passes both checks with a luminance between
        // roughly 0.16 and 0.30.
        const double la = luminance(a) + 0.05;
        const double lb = luminance(b) + 0.05;
        return std::max(la, lb) / std::min(la, lb);
    };
    for (int n = 1; n <= 7; ++n) {
        const QColor c = velmora::seatColour(n);
        QVERIFY2(contrast(c, Qt::white) >= 3.0, qPrintable(QStringLiteral("seat %1 on white").arg(n)));
        QVERIFY2(contrast(c, QColor(35, 38, 41)) >= 3.0, qPrintable(QStringLiteral("seat %1 on dark").arg(n)));
        for (int other = n + 1; other <= 7; ++other) {
            const QColor o = velmora::seatColour(other);
            // Hue is an angle, so the shorter way round counts: hues 350 and 10 differ by 340 as
            // numbers but by 20 on the circle.
            const int distance = std::abs(c.hue() - o.hue());
            QVERIFY2(std::min(distance, 360 - distance) >= 20,
                     qPrintable(QStringLiteral("seats %1 and %2 alike").arg(n).arg(other)));
        }
    }
}

void TestGraphWindow::nothingToPlotDrawsTheAxesAlone_data()
{
    QTest::addColumn<int>("nbxy");
    QTest::addColumn<QString>("total");
    QTest::newRow("no deal") << 0 << "+10";
    QTest::newRow("every total 0") << 3 << "0";
    QTest::newRow("counter below zero") << -3 << "+10";
}

void TestGraphWindow::nothingToPlotDrawsTheAxesAlone()
{
    QFETCH(int, nbxy);
    QFETCH(QString, total);
    const QList<QStringList> grid = {{"", "A", "B", "C"}, {"1", total, total, total}, {"2", total, total, total},
                                     {"3", total, total, total}};
    const auto totals = velmora::plottedTotals(cells(grid), 3, nbxy, 4);
    const velmora::GraphDrawing d = velmora::graphDrawing(QSize(300, 200), nbxy, totals, {"A", "B", "C"}, kMeasure);
    QVERIFY(!d.scale.hasCurves());
    // The legend, then the zero and the two axes in black.
    std::vector<GraphMark> axes;
    // Black is the ink used when none is given. No seat's colour can be black, as that would fail
    // the contrast check on the dark window, so this filter drops the legend and keeps the axes.
    for (const GraphMark &m : d.marks) {
        if (m.colour == QColor(0, 0, 0))
            axes.push_back(m);
    }
    QCOMPARE(axes.size(), std::size_t(3));
    QCOMPARE(axes[0].text, QStringLiteral("0"));
    // Without curves there are no extremes to place zero by, and the zero line goes to the middle
    // of the plot.
    QCOMPARE(d.scale.Y0, (d.plot.height() - 1) / 2);
    // The step is still usable with a count of 0 or less, so the count cannot have been used as a
    // divisor unchecked.
    QVERIFY(d.scale.INCREMENT >= 2);
}

void TestGraphWindow::hugeCounterStaysBounded()
{
    const QList<QStringList> grid = {{"", "A", "B", "C"}, {"1", "+20", "-10", "-10"}};
    // This fits an int, but twice as much does not: working out x for the last deal at 2 pixels a
    // step would overflow, so the drawing has to stop early.
    const int nbxy = 2000000000;
    const auto totals = velmora::plottedTotals(cells(grid), 3, nbxy, 2);
    // Only rows that exist are stored: two grid rows are the names and one deal. Later deals
    // repeat the last stored total when they are read.
    QCOMPARE(totals[0].size(), std::size_t(1));
    const velmora::GraphDrawing d = velmora::graphDrawing(QSize(300, 200), nbxy, totals, {"A", "B", "C"}, kMeasure);
    QCOMPARE(d.scale.INCREMENT, 2);
    // At 2 pixels a step, 300 pixels hold at most 150 vertices a seat, about 450 for three seats,
    // so 600 leaves room for the texts and axes and still proves that drawing stops at the edge.
    QVERIFY(d.marks.size() < 3 * 200);
}

void TestGraphWindow::dealNote_data()
{
    QTest::addColumn<int>("N");
    QTest::addColumn<QStringList>("expected");

    // Entered for the defence, 40 points and 1 bout leave the taker 91 - 40 = 51 points and 2
    // bouts. Two bouts need 41, hence won by 10.
    QTest::newRow("deal 1, entered for the defence")
        << 1
        << QStringList{"Détail du score 1 14/12/2011 21:05:33", "contrat demandé par Nord : garde", "gagné de 10"};
    // The taker's own 48 points with 2 bouts give 48 - 41 = 7. The day count is whole, and this
    // note then leaves the time out.
    QTest::newRow("deal 2, petit and simple poignée, midnight")
        << 2
        << QStringList{"Détail du score 2 15/12/2011", "contrat demandé par Est : prise", "gagné de 7",
                       "primes petit au bout(preneur) poignée simple"};
    QTest::newRow("cancelled deal") << 3 << QStringList{"ATTENTION, partie annulée"};
    // Deal 5 is stored without a deal 4, which leaves an unwritten record at index 4. It reads as
    // not visible, just like a cancelled deal.
    QTest::newRow("never written") << 4 << QStringList{"ATTENTION, partie annulée"};
    QTest::newRow("before the first deal") << 0 << QStringList();
    QTest::newRow("after the last record") << 6 << QStringList();
}

void TestGraphWindow::dealNote()
{
    QFETCH(int, N);
    QFETCH(QStringList, expected);

    velmora::Game g;
    g.NOMBRE = 3;
    g.JOUEUR[1].NOMS = "Nord";
    g.JOUEUR[2].NOMS = "Est";
    velmora::TCALCUL d1 = DealBuilder().contrat(2).points(40, false).bouts(1, false).roles(1);
    // Whole days count from 30/12/1899 and the fraction is the time of day, seconds over 86400.
    d1.QUAND = 40891 + (21 * 3600 + 5 * 60 + 33) / 86400.0;  // 14/12/2011 21:05:33
    velmora::TCALCUL d2 = DealBuilder().contrat(1).points(48).bouts(2).petit(1).poignee(1).roles(2);
    d2.QUAND = 40892;
    g.storeDeal(1, d1);
    g.storeDeal(2, d2);
    g.storeDeal(3, d1);
    g.LESPARTIES[3].VISIBLE = false;
    g.storeDeal(5, d1);
    QTableWidget grid(1, 4);
    TPostIt note;
    TFormGraph form(g, &grid, [] { return QStringLiteral("5"); }, &note);
    QCOMPARE(form.noteLines(N), expected);
}

void TestGraphWindow::pressShowsNoteWhileHeld()
{
    velmora::Game g;
    g.NOMBRE = 3;
    for (int n = 1; n <= 3; ++n)
        g.JOUEUR[static_cast<std::size_t>(n)].NOMS = std::string(1, static_cast<char>('A' + n - 1));
    // The curves use these cells and the note uses the stored deals. The totals written here are
    // round numbers and not the scores of those deals.
    QTableWidget grid(4, 4);
    for (int k = 1; k <= 3; ++k) {
        g.storeDeal(k, DealBuilder().contrat(1).points(50 + k).bouts(1).roles(k));
        grid.setItem(k, 0, new QTableWidgetItem(QString::number(k)));
        for (int n = 1; n <= 3; ++n)
            grid.setItem(k, n, new QTableWidgetItem(QString::number(n == k ? 50 * k : -25 * k)));
    }
    TPostIt note;
    TFormGraph form(g, &grid, [] { return QStringLiteral("3"); }, &note);
    form.showFromMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Opened larger than its design size, the drawing following it.
    QVERIFY(form.width() >= 600 && form.height() >= 436);
    QCOMPARE(form.paintBox()->geometry(), QRect(8, 8, form.width() - 15, form.height() - 20));
    // repaint paints at once, where update would wait for the event loop; scale() and plotArea()
    // describe the latest painting.
    form.paintBox()->repaint();
    const GraphScale s = form.scale();
    QCOMPARE(s.NBXY, 3);
    QCOMPARE(s.MAXX, form.plotArea().width() - 1);
    QVERIFY(form.plotArea().right() < form.paintBox()->width() - 6);

    // One and a half steps right of the axis lies between the vertices of deals 1 and 2, which the
    // hit test gives to deal 2.
    const QPoint at(s.MINX + s.INCREMENT + s.INCREMENT / 2, 100);
    note.resize(264, 142);
    QTest::mousePress(form.paintBox(), Qt::LeftButton, {}, at);
    QVERIFY(note.isVisible());
    QCOMPARE(note.lines().value(0).left(17), QStringLiteral("Détail du score 2"));
    // The note stands off from the pointer by the margin MINX in both directions, counted from the
    // corner of the window's frame.
    QCOMPARE(note.pos(), form.frameGeometry().topLeft() + at + QPoint(s.MINX, s.MINX));
    QCOMPARE(note.size(), QSize(264, 142));
    QTest::mouseRelease(form.paintBox(), Qt::LeftButton, {}, at);
    QVERIFY(!note.isVisible());

    // Left small by a one-line note of the deals grid, the note grows to
    // show the deal's lines whole.
    note.resize(120, 40);
    QTest::mousePress(form.paintBox(), Qt::LeftButton, {}, at);
    QCOMPARE(note.size(), note.frameNeededFor(note.lines()));
    QVERIFY(note.height() > 40);
    QTest::mouseRelease(form.paintBox(), Qt::LeftButton, {}, at);

    // A press left of every deal shows nothing.
    QTest::mousePress(form.paintBox(), Qt::RightButton, {}, QPoint(s.MINX - s.INCREMENT - 1, 100));
    QVERIFY(!note.isVisible());
    QVERIFY(note.lines().isEmpty());
    QTest::mouseRelease(form.paintBox(), Qt::RightButton, {}, QPoint(0, 100));

    // Resizing rescales at the next painting.
    form.resize(400, 300);
    form.paintBox()->repaint();
    QCOMPARE(form.paintBox()->size(), QSize(400 - 15, 300 - 20));
    QCOMPARE(form.scale().MAXX, form.plotArea().width() - 1);
    QCOMPARE(form.scale().MAXY, form.plotArea().height() - 1);
    QVERIFY(form.plotArea().width() < 400 - 15 && form.plotArea().height() < 300 - 20);

    // The axes take the window's text colour: black on light, light on dark.
    QPalette dark = form.palette();
    dark.setColor(QPalette::Window, QColor(35, 38, 41));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    form.setPalette(dark);
    const QImage drawn = form.paintBox()->grab().toImage();
    // The totals run from -75 to 150, so the zero line is two thirds of the way down. Halfway
    // down, column MINX therefore holds the vertical axis alone, away from the point where the
    // curves start.
    const QPoint onAxis = form.plotArea().topLeft() + QPoint(form.scale().MINX, form.scale().MAXY / 2);
    QCOMPARE(QColor(drawn.pixel(onAxis)), QColor(230, 230, 230));

    // Escape closes it.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

void TestGraphWindow::opensFromThreeDeals()
{
    velmora::Game g;
    // Three rows are the names and two deals, one deal short. The counter keeps saying 2 and the
    // game stays empty throughout, so the grid's row count alone decides whether the window opens.
    QTableWidget grid(3, 4);
    TPostIt note;
    TFormGraph form(g, &grid, [] { return QStringLiteral("2"); }, &note);
    form.showFromMainWindow();
    QVERIFY(!form.isVisible());
    grid.setRowCount(4);
    form.showFromMainWindow();
    QVERIFY(form.isVisible());
}

// The macro makes a QApplication, which the widgets need. The moc file is included below because a
// Q_OBJECT class declared in a .cpp file has no header for moc to work from.
QTEST_MAIN(TestGraphWindow)
#include "tst_graphwindow.moc"
