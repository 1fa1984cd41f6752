#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

// A caption of a window and the letters its mnemonic should rather take.
struct Caption {
    QString text;
    QString wanted;
};

// The captions of one window marked with their mnemonics (Alt + an
// underlined letter): "&" goes before one letter or digit of each, its words
// unchanged, so that any translation of a caption still gets one. No two
// captions share a letter; the wanted letters are taken where that leaves a
// letter for every caption, else other letters of the caption. A caption
// left without a free letter gets no mnemonic rather than a shared one. "&"
// already in a caption is doubled so that it shows as written.
QStringList withMnemonics(const std::vector<Caption> &captions);

// One caption alone in its window.
inline QString withMnemonic(const QString &text, const QString &wanted = QString())
{
    return withMnemonics({{text, wanted}}).first();
}

}  // namespace velmora
