#pragma once

#include <QString>

class QPrintPreviewDialog;
class TForm1;
class TForm2;
class TFormGraph;
class TFormSaison;
class TFormStat;
class TPostIt;
class Tformcalc;

// What a screen reader says for the controls of Velmora's windows: a name
// for every control that takes the focus, and a description where the name
// alone would leave the player guessing (a "0" that counts the players
// sitting out, a "preneur" that says whose oudlers are counted). The texts
// come from the message catalogue, so they are spoken in the player's
// language. Each window calls its function once its controls are built.
namespace velmora {

// The seats' fields, the dead selector, the deals counter, the grid and the
// card-points memo. The totals follow the names typed, loaded or reset.
void nameControls(TForm1 &window);
void nameControls(Tformcalc &dialog);
void nameControls(TFormStat &window);
void nameControls(TFormGraph &window);
void nameControls(TFormSaison &window);
void nameControls(TForm2 &box);
void nameControls(TPostIt &note);
// Qt's own preview: its page number, zoom and page area.
void nameControls(QPrintPreviewDialog &preview);

// The spoken name of seat `seat`'s total: "Total de Claire", "Total d'Anne",
// or "Total du joueur 3" while the seat bears no name.
QString totalName(int seat, const QString &name);

} // namespace velmora
