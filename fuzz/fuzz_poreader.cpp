// Feeds arbitrary bytes to the PO reader and applies whatever it accepts to
// the messages, as TRANSLATE would at start-up.
#include "core/messages.h"
#include "i18n/poreader.h"
#include "i18n/translate.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const velmora::i18n::PoReadResult read = velmora::i18n::readPo(bytes);
    if (!read.ok) {
        if (read.error.isEmpty())
            __builtin_trap();  // a refusal must say why
        return 0;
    }
    std::ostringstream diagnostics;
    velmora::i18n::applyCatalogue(read.catalogue, diagnostics);
    velmora::resetMessages();
    return 0;
}
