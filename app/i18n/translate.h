#pragma once

#include "poreader.h"

#include <QString>

#include <cstddef>
#include <ostream>

class QCoreApplication;
class QTranslator;

// Applies the translation catalogue of the user's language to the messages,
// once, at start-up, before any window exists.
void TRANSLATE();

namespace velmora::i18n {

struct LanguageIds {
    QString language;  // language and country, "fr_FR"; empty when unknown
    QString fallback;  // language alone, "fr"; empty when unknown
};

// The identifiers of a regional setting as the user wrote it ("fr_BE.UTF-8",
// "fr", "C"): the country only when the setting names one, so "fr" gives
// the language alone. Both empty for "C", "POSIX" or anything unreadable.
LanguageIds languageIds(const QString &setting);

// The regional setting that rules the language of messages: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty.
QString messagesSetting();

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

// Installs Qt's own translation of its dialogs and standard buttons
// ("qtbase_<language>" from Qt's translations folder) for the user's
// language, so that a question box says "Oui"/"Non" on a French desktop. The
// translator belongs to the application; null when there is none to load
// (English, "C", or Qt carries no translation for that language).
QTranslator *installQtTranslations(QCoreApplication &app);

}  // namespace velmora::i18n
