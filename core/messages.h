#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The message catalogue: the user-interface texts a translation replaces.
// Standard C++ only, so the scoring core can use it without the GUI toolkit.
namespace velmora {

enum class Msg : int {
#define VELMORA_MESSAGE(id, text) id,
#include "messages.def"
#undef VELMORA_MESSAGE
};

constexpr std::size_t kMessageCount = 0
#define VELMORA_MESSAGE(id, text) +1
#include "messages.def"
#undef VELMORA_MESSAGE
    ;

struct MessageDef {
    const char *id;           // "rsfermer"
    const char *defaultText;  // French text, UTF-8
};

// The fixed table, in catalogue order.
const MessageDef &messageDef(std::size_t index);
inline const MessageDef &messageDef(Msg m) { return messageDef(static_cast<std::size_t>(m)); }

// Current text of a message: the default, or the translation set at start-up.
const std::string &tr(Msg m);
const std::string &currentText(std::size_t index);
void setCurrentText(std::size_t index, std::string text);
// Puts every message back to its French default text.
void resetMessages();

// Replaces each "%s" of tmpl, left to right, by the next argument; a "%s"
// without an argument left is kept as it stands, surplus arguments are ignored.
std::string fill(const std::string &tmpl, const std::vector<std::string> &args);

}  // namespace velmora
