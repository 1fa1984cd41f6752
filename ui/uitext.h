#pragma once

#include "core/messages.h"
#include "core/statistics.h"
#include "storage/messagetext.h"

#include <QColor>
#include <QFontDatabase>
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

// The faces Velmora's sans-serif font may be drawn in, best first: an
// Arial-like one, so captions fit the buttons laid out for it.
inline QStringList sansFacesWanted()
{
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
            QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")};
}

// The families the font names: the first wanted face installed alone, as
// asking for a family that is missing costs a search of the fonts for a
// stand-in at every size and weight; all of them when none is installed.
inline const QStringList &sansFamilies()
{
    static const QStringList families = [] {
        const QStringList wanted = sansFacesWanted();
        const QStringList installed = QFontDatabase::families();
        for (const QString &family : wanted) {
            for (const QString &name : installed) {
                // A family offered by several foundries is listed once for
                // each, as "Family [Foundry]".
                if (name.compare(family, Qt::CaseInsensitive) == 0 ||
                    name.startsWith(family + QStringLiteral(" ["), Qt::CaseInsensitive))
                    return QStringList{family};
            }
        }
        return wanted;
    }();
    return families;
}

// Velmora's sans-serif font at the given pixel height.
inline QFont sansFont(int pixels, bool bold = false)
{
    QFont f;
    f.setFamilies(sansFamilies());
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

}  // namespace velmora
