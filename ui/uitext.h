#pragma once

#include "core/messages.h"
#include "core/statistics.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The current text of a catalogue message, for a widget.
inline QString msg(Msg m) { return QString::fromStdString(tr(m)); }

// Lines of text from the core, for a widget.
inline QStringList toQt(const std::vector<std::string> &lines)
{
    QStringList out;
    for (const std::string &l : lines)
        out << QString::fromStdString(l);
    return out;
}

// Sets a colour of the enabled looks only (active and inactive windows), so
// that a disabled control keeps the style's disabled colours.
inline void setEnabledColour(QPalette &palette, QPalette::ColorRole role, const QColor &colour)
{
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
}

// Velmora's sans-serif font at the given pixel height: an Arial-like face
// where one is installed, so captions fit the buttons laid out for it.
inline QFont sansFont(int pixels, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                   QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The font of the dialogs: bold sans-serif at the given pixel height.
inline QFont dialogFont(int pixels) { return sansFont(pixels, true); }

// A text read as a whole number: an optional sign and decimal digits only,
// within the 32-bit range; nothing for any other text.
inline std::optional<std::int32_t> wholeNumber(const QString &text) { return parseWholeNumber(text.toStdString()); }

// A control of a window's layout: named as in the layout, at its place.
template <typename Widget>
Widget *placed(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// Colours of the scores: red below zero, blue otherwise.
inline const QColor kScoreRed{255, 0, 0};
inline const QColor kScoreBlue{0, 0, 255};

}  // namespace velmora
