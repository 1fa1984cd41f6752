#pragma once

#include <QIcon>

namespace velmora {

// The small pictures of the buttons "Stats" and "Graphs": a table and two
// curves. Drawn as lines at whatever size and pixel density they are shown
// at, so that they stay sharp on a high-density screen, in colours that
// read on the buttons of the look in use.
QIcon tableIcon();
QIcon curveIcon();

} // namespace velmora
