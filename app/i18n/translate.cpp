/*
 * Replaces the built-in French messages with translations from PO catalogues, chosen by the locale
 * in the environment. TRANSLATE() turns that setting into a language id and a fallback id, looks
 * for a catalogue of each in the current directory, and applies those that can be read. The
 * outcome is shared through setCurrentText(), while problems go to a diagnostics stream and do not
 * stop the program. installQtTranslations() works apart from this, using the same setting to load
 * Qt's own texts.
 */
#include "translate.h"

#include "core/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>
#include <iostream>
#include <string>

namespace velmora::i18n {
namespace {

// Counted the way fill() replaces them: "%s" pairs, left to right.
int placeholderCount(const std::string &text)
{
    int n = 0;
    // The bound also holds for empty text, where size() - 1 would wrap round. "%%s" counts as one,
    // since its last two characters form a pair.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] == 's') {
            ++n;
            ++i;
        }
    }
    return n;
}

// An entry without a "#:" reference is passed over even when its msgid matches.
bool usable(const PoEntry &e) { return !e.references.isEmpty() && !e.msgstr.isEmpty(); }

bool names(const PoEntry &e, const QString &qualifiedId)
{
    // ref is a copy because replace() edits in place: "Unit6:abc" becomes "Unit6.abc", which
    // equals "unit6.abc" when case is ignored.
    for (QString ref : e.references) {
        ref.replace(QLatin1Char(':'), QLatin1Char('.'));
        if (ref.compare(qualifiedId, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void applyFile(const QString &path, std::ostream &diagnostics)
{
    const PoReadResult read = readPoFile(path);
    if (!read.ok) {
        diagnostics << "Cannot read translation catalogue " << path.toStdString() << ": "
                    << read.error.toStdString() << '\n';
        return;
    }
    applyCatalogue(read.catalogue, diagnostics);
}

}  // namespace

LanguageIds languageIds(const QString &setting)
{
    // language[_COUNTRY][.charset][@modifier]
    QString name = setting;
    // A failed search gives -1, which would make truncate() empty the string. "fr_BE.UTF-8@euro"
    // shrinks to "fr_BE.UTF-8" here and to "fr_BE" on the next line.
    name.truncate(name.indexOf(QLatin1Char('@')) < 0 ? name.size() : name.indexOf(QLatin1Char('@')));
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    const QStringList parts = name.split(QLatin1Char('_'));
    const auto letters = [](const QString &s, int min, int max) {
        if (s.size() < min || s.size() > max)
            return false;
        for (const QChar c : s) {
            // isLetter() also accepts accented and non-Latin letters, hence the ASCII test.
            if (c.unicode() > 0x7f || !c.isLetter())
                return false;
        }
        return true;
    };
    // "C" is too short and "POSIX" too long, so both give no ids at all.
    if (parts.size() > 2 || !letters(parts.first(), 2, 3))
        return {};
    const QString language = parts.first().toLower();
    if (parts.size() == 1)
        return {QString(), language};
    // A malformed country costs only the full id: "fr_123" still yields "fr".
    if (!letters(parts.at(1), 2, 2))
        return {QString(), language};
    return {language + QLatin1Char('_') + parts.at(1).toUpper(), language};
}

QString messagesSetting()
{
    // The first non-empty variable wins; one set to an empty string counts as unset.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString catalogueFileName(const QString &id) { return QStringLiteral("velmora.%1.po").arg(id); }

// The result points into catalogue.entries, so it is valid only while the catalogue lives
// unchanged. The search by reference covers all entries before msgid is tried, because messages
// sharing a French text can be told apart only by id.
const PoEntry *findTranslation(const PoCatalogue &catalogue, std::size_t index)
{
    const MessageDef &m = messageDef(index);
    const QString qualifiedId = QStringLiteral("unit6.") + QLatin1String(m.id);
    for (const PoEntry &e : catalogue.entries) {
        if (usable(e) && names(e, qualifiedId))
            return &e;
    }
    const QString source = QString::fromUtf8(m.defaultText);
    for (const PoEntry &e : catalogue.entries) {
        if (usable(e) && e.msgid == source)
            return &e;
    }
    return nullptr;
}

void applyCatalogue(const PoCatalogue &catalogue, std::ostream &diagnostics)
{
    try {
        for (std::size_t i = 0; i < kMessageCount; ++i) {
            const MessageDef &m = messageDef(i);
            std::string text = m.defaultText;
            if (const PoEntry *e = findTranslation(catalogue, i)) {
                std::string translated = e->msgstr.toStdString();
                const int want = placeholderCount(text);
                const int got = placeholderCount(translated);
                if (got == want) {
                    text = std::move(translated);
                } else {
                    // The number would go missing or a bare "%s" would show.
                    diagnostics << "Exception while translating Unit6\n"
                                << m.id << ": the translation has " << got
                                << " \"%s\" where the French text has " << want
                                << "; the French text is kept\n";
                }
            }
            setCurrentText(i, std::move(text));
        }
    } catch (const std::exception &failure) {
        // An exception ends the loop, and messages set in earlier rounds are not rolled back.
        diagnostics << "Exception while translating Unit6\n" << failure.what() << '\n';
    }
}

void translateFrom(const QString &dir, const QString &language, const QString &fallback,
                   std::ostream &diagnostics)
{
    const QDir where(dir);
    for (const QString &id : {fallback, language}) {
        if (id.isEmpty())
            continue;
        const QString path = where.filePath(catalogueFileName(id));
        // A catalogue that does not exist is skipped silently; one that exists but cannot be read
        // is reported.
        if (QFileInfo::exists(path))
            applyFile(path, diagnostics);
    }
}

QTranslator *installQtTranslations(QCoreApplication &app)
{
    const LanguageIds ids = languageIds(messagesSetting());
    const QString id = ids.language.isEmpty() ? ids.fallback : ids.language;
    if (id.isEmpty())
        return nullptr;
    // "qtbase_fr_BE" falls back to "qtbase_fr" by itself.
    auto *translator = new QTranslator(&app);
    // Installation is tried only after a successful load. On failure the translator is deleted at
    // once instead of staying with its parent app.
    if (!translator->load(QStringLiteral("qtbase_") + id, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace velmora::i18n

void TRANSLATE()
{
    const velmora::i18n::LanguageIds ids = velmora::i18n::languageIds(velmora::i18n::messagesSetting());
    velmora::i18n::translateFrom(QStringLiteral("."), ids.language, ids.fallback, std::cerr);
}
