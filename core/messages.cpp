/*
 * Keeps the current text of each message beside a fixed table of defaults. The enum, the count and
 * the table all expand the same messages.def, so a Msg value serves as index into both arrays.
 */
#include "messages.h"

#include <array>

namespace velmora {
namespace {

const std::array<MessageDef, kMessageCount> kTable = {{
#define VELMORA_MESSAGE(id, text) {#id, text},
#include "messages.def"
#undef VELMORA_MESSAGE
}};

std::array<std::string, kMessageCount> &current()
{
    static std::array<std::string, kMessageCount> texts = [] {
        std::array<std::string, kMessageCount> t;
        for (std::size_t i = 0; i < kMessageCount; ++i)
            t[i] = kTable[i].defaultText;
        return t;
    }();
    return texts;
}

}  // namespace

const MessageDef &messageDef(std::size_t index) { return kTable.at(index); }

// Returns a reference to the stored text, so a later setCurrentText or resetMessages shows through
// it.
const std::string &tr(Msg m) { return current()[static_cast<std::size_t>(m)]; }

const std::string &currentText(std::size_t index) { return current().at(index); }

void setCurrentText(std::size_t index, std::string text) { current().at(index) = std::move(text); }

void resetMessages()
{
    for (std::size_t i = 0; i < kMessageCount; ++i)
        current()[i] = kTable[i].defaultText;
}

std::string fill(const std::string &tmpl, const std::vector<std::string> &args)
{
    std::string out;
    out.reserve(tmpl.size() + 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
        // Inserted arguments are not scanned again, so a player's name containing "%s" stays
        // intact and uses up no argument.
        if (tmpl[i] == '%' && i + 1 < tmpl.size() && tmpl[i + 1] == 's' && next < args.size()) {
            out += args[next++];
            ++i;
        } else {
            out += tmpl[i];
        }
    }
    return out;
}

}  // namespace velmora
