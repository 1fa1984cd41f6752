/*
 * Draws two button icons as vector pictures instead of loading images. Each public function wraps
 * a drawing lambda in an icon engine that QIcon then owns. Qt asks the engine to paint or for a
 * pixmap, and both routes end in paint(), which scales the painter so that the lambda works in a
 * square of side 1. The application palette is read at each paint, so no colour is kept between
 * paints.
 */
#include "paintedicons.h"

#include "colourcontrast.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <functional>

namespace velmora {
namespace {

// Paints a picture on a square of side 1 scaled to the size asked for.
using Drawing = std::function<void(QPainter &, const QPalette &)>;

class PaintedIconEngine : public QIconEngine {
public:
    explicit PaintedIconEngine(Drawing draw) : draw_(std::move(draw)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // From here one unit is the whole side, pen widths included: a pen of 1.0 / 18 is one
        // pixel thick on an 18-pixel icon and two on a 36-pixel one.
        painter->scale(rect.width(), rect.height());
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        draw_(*painter, QGuiApplication::palette());
        painter->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` counts device pixels: the picture is drawn at that density.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("velmora-painted"); }
    QIconEngine *clone() const override { return new PaintedIconEngine(draw_); }

private:
    Drawing draw_;
};

// The square cap lengthens a line by half its width at both ends: a rule of the table drawn from 2
// to 15 on its grid of 18 covers 1.5 to 15.5 and so meets the frame.
QPen hairline(const QColor &c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

} // namespace

QIcon tableIcon()
{
    return QIcon(new PaintedIconEngine([](QPainter &p, const QPalette &pal) {
        const QColor face = pal.color(QPalette::Button);
        const QColor ink = readableOn(QColor(40, 40, 40), face, kMarkContrast);
        const QColor header = readableOn(QColor(70, 110, 190), face, kMarkContrast);
        p.setPen(hairline(ink, 1.0 / 18));
        p.setBrush(face.lightness() < 128 ? face.lighter(150) : QColor(Qt::white));
        p.drawRect(QRectF(1.5 / 18, 2.5 / 18, 14.0 / 18, 13.0 / 18));
        // The frame's stroke reaches half a unit inwards, to x 2 and y 3, so the header fills the
        // space right up to it without covering it.
        p.fillRect(QRectF(2.0 / 18, 3.0 / 18, 13.0 / 18, 3.0 / 18), header);
        for (int row = 0; row < 3; ++row) {
            // Gives 9.5, 12.5 and 15.5 eighteenths; the last rule lies on the frame's bottom edge,
            // 2.5 + 13.
            const qreal y = (9.5 + 3 * row) / 18;
            p.drawLine(QPointF(2.0 / 18, y), QPointF(15.0 / 18, y));
        }
        p.drawLine(QPointF(9.0 / 18, 6.0 / 18), QPointF(9.0 / 18, 15.0 / 18));
    }));
}

QIcon curveIcon()
{
    return QIcon(new PaintedIconEngine([](QPainter &p, const QPalette &pal) {
        const QColor face = pal.color(QPalette::Button);
        const qreal unit = 1.0 / 24;
        p.setPen(hairline(readableOn(QColor(40, 40, 40), face, kMarkContrast), unit));
        p.drawLine(QPointF(2.5 * unit, 2 * unit), QPointF(2.5 * unit, 21.5 * unit));
        p.drawLine(QPointF(2.5 * unit, 21.5 * unit), QPointF(22 * unit, 21.5 * unit));
        p.setPen(hairline(readableOn(QColor(220, 0, 0), face, kMarkContrast), 2 * unit));
        p.drawPolyline(QPolygonF({QPointF(4 * unit, 17 * unit), QPointF(8 * unit, 12 * unit),
                                  QPointF(12 * unit, 16 * unit), QPointF(21 * unit, 4 * unit)}));
        // Drawn last, so blue covers red where the curves cross.
        p.setPen(hairline(readableOn(QColor(0, 0, 220), face, kMarkContrast), 2 * unit));
        p.drawPolyline(QPolygonF({QPointF(4 * unit, 12 * unit), QPointF(8 * unit, 16 * unit),
                                  QPointF(16 * unit, 8 * unit), QPointF(21 * unit, 12 * unit)}));
    }));
}

} // namespace velmora
