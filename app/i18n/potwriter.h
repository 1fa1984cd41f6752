#pragma once

#include <ostream>
#include <string>

// Writing of the translation template velmora.pot from the message table.
// Standard C++ only: the build runs it through a small generator program.
namespace velmora::i18n {

// text as a quoted PO string, with the escapes a PO reader expects.
std::string poQuote(const std::string &text);

// The whole template: a header, then one entry per message in catalogue
// order, each named "unit6.<id>" with its French text and an empty msgstr.
void writePot(std::ostream &out, const std::string &version);

}  // namespace velmora::i18n
