#include "graphdrawing.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <limits>

namespace velmora {
namespace {

int clampInt(std::int64_t v)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

PlottedTotals plottedTotals(const std::function<QString(int, int)> &cell, int seats, int deals, int gridRows)
{
    PlottedTotals totals(static_cast<std::size_t>(std::max(seats, 0)));
    // Rows the grid does not have are empty cells: they repeat the last
    // value, so only the rows that exist need reading.
    const int rows = std::min(deals, gridRows - 1);
    for (int n = 1; n <= seats; ++n) {
        auto &values = totals[static_cast<std::size_t>(n - 1)];
        std::int32_t value = 0;
        for (int m = 1; m <= rows; ++m) {
            const QString text = cell(n, m).trimmed();
            bool ok = false;
            const int read = text.toInt(&ok);
            if (ok)
                value = read;
            values.push_back(value);
        }
    }
    return totals;
}

std::int32_t plottedValue(const PlottedTotals &totals, int n, int m)
{
    if (n < 1 || static_cast<std::size_t>(n) > totals.size() || m < 1)
        return 0;
    const auto &values = totals[static_cast<std::size_t>(n - 1)];
    if (values.empty())
        return 0;
    return static_cast<std::size_t>(m) <= values.size() ? values[static_cast<std::size_t>(m - 1)] : values.back();
}

GraphScale graphScale(QSize area, int nbxy, std::int32_t maxpt, std::int32_t minpt, int maxTextWidth,
                      int minTextWidth)
{
    GraphScale s;
    s.MAXX = area.width() - 1;
    s.MAXY = area.height() - 1;
    s.NBXY = std::max(nbxy, 0);
    s.MAXPT = std::max(maxpt, 0);
    s.MINPT = std::min(minpt, 0);
    s.MINX = maxTextWidth;
    if (minTextWidth > s.MINX)
        s.MINX = minTextWidth;
    // Without deals to draw, the whole width stands for one deal.
    s.INCREMENT = s.NBXY > 0 ? (s.MAXX - s.MINX) / s.NBXY : s.MAXX - s.MINX;
    if (s.INCREMENT < 2)
        s.INCREMENT = 2;
    const std::int64_t range = std::int64_t{s.MAXPT} - s.MINPT;
    if (range > 0)
        s.Y0 = clampInt(s.MAXY - (-std::int64_t{s.MAXY} * s.MINPT) / range);
    else
        s.Y0 = s.MAXY / 2;
    return s;
}

QPoint graphVertex(const GraphScale &s, int n, int m, std::int32_t v)
{
    const std::int64_t range = std::int64_t{s.MAXPT} - s.MINPT;
    const std::int64_t x = std::int64_t{s.MINX} + std::int64_t{s.INCREMENT} * m + n;
    const std::int64_t y =
        range > 0 ? std::int64_t{s.MAXY} + n - ((std::int64_t{v} - s.MINPT) * s.MAXY) / range : s.Y0 + n;
    return QPoint(clampInt(x), clampInt(y));
}

int graphDealAt(const GraphScale &s, int x) { return clampInt((std::int64_t{x} - s.MINX) / s.INCREMENT + 1); }

QColor seatColour(int n)
{
    static const std::array<QColor, 7> colours = {QColor(0, 0, 204),   QColor(0, 204, 0),   QColor(204, 0, 0),
                                                  QColor(204, 204, 0), QColor(0, 204, 204), QColor(204, 0, 204),
                                                  QColor(204, 204, 204)};
    if (n < 1 || n > 7)
        return Qt::black;
    return colours[static_cast<std::size_t>(n - 1)];
}

GraphDrawing graphDrawing(QSize area, int nbxy, const PlottedTotals &totals, const QStringList &names,
                          const TextMeasure &measure)
{
    std::int32_t maxpt = 0;
    std::int32_t minpt = 0;
    for (const auto &values : totals) {
        for (const std::int32_t v : values) {
            maxpt = std::max(maxpt, v);
            minpt = std::min(minpt, v);
        }
    }
    const QString maxText = QString::number(maxpt);
    const QString minText = QString::number(minpt);
    GraphDrawing d;
    d.scale = graphScale(area, nbxy, maxpt, minpt, measure.width(maxText), measure.width(minText));
    const GraphScale &s = d.scale;
    const QColor black(0, 0, 0);

    const auto text = [&d](QPoint at, const QString &t, const QColor &c) {
        d.marks.push_back({GraphMark::Kind::Text, at, at, t, c});
    };
    const auto line = [&d](QPoint from, QPoint to, const QColor &c) {
        d.marks.push_back({GraphMark::Kind::Line, from, to, QString(), c});
    };

    // With nothing to plot the extreme labels would only repeat the zero.
    if (s.hasCurves())
        text(QPoint(1, 1), maxText, black);
    text(QPoint(1, s.Y0), QStringLiteral("0"), black);
    if (s.hasCurves())
        text(QPoint(1, s.MAXY - measure.height), minText, black);
    line(QPoint(s.MINX, 1), QPoint(s.MINX, s.MAXY), black);
    line(QPoint(s.MINX, s.Y0), QPoint(s.MAXX, s.Y0), black);
    if (!s.hasCurves())
        return d;

    const int seats = static_cast<int>(totals.size());
    for (int n = 1; n <= seats; ++n) {
        const QColor colour = seatColour(n);
        QPoint from(s.MINX, s.Y0);
        for (int m = 1; m <= s.NBXY; ++m) {
            const QPoint vertex = graphVertex(s, n, m, plottedValue(totals, n, m));
            line(from, vertex, colour);
            if (m == n) {
                const QString name = n - 1 < names.size() ? names.at(n - 1) : QString();
                text(QPoint(clampInt(std::int64_t{s.MINX} + std::int64_t{s.INCREMENT} * m), vertex.y()), name,
                     colour);
            }
            from = vertex;
            // Every later vertex lies further right, outside the drawing.
            if (vertex.x() > s.MAXX)
                break;
        }
    }
    return d;
}

void paintGraph(QPainter &p, const GraphDrawing &drawing)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const GraphMark &mark : drawing.marks) {
        p.setPen(QPen(mark.colour, 1));
        if (mark.kind == GraphMark::Kind::Line)
            p.drawLine(mark.from, mark.to);
        else
            p.drawText(QPoint(mark.from.x(), mark.from.y() + p.fontMetrics().ascent()), mark.text);
    }
}

}  // namespace velmora
