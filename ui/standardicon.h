#pragma once

#include <QIcon>
#include <QProxyStyle>
#include <QStyle>

namespace velmora {

// One of the style's standard icons (Ok, Cancel, Help, Close), read the
// first time a button draws it. The style reads every size of such an icon
// from its images at once: for the dialogs, hidden at start, that waits
// until they are first shown.
QIcon standardIcon(QStyle::StandardPixmap which);

// The program's style: the platform's own, except that the arrow of a menu
// bar too narrow for its menus is read the first time it is drawn. A menu
// bar asks for it as it is built, and reading it from the style's images
// loads every image-format plugin; it shows only when the window is made
// too narrow for the menus.
class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

} // namespace velmora
