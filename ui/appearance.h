#pragma once

#include "storage/settings.h"

#include <QPalette>
#include <QString>

class QMenu;
class QWidget;

namespace velmora {

// The look of every window: "Automatique" follows the desktop, "Claire"
// and "Sombre" set a light or a dark palette on the Fusion style whatever
// the desktop does.
using Appearance = AppearanceChoice;

// The palettes of "Claire" and "Sombre", complete down to the disabled and
// link colours.
QPalette lightPalette();
QPalette darkPalette();

// Whether the desktop's portal asks programs for a dark look
// (org.freedesktop.appearance color-scheme); empty when there is no portal
// or it states no preference.
std::optional<bool> portalPrefersDark();

// Sets the look of the whole program, at start before any window shows and
// whenever the user changes it: windows that chose colours of their own
// choose them again.
void applyAppearance(Appearance appearance);
// The look applied last ("Automatique" before any).
Appearance currentAppearance();

// The look recorded in the settings file, applied: one call at start.
void applySavedAppearance(const SettingsPlace &place = settingsPlace());

// "Apparence" in `menu`: "Automatique", "Claire" and "Sombre", one of them
// checked; a choice is applied at once and recorded in the settings file
// (a failure to record it is said in a warning over `window`).
QMenu *installAppearanceMenu(QMenu *menu, QWidget *window, const SettingsPlace &place = settingsPlace());

} // namespace velmora
