/*
 * Builds a small fixed-size, non-modal dialog that shows a description of the program and its
 * licence text. The constructor places a text area and an OK button by hand, fills them in, and
 * names them for screen readers last. MenuItem12Click puts the dialog on screen and Button1Click
 * only hides it, so one object, with its text already loaded, can serve repeated openings.
 */
#include "aboutbox.h"

#include "accessiblenames.h"
#include "palettecolours.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Adjacent literals join into one string, so a line breaks only where a newline is written and the
// long paragraphs are left to wrap. The accented letters are why the constructor decodes it as
// UTF-8.
const char *const kAboutText =
    "Velmora 2 : le décompte des points au tarot, de 3 à 7 joueurs.\n"
    "\n"
    "Licence MIT\n"
    "\n"
    "Copyright (c) les auteurs de Velmora\n"
    "\n"
    "Permission is hereby granted, free of charge, to any person obtaining a copy "
    "of this software and associated documentation files (the \"Software\"), to deal "
    "in the Software without restriction, including without limitation the rights "
    "to use, copy, modify, merge, publish, distribute, sublicense, and/or sell "
    "copies of the Software, and to permit persons to whom the Software is "
    "furnished to do so, subject to the following conditions:\n"
    "\n"
    "The above copyright notice and this permission notice shall be included in all "
    "copies or substantial portions of the Software.\n"
    "\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR "
    "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, "
    "FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE "
    "AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER "
    "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, "
    "OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE "
    "SOFTWARE.\n";

}  // namespace

TForm2::TForm2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("A propos de Velmora"));
    setModal(false);
    setFixedSize(320, 240);
    move(531, 224);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 16, 304, 176);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setPlainText(QString::fromUtf8(kAboutText));
    velmora::useWindowFace(Memo1);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(120, 200, 75, 25);
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Button1->setFocus();
    // Must follow the creation of the controls: the naming code reads memo(), which is null until
    // Memo1 is set.
    velmora::nameControls(*this);
}

void TForm2::MenuItem12Click()
{
    // On a box that is already visible show() changes nothing; the next two calls lift it above
    // other windows and ask for the keyboard focus.
    show();
    raise();
    activateWindow();
}

void TForm2::Button1Click() { hide(); }
