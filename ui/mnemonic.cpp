#include "mnemonic.h"

#include <functional>
#include <map>

namespace velmora {
namespace {

bool usable(QChar c) { return c.isLetterOrNumber(); }

// The letters a caption may take, the wanted ones first, in lower case.
QString candidates(const Caption &caption)
{
    QString out;
    const auto add = [&out, &caption](QChar c) {
        c = c.toLower();
        if (usable(c) && !out.contains(c) && caption.text.contains(c, Qt::CaseInsensitive))
            out += c;
    };
    for (const QChar c : caption.wanted)
        add(c);
    for (const QChar c : caption.text)
        add(c);
    return out;
}

QString marked(const QString &text, QChar letter)
{
    const qsizetype at = letter.isNull() ? -1 : text.indexOf(letter, 0, Qt::CaseInsensitive);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == at)
            out += QLatin1Char('&');
        out += text.at(i);
        if (text.at(i) == QLatin1Char('&'))
            out += QLatin1Char('&');
    }
    return out;
}

}  // namespace

QStringList withMnemonics(const std::vector<Caption> &captions)
{
    // A matching of captions to letters: each caption takes its first free
    // letter, and only when none is left takes one from an earlier caption
    // that can move to another letter of its own.
    std::vector<QString> options;
    for (const Caption &c : captions)
        options.push_back(candidates(c));
    std::map<char16_t, std::size_t> holder;
    std::function<bool(std::size_t, QString &)> place = [&](std::size_t i, QString &visited) {
        for (const QChar c : options[i]) {
            if (!visited.contains(c) && holder.find(c.unicode()) == holder.end()) {
                holder[c.unicode()] = i;
                return true;
            }
        }
        for (const QChar c : options[i]) {
            if (visited.contains(c))
                continue;
            visited += c;
            if (place(holder.at(c.unicode()), visited)) {
                holder[c.unicode()] = i;
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < captions.size(); ++i) {
        QString visited;
        place(i, visited);
    }

    std::vector<QChar> letter(captions.size());
    for (const auto &[c, i] : holder)
        letter[i] = QChar(c);
    QStringList out;
    for (std::size_t i = 0; i < captions.size(); ++i)
        out << marked(captions[i].text, letter[i]);
    return out;
}

}  // namespace velmora
