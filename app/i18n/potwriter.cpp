/*
 * Turns the message table into a gettext template, written to a stream the caller supplies.
 * writePot() emits a fixed header and then walks the table by index, passing each text through
 * poQuote() and asking sharesTextWithEarlier() whether the entry needs a context. Nothing is kept
 * between calls.
 */
#include "potwriter.h"

#include "core/messages.h"

#include <cstdio>
#include <string>

namespace velmora::i18n {
namespace {

bool sharesTextWithEarlier(std::size_t index)
{
    // Held as a std::string so that == compares characters, not addresses. The first message with
    // a given text gets false, and later ones get true.
    const std::string text = messageDef(index).defaultText;
    for (std::size_t i = 0; i < index; ++i) {
        if (text == messageDef(i).defaultText)
            return true;
    }
    return false;
}

}  // namespace

std::string poQuote(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\v': out += "\\v"; break;
        default: {
            // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the <
            // 0x20 test; the cast lets them through unescaped.
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f) {
                char octal[5];
                // Always three digits, so a digit that follows in the text is not read as part of
                // the escape: byte 1 before "7" gives "\0017". The buffer holds the backslash,
                // three digits and the NUL.
                std::snprintf(octal, sizeof octal, "\\%03o", u);
                out += octal;
            } else {
                out += c;
            }
        }
        }
    }
    out += '"';
    return out;
}

void writePot(std::ostream &out, const std::string &version)
{
    out << "# Translation template of Velmora's messages.\n"
           "# Generated at build time from the message table; copy it to\n"
           "# velmora.<language>.po, fill in the msgstr lines and keep every \"%s\".\n"
           "#\n"
           "#, fuzzy\n"
           "msgid \"\"\n"
           "msgstr \"\"\n"
        << poQuote("Project-Id-Version: Velmora " + version + "\n") << "\n"
        << "\"Report-Msgid-Bugs-To: \\n\"\n"
           "\"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n\"\n"
           "\"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n\"\n"
           "\"Language-Team: LANGUAGE <LL@li.org>\\n\"\n"
           "\"Language: \\n\"\n"
           "\"MIME-Version: 1.0\\n\"\n"
           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    for (std::size_t i = 0; i < kMessageCount; ++i) {
        const MessageDef &m = messageDef(i);
        const std::string text = m.defaultText;
        // The reference carries the id that findTranslation() looks for first in a finished
        // catalogue.
        out << "\n#: unit6." << m.id << '\n';
        if (text.find("%s") != std::string::npos)
            out << "#, c-format\n";
        // Gettext's tools refuse two entries with one msgid; a context tells
        // apart the messages that share their French text.
        if (sharesTextWithEarlier(i))
            out << "msgctxt " << poQuote(std::string("unit6.") + m.id) << '\n';
        out << "msgid " << poQuote(text) << "\nmsgstr \"\"\n";
    }
}

}  // namespace velmora::i18n
