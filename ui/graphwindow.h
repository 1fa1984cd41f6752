#pragma once

#include "graphdrawing.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QFontMetrics>
#include <QWidget>

#include <functional>

class QPainter;
class QTableWidget;
class TPostIt;

namespace velmora {
class Game;
}

// The graph window: every player's running total deal after deal, read from
// the main window's deals grid at each painting. Holding a mouse button over
// the drawing shows the deal under the pointer in the note.
class TFormGraph : public QWidget {
    Q_OBJECT
public:
    TFormGraph(velmora::Game &game, const QTableWidget *mainGrid, std::function<QString()> dealsCounter,
               TPostIt *note, QWidget *parent = nullptr);

    // The "Graphs" button and menu entry: shows the window once three deals
    // are recorded, or brings it to the front when it is already shown.
    void showFromMainWindow();

    // The scale of the most recent painting.
    const velmora::GraphScale &scale() const { return scale_; }
    // Where the curves lie in the drawing area, at the most recent painting.
    QRect plotArea() const { return plot_; }
    QWidget *paintBox() const { return PaintBox1; }

    // The note's lines for deal N, or nothing outside the deal records.
    QStringList noteLines(int N) const;

    void PaintBox1Paint(QPainter &painter);
    // What the next painting draws, in the drawing area's font and colours.
    velmora::GraphDrawing drawing(const QFontMetrics &metrics) const;
    void PaintBox1MouseDown(QPoint pos);
    void PaintBox1MouseUp();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    velmora::Game &game_;
    const QTableWidget *mainGrid_;
    std::function<QString()> dealsCounter_;
    TPostIt *note_;
    QWidget *PaintBox1 = nullptr;
    velmora::GraphScale scale_;
    QRect plot_;
    bool opened_ = false;
};
