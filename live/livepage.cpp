/*
 * Builds the live table's HTML page by filling two markers in a template held in the program's
 * resources: the nonce and the JSON captions. The template is read once and shared by later calls,
 * while the captions are built anew for each page.
 */
#include "livepage.h"

#include "livestate.h"

#include "core/messages.h"

#include <QFile>

#include <initializer_list>
#include <string_view>
#include <utility>

namespace velmora::live {
namespace {

const QByteArray &pageTemplate()
{
    // A failed read is kept too: the page then stays empty for the rest of the run.
    static const QByteArray page = [] {
        QFile file(QStringLiteral(":/velmora/live/tableau.html"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return page;
}

void appendMember(QByteArray &out, const char *key, Msg m)
{
    // The object starts as "{" alone, so a size above 1 means that a member is already there and a
    // comma is due.
    if (out.size() > 1)
        out.append(',');
    appendJsonString(out, std::string_view(key));
    out.append(':');
    appendJsonString(out, std::string_view(tr(m)));
}

} // namespace

QByteArray pageCaptions()
{
    QByteArray out = "{";
    const std::initializer_list<std::pair<const char *, Msg>> captions = {
        {"titre", Msg::rsdirecttitre},
        {"joueur", Msg::rsjoueur},
        {"total", Msg::rstotal},
        {"donneur", Msg::rscoldonneur},
        {"morts", Msg::rsmorts},
        {"personne", Msg::rsdirectpersonne},
        {"donne", Msg::rsdonne},
        {"preneur", Msg::rscolpreneur},
        {"contrat", Msg::rscolcontrat},
        {"annulee", Msg::rsfeuilleannulee},
        {"graphique", Msg::rsfeuillegraphique},
        {"connexion", Msg::rsdirectconnexion},
        {"horsligne", Msg::rsdirecthorsligne},
        {"attente", Msg::rsdirectattente},
        {"contrat1", Msg::rsfeuilleprise},
        {"contrat2", Msg::rsfeuillegarde},
        {"contrat4", Msg::rsfeuillegardesans},
        {"contrat6", Msg::rsfeuillegardecontre},
    };
    for (const auto &[key, m] : captions)
        appendMember(out, key, m);
    out.append('}');
    return out;
}

QByteArray livePage(const QByteArray &nonce)
{
    // A copy: the replacements detach it and leave the shared template with its markers.
    QByteArray page = pageTemplate();
    // The nonce goes in before the captions, so a caption that happened to contain this marker
    // would be left as it is.
    page.replace("{{nonce}}", nonce);
    // The captions are JSON with "<" escaped: they cannot end the block.
    page.replace("{{textes}}", pageCaptions());
    return page;
}

} // namespace velmora::live
