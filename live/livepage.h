#pragma once

#include <QByteArray>

namespace velmora::live {

// The live table's page: one HTML file from the program's resources with
// its style and script inline, marked with `nonce` (the only ones the page's
// policy lets run), and its captions from the message catalogue as a JSON
// block the script reads. No data of the game is written into the page: the
// script fills it from the state.
QByteArray livePage(const QByteArray &nonce);

// The captions the page shows, as a JSON object.
QByteArray pageCaptions();

} // namespace velmora::live
