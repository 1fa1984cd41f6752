#include "translate.h"

#include "core/messages.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <iostream>
#include <string>

namespace velmora::i18n {
namespace {

// Counted the way fill() replaces them: "%s" pairs, left to right.
int placeholderCount(const std::string &text)
{
    int n = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] == 's') {
            ++n;
            ++i;
        }
    }
    return n;
}

bool usable(const PoEntry &e) { return !e.references.isEmpty() && !e.msgstr.isEmpty(); }

bool names(const PoEntry &e, const QString &qualifiedId)
{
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

LanguageIds languageIds(const QLocale &locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {};
    const QString name = locale.name();
    const int cut = name.indexOf(QLatin1Char('_'));
    if (cut <= 0)
        return {QString(), name};
    return {name, name.left(cut)};
}

QString catalogueFileName(const QString &id) { return QStringLiteral("velmora.%1.po").arg(id); }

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
        if (QFileInfo::exists(path))
            applyFile(path, diagnostics);
    }
}

}  // namespace velmora::i18n

void TRANSLATE()
{
    const velmora::i18n::LanguageIds ids = velmora::i18n::languageIds(QLocale::system());
    velmora::i18n::translateFrom(QStringLiteral("."), ids.language, ids.fallback, std::cerr);
}
