#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// The drawing of the running totals, deal after deal: the graph window paints
// it on the screen and the score sheet on its page.
class QPainter;

namespace velmora {

// The drawing quantities of one painting of the graph.
struct GraphScale {
    int MAXX = 0;       // right-most pixel column of the drawing
    int MAXY = 0;       // bottom-most pixel row
    int NBXY = 0;       // deals drawn
    int MAXPT = 0;      // largest plotted total, never below 0
    int MINPT = 0;      // smallest plotted total, never above 0
    int MINX = 0;       // left margin: the wider of the two extreme labels
    int INCREMENT = 2;  // horizontal pixels per deal, at least 2
    int Y0 = 0;         // pixel row of the value 0

    // Curves are drawn only with deals to draw and totals that differ from
    // zero; otherwise the painting shows the axes alone.
    bool hasCurves() const { return NBXY > 0 && MAXPT > MINPT; }
};

// Each seat's plotted totals, deal 1 first. A deal beyond the list repeats
// the seat's last value (0 before any).
using PlottedTotals = std::vector<std::vector<std::int32_t>>;

// The totals of seats 1 to `seats` over deals 1 to `deals`, read from the deals
// grid's cell texts: `cell(column, row)`. An empty or unreadable cell repeats
// the seat's previous value; before its first total a seat stands at 0.
PlottedTotals plottedTotals(const std::function<QString(int, int)> &cell, int seats, int deals, int gridRows);
std::int32_t plottedValue(const PlottedTotals &totals, int n, int m);

// Works out the scale for a drawing of `area` pixels. `maxTextWidth` and
// `minTextWidth` are the pixel widths of the decimal texts of `maxpt` and
// `minpt`.
GraphScale graphScale(QSize area, int nbxy, std::int32_t maxpt, std::int32_t minpt, int maxTextWidth,
                      int minTextWidth);

// The vertex of seat n's curve for deal m with total v: each seat's curve is
// shifted n pixels right and n pixels down from the common scale.
QPoint graphVertex(const GraphScale &scale, int n, int m, std::int32_t v);

// The deal a press at horizontal position x falls on.
int graphDealAt(const GraphScale &scale, int x);

// The pen and text colour of seat n: seven colours told apart at a glance
// and readable on a light background as on a dark one.
QColor seatColour(int n);

// What one painting draws, in drawing order: the legend (a sample of each
// seat's colour and his name) along the top, the extreme labels and the axes
// in the ink given, the deal numbers under the horizontal axis, then each
// seat's curve in its colour, and each seat's name at the end of his curve,
// the names moved apart so that none covers another (later marks cover
// earlier ones). A text mark has its top-left corner at `from`; a line runs
// from `from` to `to`.
struct GraphMark {
    enum class Kind { Text, Line };
    Kind kind = Kind::Line;
    QPoint from;
    QPoint to;
    QString text;
    QColor colour;
};
struct GraphDrawing {
    // The scale of the curves, whose pixel (0, 0) lies at the top-left of
    // `plot`: the area left between the legend, the deal numbers and the
    // names at the ends of the curves. `plot` starts at the area's left
    // edge, so a horizontal position in the area is one in the scale.
    GraphScale scale;
    QRect plot;
    std::vector<GraphMark> marks;
};

// Pixel measures of the drawing's font.
struct TextMeasure {
    std::function<int(const QString &)> width;
    int height = 0;
};

// The drawing of `totals` for `nbxy` deals on an area of `area` pixels;
// `names` holds the names of seats 1 and up; `ink` is the colour of the
// axes and their labels (the text colour of the background drawn on). On a
// window, `paper` is the background: the seats' curves take the shade of
// their colour that reads on it at 3 to 1, their names at 4.5 to 1; without
// it (a printed page) the seats' own colours are used. Lines that would
// start right of the plot are left out: they could never be seen.
GraphDrawing graphDrawing(QSize area, int nbxy, const PlottedTotals &totals, const QStringList &names,
                          const TextMeasure &measure, const QColor &ink = QColor(0, 0, 0),
                          const QColor &paper = QColor());

// Paints a drawing on a screen: each mark in its colour, lines one pixel
// wide, texts in the painter's font.
void paintGraph(QPainter &painter, const GraphDrawing &drawing);

}  // namespace velmora
