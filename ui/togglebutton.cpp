/*
 * Paints a toggle from its palette alone, without the base class's drawing. Each paint works the
 * colours out afresh from the button's present state, then draws a rounded gradient face, its
 * border and the caption, so no colour is kept between paints. Focus is not among those colours:
 * it replaces the border during painting.
 */
#include "togglebutton.h"

#include "palettecolours.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyle>

namespace {

QBrush gradient(const QRect &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

} // namespace

ToggleButton::ToggleButton(QWidget *parent) : QToolButton(parent)
{
    // The border follows the pointer.
    setAttribute(Qt::WA_Hover);
}

ToggleButton::Look ToggleButton::look() const
{
    using velmora::mixed;
    using velmora::readableOn;
    // Read from the active group whatever the window's state, so an enabled toggle keeps its
    // colours when its window goes inactive.
    const QPalette &pal = palette();
    const QColor window = pal.color(QPalette::Active, QPalette::Window);
    const QColor face = pal.color(QPalette::Active, QPalette::Button);
    const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
    const bool dark = face.lightness() < 128;

    // Later states win, as in a style sheet: pressed over checked, disabled
    // over both.
    Look l;
    l.top = dark ? face.lighter(115) : mixed(face, Qt::white, 0.6);
    l.bottom = dark ? face : face.darker(104);
    l.border = readableOn(pal.color(QPalette::Active, QPalette::Mid), window, velmora::kMarkContrast);
    // Hover shows on an unchecked toggle only: the checked state below sets the border anew.
    if (underMouse())
        l.border = readableOn(mixed(l.border, highlight, 0.6), window, velmora::kMarkContrast);
    if (isChecked()) {
        l.top = mixed(face, highlight, dark ? 0.55 : 0.4);
        l.bottom = mixed(face, highlight, dark ? 0.45 : 0.28);
        l.border = readableOn(dark ? highlight.lighter(140) : highlight.darker(140), window, velmora::kMarkContrast);
    }
    // Pressing flattens the face to one colour and leaves the border as the states before made it.
    if (isDown())
        l.top = l.bottom = mixed(face, highlight, dark ? 0.6 : 0.45);
    // A caption in the button's text colour, darkened or lightened until it
    // reads on the whole face.
    const QColor ink = pal.color(QPalette::Active, QPalette::ButtonText);
    l.text = readableOn(readableOn(ink, l.top), l.bottom);
    if (!isEnabled()) {
        l.border = pal.color(QPalette::Disabled, QPalette::Mid);
        l.top = l.bottom = window;
        l.text = pal.color(QPalette::Disabled, QPalette::ButtonText);
    }
    return l;
}

void ToggleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    const Look l = look();
    QPen pen(l.border, 1);
    if (hasFocus()) {
        // The focus border over every other border.
        const QColor orange = velmora::readableOn(QColor(0xc0, 0x58, 0x00), l.bottom, velmora::kMarkContrast);
        pen = QPen(orange, 2, Qt::DashLine);
    }
    // The pen is centred on its outline: moving in by half its width (0.5 for the plain border, 1
    // for the focus one) keeps the stroke inside the widget.
    const qreal inset = pen.widthF() / 2;
    p.setPen(pen);
    p.setBrush(gradient(r, l.top, l.bottom));
    p.drawRoundedRect(QRectF(r).adjusted(inset, inset, -inset, -inset), 3, 3);

    const QPalette::ColorRole role = QPalette::ButtonText;
    QPalette pal = palette();
    pal.setColor(role, l.text);
    // Passed as enabled in every state: l.text already holds the disabled colour, so the style
    // must not add its own disabled look.
    style()->drawItemText(&p, r.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextShowMnemonic, pal, true, text(), role);
}
