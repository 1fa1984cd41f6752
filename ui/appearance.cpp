/*
 * Switches the whole program between the desktop's own look and a light or dark palette on the
 * Fusion style. Every change goes through applyAppearance, which has useFusion or useDesktop set
 * style and palette, then notes the choice in one State shared by the process; the menu reads its
 * check marks from there. The saved choice is applied through the same path as a menu click, and a
 * click is written to the settings only after it has been applied. The automatic look also
 * compares the desktop's palette with what the portal asks for and replaces it when the two
 * disagree.
 */
#include "appearance.h"

#include "dialogseam.h"
#include "standardicon.h"
#include "storage/messagetext.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#ifdef VELMORA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#endif

namespace velmora {
namespace {

// What the program shows now: the style it started with stays until a
// look of its own is asked for.
struct State {
    Appearance appearance = Appearance::Auto;
    // Tells which style is installed, not which look was chosen: it can be true under Auto, when
    // the portal's wish had to be met with a palette of our own.
    bool fusion = false;
};
State &state()
{
    static State s;
    return s;
}

void useFusion(const QPalette &palette)
{
    // Going from light to dark keeps the style, so only the palette changes then. QApplication
    // takes ownership of the new style and restyles every widget, which is worth doing only on a
    // real switch.
    if (!state().fusion) {
        QApplication::setStyle(new DeferredIconStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        state().fusion = true;
    }
    QApplication::setPalette(palette);
}

void useDesktop()
{
    if (state().fusion) {
        QApplication::setStyle(new DeferredIconStyle);
        state().fusion = false;
    }
    // An empty palette is the desktop's own.
    QApplication::setPalette(QPalette());
}

bool looksDark(const QPalette &palette)
{
    // Text lighter than its window means a dark look. With darkPalette the window's lightness is
    // (56 + 50) / 2 = 53 against 232 for the text, so true; with lightPalette it is 239 against 0,
    // so false.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace

QPalette lightPalette()
{
    // The constructor derives a full palette from the button and window colours; the calls below
    // then replace the roles one by one.
    QPalette p(QColor(239, 239, 239), QColor(239, 239, 239));
    // Without a colour group, setColor writes the active, inactive and disabled groups alike.
    const auto set = [&p](QPalette::ColorRole role, const QColor &c) { p.setColor(role, c); };
    set(QPalette::WindowText, Qt::black);
    set(QPalette::Base, Qt::white);
    set(QPalette::AlternateBase, QColor(247, 247, 247));
    set(QPalette::Text, Qt::black);
    set(QPalette::Button, QColor(239, 239, 239));
    set(QPalette::ButtonText, Qt::black);
    set(QPalette::BrightText, Qt::white);
    set(QPalette::Light, Qt::white);
    set(QPalette::Midlight, QColor(227, 227, 227));
    set(QPalette::Mid, QColor(160, 160, 160));
    set(QPalette::Dark, QColor(160, 160, 160));
    set(QPalette::Shadow, QColor(105, 105, 105));
    set(QPalette::Highlight, QColor(48, 140, 198));
    set(QPalette::HighlightedText, Qt::white);
    set(QPalette::Link, QColor(0, 0, 170));
    set(QPalette::LinkVisited, QColor(110, 0, 140));
    set(QPalette::ToolTipBase, QColor(255, 255, 220));
    set(QPalette::ToolTipText, Qt::black);
    set(QPalette::PlaceholderText, QColor(110, 110, 110));
    // The disabled colours must come after the general ones, which would otherwise overwrite them.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(150, 150, 150));
    // A disabled field takes the window's own grey, so it no longer stands out as a place to type.
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(239, 239, 239));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    return p;
}

QPalette darkPalette()
{
    // Every colour from one grey, as a dark desktop builds its own.
    const QColor window(50, 52, 56);
    QPalette p(window, window);
    const auto set = [&p](QPalette::ColorRole role, const QColor &c) { p.setColor(role, c); };
    const QColor text(232, 232, 232);
    set(QPalette::WindowText, text);
    set(QPalette::Base, QColor(34, 36, 39));
    set(QPalette::AlternateBase, QColor(44, 46, 50));
    set(QPalette::Text, text);
    set(QPalette::Button, QColor(62, 65, 70));
    set(QPalette::ButtonText, text);
    set(QPalette::BrightText, QColor(255, 120, 120));
    set(QPalette::Light, QColor(86, 89, 95));
    set(QPalette::Midlight, QColor(72, 75, 80));
    set(QPalette::Mid, QColor(120, 123, 128));
    set(QPalette::Dark, QColor(30, 31, 34));
    set(QPalette::Shadow, QColor(12, 12, 13));
    set(QPalette::Highlight, QColor(42, 110, 170));
    set(QPalette::HighlightedText, Qt::white);
    set(QPalette::Link, QColor(120, 175, 255));
    set(QPalette::LinkVisited, QColor(200, 150, 255));
    set(QPalette::ToolTipBase, QColor(62, 65, 70));
    set(QPalette::ToolTipText, text);
    set(QPalette::PlaceholderText, QColor(150, 150, 150));
    // As in lightPalette, these exceptions hold only because they follow the calls that fill all
    // groups.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    // Disabled fields and buttons sink into the window's colour.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Button, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    return p;
}

std::optional<bool> portalPrefersDark()
{
#ifdef VELMORA_HAVE_DBUS
    // Only a session bus already there: asking for one that is not would
    // start one.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        !QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus")))
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    // A portal not running is not started for this: the answer would come
    // too late for the first window.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return std::nullopt;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/portal/desktop"),
                                       QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // The call holds up the interface for 300 ms at most; a timeout comes back as an error
    // message, which the next test turns into "no preference".
    const QDBusMessage reply = bus.call(call, QDBus::Block, 300);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The value comes wrapped in one variant, or two from older portals.
    QVariant value = reply.arguments().constFirst();
    // Each turn removes one wrapper: a 1 wrapped twice takes two turns. The limit of three keeps
    // an oddly nested answer from being followed further, and what is left then fails the
    // conversion below.
    for (int i = 0; i < 3 && value.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        value = qvariant_cast<QDBusVariant>(value).variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // 1 asks for dark, 2 for light; 0 states no preference.
    if (!ok || (scheme != 1 && scheme != 2))
        return std::nullopt;
    return scheme == 1;
#else
    return std::nullopt;
#endif
}

void applyAppearance(Appearance appearance)
{
    switch (appearance) {
    case Appearance::Light:
        useFusion(lightPalette());
        break;
    case Appearance::Dark:
        useFusion(darkPalette());
        break;
    case Appearance::Auto: {
        // Three steps in a fixed order: ask the portal, go back to the desktop's look, then judge
        // the palette. Coming from Dark on a light desktop whose portal answers 2, useDesktop
        // first restores the light palette, so it agrees and nothing more is set; judged earlier,
        // the old dark palette would be compared instead. With no answer from the portal, the
        // desktop's look stands.
        const std::optional<bool> dark = portalPrefersDark();
        // The desktop's own look at start costs nothing: nothing to set.
        if (state().fusion || state().appearance != Appearance::Auto)
            useDesktop();
        // A desktop whose palette does not follow its own portal.
        if (dark && *dark != looksDark(QApplication::palette()))
            useFusion(*dark ? darkPalette() : lightPalette());
        break;
    }
    }
    // Stored last, since the Auto case above still needs the previous choice.
    state().appearance = appearance;
}

Appearance currentAppearance()
{
    return state().appearance;
}

void applySavedAppearance(const SettingsPlace &place)
{
    applyAppearance(readAppearance(place));
}

QMenu *installAppearanceMenu(QMenu *menu, QWidget *window, const SettingsPlace &place)
{
    QMenu *sub = menu->addMenu(msg(Msg::rsapparence));
    sub->setObjectName(QStringLiteral("MenuApparence"));
    // The submenu owns the group, so the pointer captured for aboutToShow below lives as long as
    // the connection does.
    auto *group = new QActionGroup(sub);
    group->setExclusive(true);
    const std::pair<Appearance, Msg> choices[] = {{Appearance::Auto, Msg::rsapparenceauto},
                                                  {Appearance::Light, Msg::rsapparenceclaire},
                                                  {Appearance::Dark, Msg::rsapparencesombre}};
    for (const auto &[appearance, caption] : choices) {
        QAction *action = sub->addAction(msg(caption));
        action->setCheckable(true);
        // The choice travels in the action as an int, which the check marks are later compared
        // with.
        action->setData(static_cast<int>(appearance));
        group->addAction(action);
        // Only a user's click emits triggered; setChecked does not, so refreshing the marks never
        // applies or saves a look again. The window as context ends the connection when it is
        // destroyed, and the place is captured by copy because this function has returned by then.
        QObject::connect(action, &QAction::triggered, window, [window, appearance = appearance, place] {
            // Applied before it is written: if the writing fails, the look still holds for this
            // run and the warning tells that it was not recorded.
            applyAppearance(appearance);
            if (const auto error = writeAppearance(appearance, place))
                dialogs().tell(window, DialogSeam::Icon::Warning, window->windowTitle(),
                               msg(Msg::rsapparencenonenregistree) + QLatin1Char('\n') + error->message);
        });
    }
    // The menu shows the look in use each time it opens.
    QObject::connect(sub, &QMenu::aboutToShow, sub, [group] {
        for (QAction *action : group->actions())
            action->setChecked(action->data().toInt() == static_cast<int>(currentAppearance()));
    });
    // Sets the marks once now, so that they are right even before the first opening.
    for (QAction *action : group->actions())
        action->setChecked(action->data().toInt() == static_cast<int>(currentAppearance()));
    return sub;
}

} // namespace velmora
