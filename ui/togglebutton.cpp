#include "togglebutton.h"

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

void ToggleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();

    // Later states win, as in a style sheet: pressed over checked, disabled
    // over both, and the focus border over every other border.
    QBrush background = gradient(r, QColor(0xfd, 0xfd, 0xfd), QColor(0xe4, 0xe4, 0xe4));
    QColor border(0x9a, 0x9a, 0x9a);
    if (underMouse())
        border = QColor(0x6f, 0x93, 0xcc);
    if (isChecked()) {
        border = QColor(0x2f, 0x5f, 0xa8);
        background = gradient(r, QColor(0xb7, 0xcd, 0xee), QColor(0xd3, 0xe1, 0xf6));
    }
    if (isDown())
        background = QColor(0xaa, 0xc3, 0xea);
    if (!isEnabled()) {
        border = QColor(0xc4, 0xc4, 0xc4);
        background = QColor(0xf0, 0xf0, 0xf0);
    }
    QPen pen(border, 1);
    if (hasFocus())
        pen = QPen(QColor(0xc0, 0x58, 0x00), 2, Qt::DashLine);
    const qreal inset = pen.widthF() / 2;
    p.setPen(pen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(r).adjusted(inset, inset, -inset, -inset), 3, 3);

    const QPalette::ColorRole role = QPalette::ButtonText;
    QPalette pal = palette();
    if (!isEnabled())
        pal.setColor(role, pal.color(QPalette::Mid));
    style()->drawItemText(&p, r.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextShowMnemonic, pal, true, text(), role);
}
