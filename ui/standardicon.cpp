/*
 * Hands out icons that remember only which standard icon they stand for, and read it from the
 * style when something first paints them or asks for a pixmap or a size. The engine forwards such
 * requests to the real icon, which it loads once and keeps. The proxy style returns the same kind
 * of icon for the menu bar arrows, so engine and style must not call each other in a circle.
 */
#include "standardicon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>

#include <optional>

namespace velmora {
namespace {

class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(QStyle::StandardPixmap which) : which_(which) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Answered without loading: asking the style here would undo the delay.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("velmora-deferred"); }
    // The copy takes only the choice of icon and loads its own when first needed.
    QIconEngine *clone() const override { return new DeferredIconEngine(which_); }

private:
    const QIcon &icon()
    {
        // The optional tells "not read yet" from a null icon, which is kept like any other.
        if (!icon_) {
            // The style under the program's own, which would only defer it
            // again.
            const QStyle *style = QApplication::style();
            // For a menu bar arrow, the program's own style would return another deferred icon,
            // whose drawing would come back here without end.
            if (const auto *deferring = qobject_cast<const DeferredIconStyle *>(style))
                style = deferring->baseStyle();
            icon_ = style->standardIcon(which_);
        }
        return *icon_;
    }

    QStyle::StandardPixmap which_;
    std::optional<QIcon> icon_;
};

} // namespace

QIcon standardIcon(QStyle::StandardPixmap which) { return QIcon(new DeferredIconEngine(which)); }

QIcon DeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const
{
    const bool menuBarArrow = which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton;
    // An option may carry the direction or state of one particular drawing, so a call with one is
    // answered at once.
    if (!menuBarArrow || option)
        return QProxyStyle::standardIcon(which, option, widget);
    // Without an option the arrow follows the direction of the program's
    // texts, which is the same when it is drawn.
    return velmora::standardIcon(which);
}

} // namespace velmora
