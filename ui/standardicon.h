#pragma once

#include <QIcon>
#include <QStyle>

namespace velmora {

// One of the style's standard icons (Ok, Cancel, Help, Close), read the
// first time a button draws it. The style reads every size of such an icon
// from its images at once: for the dialogs, hidden at start, that waits
// until they are first shown.
QIcon standardIcon(QStyle::StandardPixmap which);

} // namespace velmora
