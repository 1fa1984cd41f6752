#pragma once

#include <QColor>
#include <QToolButton>

// A toggle of an exclusive group (the dead selector, the score entry
// dialog's choices): a pressed one stands out clearly from the others, in
// the palette's highlight mixed into the button's face with a border of the
// highlight; the one with the focus wears a dashed orange border. It draws
// itself: a style sheet per button would parse and polish a style of its
// own for each of the dozens of toggles built at start.
class ToggleButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToggleButton(QWidget *parent = nullptr);

    // The colours the toggle is drawn in, in its present state, worked out
    // from its palette: the caption reads on the face at 4.5 to 1 or better
    // and the borders at 3 to 1 on the window around it, light or dark.
    struct Look {
        QColor top, bottom;  // the face, a gradient from top to bottom
        QColor border;
        QColor text;
    };
    Look look() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
