/*
 * Shows a yellow note in a frameless window that leaves the keyboard focus where it was. The text
 * box is made on first need by memo(), through which the text is set, measured and resized. A
 * caller sets the lines first, then shows the note either with a ready geometry, such as
 * gridNoteGeometry() works out beside the pointer, or at a point, where the window grows to fit
 * the text it already holds. A mouse press or release on the note or its text hides it.
 */
#include "postit.h"

#include "ui/accessiblenames.h"
#include "ui/uitext.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>

namespace velmora {

NoteGeometry gridNoteGeometry(int columnWidth, int lineCount, QSize textNeeds, QPoint gridInWindow, QPoint pointer,
                              QPoint windowOnScreen, const QRect &screen)
{
    const int width = std::max(3 * columnWidth, textNeeds.width());
    const int height = std::max(lineCount * kNoteLineHeight + 50, textNeeds.height());
    int left = gridInWindow.x() + pointer.x() + windowOnScreen.x() + 10;
    int top = gridInWindow.y() + pointer.y() + windowOnScreen.y() + 50;
    // A note that would cross the edge moves by its whole height, so its bottom lands where its
    // top was: on a screen ending at 1080, a top of 900 with height 200 becomes 700. The width is
    // treated likewise.
    if (top + height > screen.y() + screen.height())
        top -= height;
    if (left + width > screen.x() + screen.width())
        left -= width;
    // The box sits at (8, 8) in the window, so at width 300 it is 295 wide and runs to 303: the
    // window clips it at the right and bottom, and grey shows only at the left and top.
    return {QRect(left, top, width, height), QSize(width - 5, height)};
}

}  // namespace velmora

namespace {

// The coloured corner mark: a thick rounded outline mostly hidden under the
// text box. Drawn as pen OR NOT background, so it reads as a light tint of
// the pen colour on the grey note.
class CornerMark : public QWidget {
public:
    explicit CornerMark(QWidget *parent) : QWidget(parent)
    {
        // Clicks on the mark fall through to the note, which closes on them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, false);
        // On the grey 128 the inverse is 127, so the pen (0, 128, 128) comes out as (127, 255,
        // 255).
        p.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
        QPen pen(QColor(0, 128, 128));
        pen.setWidth(4);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen's width, so the stroke of 4 stays inside the widget.
        p.drawRoundedRect(QRect(2, 2, width() - 4, height() - 4), 6, 6);
    }
};

}  // namespace

TPostIt::TPostIt(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("PostIt"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
    resize(264, 142);

    Shape1 = new CornerMark(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(4, 4, 25, 25);

}

// Creates the box on the first call and returns the same one afterwards. Being a later child than
// the corner mark, it lies above it and leaves only the mark's top and left strips in view. The
// explicit show() is needed because a child added to a window already visible stays hidden.
QPlainTextEdit *TPostIt::memo()
{
    if (Memo1)
        return Memo1;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 248, 121);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::NoTextInteraction);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFrameShape(QFrame::NoFrame);
    // The system font of the main window's controls.
    Memo1->setFont(velmora::sansFont(13));
    QPalette memoPal = Memo1->palette();
    memoPal.setColor(QPalette::Base, QColor(255, 255, 128));
    memoPal.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(memoPal);
    // Mouse events over the text go to the viewport, not to the box itself, so both are watched.
    Memo1->viewport()->installEventFilter(this);
    Memo1->installEventFilter(this);
    velmora::nameControls(*this);
    Memo1->show();
    return Memo1;
}

void TPostIt::setLines(const QStringList &lines) { memo()->setPlainText(lines.join(QLatin1Char('\n'))); }

QStringList TPostIt::lines() const
{
    const QString text = Memo1 ? Memo1->toPlainText() : QString();
    // Splitting an empty text would give one empty line instead of none.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QSize TPostIt::frameNeededFor(const QStringList &lines)
{
    QPlainTextEdit *const box = memo();
    const QFontMetrics fm(box->font());
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    // With no frame and a document margin of 4 this is 10; three lines of spacing 15, the widest
    // 120, then need 8 + 10 + 120 by 8 + 10 + 45, or 138 by 63. Lines do not wrap, so the widest
    // counts in full.
    const int margins = 2 * (box->frameWidth() + static_cast<int>(box->document()->documentMargin())) + 2;
    const QPoint memoAt = box->pos();
    return QSize(memoAt.x() + margins + widest,
                 memoAt.y() + margins + static_cast<int>(lines.size()) * fm.lineSpacing());
}

void TPostIt::showNote(const velmora::NoteGeometry &geometry)
{
    setGeometry(geometry.window);
    memo()->resize(geometry.memo);
    show();
}

void TPostIt::showNoteAt(QPoint topLeft)
{
    // Only grows: a short note shown after a long one keeps the larger window.
    const QSize fits = size().expandedTo(frameNeededFor(lines()));
    if (fits != size()) {
        resize(fits);
        memo()->resize(fits.width() - 5, fits.height());
    }
    move(topLeft);
    show();
}

void TPostIt::closeNote() { hide(); }

void TPostIt::FormMouseUp() { closeNote(); }

void TPostIt::Memo1MouseUp() { closeNote(); }

void TPostIt::mousePressEvent(QMouseEvent *event)
{
    FormMouseUp();
    event->accept();
}

void TPostIt::mouseReleaseEvent(QMouseEvent *event)
{
    FormMouseUp();
    event->accept();
}

// Returning true keeps the click from the text box. A release that follows a closing press does no
// harm, as hiding a hidden note changes nothing.
bool TPostIt::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        Memo1MouseUp();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
