#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace velmora {

// Where a deals-grid note goes and how big it is, in screen pixels.
struct NoteGeometry {
    QRect window;  // the note's outer frame
    QSize memo;    // its text box, placed at (8, 8)
};

// Pixel height the note allows for one line of text.
constexpr int kNoteLineHeight = 13;

// Sizes a note of `lineCount` lines for a grid whose columns are
// `columnWidth` wide: three columns wide, 13 pixels per line plus 50, and
// never smaller than `textNeeds`, the frame that shows the whole text in the
// note's font. Places it beside the pointer: `pointer` is the press position
// in the grid, `gridInWindow` the grid's place in the main window,
// `windowOnScreen` the main window's place on the screen. A note that would
// cross the bottom or right edge of `screen` opens above or to the left of
// the pointer instead.
NoteGeometry gridNoteGeometry(int columnWidth, int lineCount, QSize textNeeds, QPoint gridInWindow, QPoint pointer,
                              QPoint windowOnScreen, const QRect &screen);

}  // namespace velmora

// The note popup: a small borderless window with a yellow text box that
// shows a player's summary or a deal's details while a mouse button is held.
// It never takes the focus; a press or release on it hides it.
class TPostIt : public QWidget {
    Q_OBJECT
public:
    explicit TPostIt(QWidget *parent = nullptr);

    // The text box, made when the note first has something to show: most
    // evenings never hold a button over the grid.
    QPlainTextEdit *memo();
    void setLines(const QStringList &lines);
    QStringList lines() const;

    // The smallest frame that shows these lines whole.
    QSize frameNeededFor(const QStringList &lines);

    // Shows the note with the given frame and text box sizes.
    void showNote(const velmora::NoteGeometry &geometry);
    // Shows the note with its top-left corner at `topLeft`, keeping its size
    // unless its text would not fit.
    void showNoteAt(QPoint topLeft);
    void closeNote();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormMouseUp();
    void Memo1MouseUp();

    QWidget *Shape1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
};
