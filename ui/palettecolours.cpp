/*
 * Keeps colours worked out from a palette in step with it. followPalette() hangs a follower object
 * on the widget, one for each purpose, and runs the given chooser at once; the follower then
 * watches the widget's events and runs the chooser again when the palette around the widget
 * changes. The other functions supply choosers that copy the widget's palette, change a role and
 * set it back. The button and window faces share one purpose, so on the same widget the later call
 * wins.
 */
#include "palettecolours.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace velmora {
namespace {

// Watches one widget for palette changes and runs its choosers again.
class PaletteFollower : public QObject {
public:
    // The widget is the parent, so the follower dies with it and does not call a chooser for a
    // widget that is gone.
    PaletteFollower(QWidget *widget, std::function<void()> choose) : QObject(widget), choose_(std::move(choose))
    {
        widget->installEventFilter(this);
    }
    void replace(std::function<void()> choose) { choose_ = std::move(choose); }
    void run()
    {
        // Setting a palette is itself a palette change.
        if (running_)
            return;
        running_ = true;
        choose_();
        running_ = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a change that comes from around the widget: a colour set on
        // the widget itself, by its chooser or anyone else, stays.
        if (watched == parent() && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
            const qint64 key = surroundings();
            if (key != seen_) {
                // Noted before the run: the chooser's setPalette() brings another PaletteChange
                // here, which then finds the same key and stops.
                seen_ = key;
                run();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The palette the widget inherits: its parent's, or the program's.
    qint64 surroundings() const
    {
        const auto *widget = static_cast<const QWidget *>(parent());
        return widget->parentWidget() ? widget->parentWidget()->palette().cacheKey()
                                      : QGuiApplication::palette().cacheKey();
    }

    std::function<void()> choose_;
    bool running_ = false;
    qint64 seen_ = surroundings();
};

} // namespace

void followPalette(QWidget *widget, const char *what, std::function<void()> choose)
{
    const QString name = QStringLiteral("velmora-palette-") + QLatin1String(what);
    // Direct children only, or the follower of a widget nested in this one could be taken for its
    // own.
    auto *follower = widget->findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    auto *known = dynamic_cast<PaletteFollower *>(follower);
    if (!known) {
        known = new PaletteFollower(widget, std::move(choose));
        known->setObjectName(name);
    } else {
        known->replace(std::move(choose));
    }
    known->run();
}

void setReadableText(QLineEdit *field, const QColor &wanted)
{
    followPalette(field, "text", [field, wanted] {
        QPalette p = field->palette();
        // The colours the field would have of itself, its own choice aside.
        const QPalette natural = field->parentWidget() ? field->parentWidget()->palette() : QPalette();
        const QColor base = p.color(QPalette::Active, QPalette::Base);
        const QColor text = wanted.isValid() ? wanted : natural.color(QPalette::Active, QPalette::Text);
        const QColor shade = readableOn(text, base);
        // The inactive shade equals the active one, so the text keeps its colour when the window
        // loses focus; the disabled colour is left as it was.
        p.setColor(QPalette::Active, QPalette::Text, shade);
        p.setColor(QPalette::Inactive, QPalette::Text, shade);
        field->setPalette(p);
    });
}

void useButtonFace(QLineEdit *field)
{
    followPalette(field, "face", [field] {
        QPalette p = field->palette();
        // With no group named, setColor() writes the active, inactive and disabled colours alike.
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        field->setPalette(p);
    });
}

void useWindowFace(QWidget *field)
{
    followPalette(field, "face", [field] {
        QPalette p = field->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        field->setPalette(p);
    });
}

namespace {

void showInShade(QLabel *label, const char *what, const QColor &wanted)
{
    followPalette(label, what, [label, wanted] {
        QPalette p = label->palette();
        // Each run starts again from the wanted colour and the present window colour, not from the
        // shade set by the run before.
        p.setColor(QPalette::WindowText, readableOn(wanted, p.color(QPalette::Window)));
        label->setPalette(p);
    });
}

} // namespace

void showAsLink(QLabel *label)
{
    showInShade(label, "link", QColor(0, 0, 102));
}

void showAsWarning(QLabel *label)
{
    showInShade(label, "warning", QColor(0xb0, 0, 0));
}

} // namespace velmora
