#pragma once

#include "colourcontrast.h"

#include <QColor>
#include <QPalette>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace velmora {

// Runs `choose` now and again whenever `widget`'s palette changes (a new
// look, a desktop gone dark), so that colours worked out from the palette
// follow it. One chooser per `what` and widget: a new one replaces the last.
void followPalette(QWidget *widget, const char *what, std::function<void()> choose);

// A field whose text is `wanted` (or the palette's own text colour when it
// is not valid), read at 4.5 to 1 or better on the field's background.
void setReadableText(QLineEdit *field, const QColor &wanted = QColor());

// A read-only field in the colour of buttons (the deals counter, the deal
// number).
void useButtonFace(QLineEdit *field);
// A field that blends into its window (the about box's text).
void useWindowFace(QWidget *field);
// A label that reads as a web link: navy, or the light blue it becomes on
// a dark window.
void showAsLink(QLabel *label);
// A label that tells of a problem: dark red, or a light red on a dark window.
void showAsWarning(QLabel *label);

} // namespace velmora
