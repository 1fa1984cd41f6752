#pragma once

#include "poreader.h"

#include <QLocale>
#include <QString>

#include <cstddef>
#include <ostream>

// Applies the translation catalogue of the user's language to the messages,
// once, at start-up, before any window exists.
void TRANSLATE();

namespace velmora::i18n {

struct LanguageIds {
    QString language;  // language and country, "fr_FR"; empty when unknown
    QString fallback;  // language alone, "fr"; empty when unknown
};

// The identifiers of a locale; both empty for the "C" locale.
LanguageIds languageIds(const QLocale &locale);

// "velmora.<id>.po"
QString catalogueFileName(const QString &id);

// The entry that translates message index: the first usable entry naming the
// message in a reference ("unit6.<id>", any letter case, ':' for '.'), else
// the first usable entry whose msgid is the French text. An entry is usable
// when it has a reference and a non-empty translation. Null when none.
const PoEntry *findTranslation(const PoCatalogue &catalogue, std::size_t index);

// Sets every message from the catalogue, in catalogue order; a message it
// does not translate gets its French text back. A translation whose "%s"
// count differs from the French text's is refused: the message keeps its
// French text and the refusal goes to diagnostics.
void applyCatalogue(const PoCatalogue &catalogue, std::ostream &diagnostics);

// Looks in dir for the fallback language's catalogue, then the language's,
// and applies each one present; the last one applied decides every message.
// A catalogue that cannot be read leaves the texts alone and costs one line
// on diagnostics.
void translateFrom(const QString &dir, const QString &language, const QString &fallback,
                   std::ostream &diagnostics);

}  // namespace velmora::i18n
