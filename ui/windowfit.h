#pragma once

class QWidget;
class TForm1;

namespace velmora {

// A window no larger than the screen it opens on, frame and title bar
// included, and placed wholly on it.
void keepOnScreen(QWidget &window);

// Captions of `window`'s labels and buttons, laid out for a narrower face
// than the one installed (DejaVu Sans stands in for Arial on many Linux
// desktops), drawn a pixel or two smaller where that is what it takes for
// them to show whole, down to four fifths of their size.
void fitCaptions(QWidget &window);

// The main window's left column in a client area `clientHeight` high. Its
// design needs 501 pixels; on a shorter screen (a laptop at 200 %) the
// buttons "fermer" and "Aide" move up with the window's bottom edge so
// that they always show: the web site's link goes first (the menu "?"
// offers it too), then the card-points memo.
void fitLeftColumn(TForm1 &window, int clientHeight);

} // namespace velmora
