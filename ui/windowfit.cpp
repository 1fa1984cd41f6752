/*
 * Fits windows to small screens and wide fonts, by three independent steps. One bounds a window's
 * size and position by the screen's available area, one shrinks the font of captions wider than
 * their control, and one closes up the main window's left column when its height falls short. The
 * column step keeps each moved control's first position on the control itself, so it can be run
 * again for every new height.
 */
#include "windowfit.h"

#include "mainwindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace velmora {
namespace {

// The design's places in the left column.
constexpr int kDesignHeight = 501;
constexpr int kBottomRowTop = 464;
constexpr int kLinkTop = 343;
constexpr int kMemoTop = 359;
// Just under "Stats" and "Graphs".
constexpr int kHighestBottomRow = 342;

} // namespace

void keepOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // Before it is first shown the window system has not told the frame:
    // the style's title bar and border stand in for it.
    QMargins frame(window.frameGeometry().left() - window.geometry().left(),
                   window.geometry().top() - window.frameGeometry().top(),
                   window.frameGeometry().right() - window.geometry().right(),
                   window.frameGeometry().bottom() - window.geometry().bottom());
    if (frame.isNull()) {
        const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        frame = QMargins(border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
    }
    const QSize most(room.width() - frame.left() - frame.right(), room.height() - frame.top() - frame.bottom());
    // The minimum size is applied last, so it wins over the screen's room.
    window.resize(window.size().boundedTo(most).expandedTo(window.minimumSize()));
    // Position counts the frame, width() does not. QRect::right() is the last pixel inside, hence
    // the + 1: in a room of 0 to 1919, a window 800 wide with borders of 4 may start at 1112 at
    // most. The inner max keeps the clamp's bounds in order when the window is wider than the
    // room; it then starts at the left edge.
    const int x = std::clamp(window.x(), room.left(),
                             std::max(room.left(), room.right() + 1 - window.width() - frame.left() - frame.right()));
    const int y = std::clamp(window.y(), room.top(),
                             std::max(room.top(), room.bottom() + 1 - window.height() - frame.top() - frame.bottom()));
    window.move(x, y);
}

namespace {

// The room a control gives its caption, and the caption as drawn.
int captionRoom(const QWidget *w, QString &text)
{
    // A result of -1 leaves the control out of the fitting: wrapped or rich text has no single
    // line to measure.
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText)
            return -1;
        text = label->text();
        return label->contentsRect().width();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        text = button->text();
        // "&&" is a literal ampersand, a lone "&" marks a shortcut and is not drawn. The pairs are
        // swapped for one character first, or the removal would take them too.
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return button->width() - icon - 4;
    }
    return -1;
}

} // namespace

void fitCaptions(QWidget &window)
{
    for (QWidget *w : window.findChildren<QWidget *>()) {
        QString text;
        const int room = captionRoom(w, text);
        if (room <= 0 || text.isEmpty())
            continue;
        QFont font = w->font();
        const int size = font.pixelSize();
        // A font set in points has a pixel size of -1 and is left alone.
        if (size <= 0)
            continue;
        // Steps down a pixel at a time until the caption fits or the floor is reached: from 15 the
        // last size tried is 12, kept even if the text is still too wide.
        for (int smaller = size; QFontMetrics(font).horizontalAdvance(text) > room && smaller > size * 4 / 5;) {
            font.setPixelSize(--smaller);
            w->setFont(font);
        }
    }
}

void fitLeftColumn(TForm1 &window, int clientHeight)
{
    const int missing = std::max(kDesignHeight - clientHeight, 0);
    QWidget *const memo[] = {window.Label9, window.ComboBox1, window.Label7, window.ComboBox2, window.Label8};
    const bool linkShown = missing == 0;
    // The memo moves up into the link's place, as far as that goes.
    const int memoRise = std::min(missing, kMemoTop - kLinkTop);
    // The memo can rise 16 pixels at most. At a height of 490, 11 are missing: the link goes and
    // the memo rises 11. At 480, 21 are missing and the memo goes too.
    const bool memoShown = missing <= kMemoTop - kLinkTop;
    window.Label11->setVisible(linkShown);
    for (QWidget *w : memo) {
        // Where the design puts it, whatever moved it before.
        QVariant designTop = w->property("velmoraDesignTop");
        // Recorded on the first call, which must therefore find the control still at its design
        // place; later calls count from it, so rises do not add up.
        if (!designTop.isValid()) {
            designTop = w->y();
            w->setProperty("velmoraDesignTop", designTop);
        }
        w->move(w->x(), designTop.toInt() - memoRise);
        w->setVisible(memoShown);
    }
    // The buttons stop rising at 342, reached when 122 pixels are missing, a height of 379.
    const int bottom = std::max(kBottomRowTop - missing, kHighestBottomRow);
    for (QPushButton *b : {window.BitBtn1, window.HelpBtn1})
        b->move(b->x(), bottom);
}

} // namespace velmora
