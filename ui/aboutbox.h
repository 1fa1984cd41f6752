#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The about box: what Velmora is and its licence. Shown without blocking the
// main window; closing it only hides it.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    // "A propos de...": shows the box, or brings it forward when it is open.
    void MenuItem12Click();

    QPlainTextEdit *memo() const { return Memo1; }
    QPushButton *okButton() const { return Button1; }

private:
    void Button1Click();

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
};
