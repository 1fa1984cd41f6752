#pragma once

#include <QToolButton>

// A toggle of an exclusive group (the dead selector, the score entry
// dialog's choices): a pressed one stands out clearly from the others, in
// light blue with a dark blue border; the one with the focus wears a dashed
// orange border. It draws itself: a style sheet per button would parse and
// polish a style of its own for each of the dozens of toggles built at start.
class ToggleButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToggleButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
