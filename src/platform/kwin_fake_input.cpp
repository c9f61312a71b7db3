#include "platform/kwin_fake_input.h"

#include "platform/wayland_keymap.h"
#include "platform/wayland_seat.h"

#include "fake-input-client-protocol.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Long enough for a busy compositor at start.
constexpr auto KEYMAP_TIMEOUT = std::chrono::milliseconds(2000);

uint32_t button_code(MouseButton button) {
    return button == MouseButton::Left     ? BTN_LEFT
           : button == MouseButton::Middle ? BTN_MIDDLE
                                           : BTN_RIGHT;
}

// KWin's layout index, from org.kde.keyboard. The seat tells the group only to a client with the
// keyboard focus, which this facility never has, so a user who switched from us to br would
// get us keys: "/" arrived as ";" and ç was refused.
class LayoutWatch : public QObject {
    Q_OBJECT
public:
    std::function<void(uint)> changed;
public slots:
    void layout_changed(uint index) {
        if (changed)
            changed(index);
    }
};

const QString LAYOUTS_SERVICE = QStringLiteral("org.kde.keyboard");
const QString LAYOUTS_PATH = QStringLiteral("/Layouts");
const QString LAYOUTS_INTERFACE = QStringLiteral("org.kde.KeyboardLayouts");
// Short: KWin answers at once, and without it the seat's group holds.
constexpr int LAYOUT_TIMEOUT_MS = 500;

}  // namespace

struct KwinFakeInput::Impl {
    ~Impl() {
        if (!wl.display)
            return;
        if (usable()) {
            while (!held.empty()) {
                release(held.back());
                held.pop_back();
            }
            wl.flush();
        }
        if (fake)
            wl_proxy_destroy(reinterpret_cast<wl_proxy *>(fake));
    }

    // Follows KWin's current layout from now on.
    void watch_layouts() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        layouts = std::make_unique<LayoutWatch>();
        layouts->changed = [this](uint index) { keymap.set_group(index); };
        bus.connect(LAYOUTS_SERVICE, LAYOUTS_PATH, LAYOUTS_INTERFACE,
                    QStringLiteral("layoutChanged"), layouts.get(), SLOT(layout_changed(uint)));
        const QDBusMessage reply =
            bus.call(QDBusMessage::createMethodCall(LAYOUTS_SERVICE, LAYOUTS_PATH,
                                                    LAYOUTS_INTERFACE, QStringLiteral("getLayout")),
                     QDBus::Block, LAYOUT_TIMEOUT_MS);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            keymap.set_group(reply.arguments().constFirst().toUInt());
    }

    bool usable() const { return fake && wl.ok(); }

    bool finish() { return wl.flush(); }

    // Reads what the compositor sent (a new layout) without waiting.
    void pump() { wl.read_events(); }

    void send_key(uint32_t keycode, bool pressed) {
        // The protocol carries evdev codes, eight below XKB's.
        org_kde_kwin_fake_input_keyboard_key(
            fake, keycode - 8,
            pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    }

    // The layout's modifier keys a level needs, then the key: down in that order, up in the
    // other.
    using Stroke = std::vector<uint32_t>;
    void press(const Stroke &stroke) {
        for (const uint32_t keycode : stroke)
            send_key(keycode, true);
    }
    void release(const Stroke &stroke) {
        for (auto keycode = stroke.rbegin(); keycode != stroke.rend(); ++keycode)
            send_key(*keycode, false);
    }

    struct Held {
        Key key;
        Stroke stroke;
    };
    // The strokes that enter c in turn: its key, or a dead key and the bare letter.
    std::vector<Stroke> strokes_for(char32_t c) const {
        std::vector<Stroke> strokes;
        for (const uint32_t keysym :
             keysyms_entering(c, [this](uint32_t k) { return !keymap.presses_for(k).empty(); }))
            strokes.push_back(keymap.presses_for(keysym));
        return strokes;
    }
    void tap(const Stroke &stroke) {
        press(stroke);
        release(stroke);
    }
    ComposePacing pacing;
    void release(const Held &key) { release(key.stroke); }

    // First, so that it goes last: the objects below are destroyed on its connection.
    WaylandSeat wl;
    org_kde_kwin_fake_input *fake = nullptr;
    std::unique_ptr<LayoutWatch> layouts;
    WaylandKeymap keymap;
    bool user_layout = false;
    std::vector<Held> held;
};

std::unique_ptr<KwinFakeInput> KwinFakeInput::connect() {
    auto d = std::make_unique<Impl>();
    const bool connected = d->wl.connect([impl = d.get()](wl_registry *registry, uint32_t name,
                                                          const char *interface, uint32_t version) {
        // Keys came with the fourth version.
        if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
            impl->fake = static_cast<org_kde_kwin_fake_input *>(
                wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    });
    // KWin lists the global only for a program it grants it to.
    if (!connected || !d->fake)
        return nullptr;
    d->wl.keymap_changed = [impl = d.get()](const std::string &text) {
        if (impl->keymap.set_layout(text))
            impl->user_layout = true;
    };
    d->wl.group_changed = [impl = d.get()](uint32_t group) { impl->keymap.set_group(group); };
    d->wl.wait_for_keymap(KEYMAP_TIMEOUT, false);
    if (!d->user_layout && !d->keymap.set_default_layout())
        return nullptr;
    d->watch_layouts();
    // KWin drops a device's events until it has asked for them.
    org_kde_kwin_fake_input_authenticate(d->fake, "Teclado Virtual",
                                         "Digitar com o teclado na tela");
    if (wl_display_roundtrip(d->wl.display) < 0 || !d->usable())
        return nullptr;
    d->wl.watch();
    return std::unique_ptr<KwinFakeInput>(new KwinFakeInput(std::move(d)));
}

KwinFakeInput::KwinFakeInput(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

KwinFakeInput::~KwinFakeInput() = default;

bool KwinFakeInput::settle() {
    return d->usable() && wl_display_roundtrip(d->wl.display) >= 0;
}

bool KwinFakeInput::key_down(const Key &key) {
    if (!d->usable())
        return false;
    d->pump();
    for (const Impl::Held &held : d->held) {
        if (held.key == key) {
            // Held already: another press enters it again, as a held key repeats.
            d->send_key(held.stroke.back(), true);
            return d->finish();
        }
    }
    const auto *c = std::get_if<char32_t>(&key);
    std::vector<Impl::Stroke> strokes;
    if (c) {
        strokes = d->strokes_for(*c);
    } else if (const uint32_t keysym = wayland_keysym_of(std::get<SpecialKey>(key));
               keysym != XKB_KEY_NoSymbol) {
        strokes.push_back(d->keymap.presses_for(keysym));
    }
    if (strokes.empty() || strokes.back().empty()) {
        if (c && wayland_keysym_of_character(*c) != XKB_KEY_NoSymbol)
            report_untypeable(*c);
        return false;
    }
    // A dead key ahead of the letter is tapped whole; the letter is what stays down.
    if (strokes.size() > 1)
        std::this_thread::sleep_for(d->pacing.wait());
    else
        d->pacing.plain_sent();
    const Impl::Stroke stroke = strokes.back();
    strokes.pop_back();
    for (const Impl::Stroke &accent : strokes)
        d->tap(accent);
    d->held.push_back({key, stroke});
    d->press(stroke);
    if (!d->finish()) {
        d->held.pop_back();
        return false;
    }
    return true;
}

bool KwinFakeInput::key_up(const Key &key) {
    if (!d->usable())
        return false;
    const auto held = std::ranges::find(d->held, key, &Impl::Held::key);
    if (held == d->held.end())
        return true;
    const Impl::Held released = *held;
    d->held.erase(held);
    d->release(released);
    return d->finish();
}

bool KwinFakeInput::type_text(const QString &text) {
    return type_in_parts(text);
}

TypedPart KwinFakeInput::type_some(const QString &text, qsizetype most) {
    if (!d->usable())
        return {0, false};
    d->pump();
    const QList<uint> characters = text.toUcs4();
    std::vector<std::vector<Impl::Stroke>> planned;
    planned.reserve(std::size_t(characters.size()));
    // Nothing goes out when any character of the text has no key: each is said.
    bool missing = false;
    for (const uint c : characters) {
        planned.push_back(d->strokes_for(c));
        missing = missing || planned.back().empty();
    }
    if (missing) {
        std::size_t i = 0;
        report_untypeable_in(characters, [&planned, &i](char32_t) { return planned[i++].empty(); });
        return {0, false};
    }
    TypedPart part;
    for (const auto &strokes : planned) {
        if (part.typed >= most)
            break;
        if (strokes.size() > 1) {
            part.wait = d->pacing.wait();
            if (part.wait.count() > 0)
                break;
        } else {
            d->pacing.plain_sent();
        }
        for (const Impl::Stroke &stroke : strokes)
            d->tap(stroke);
        ++part.typed;
    }
    if (!d->finish())
        part.ok = false;
    return part;
}

bool KwinFakeInput::send_button(MouseButton button, std::initializer_list<bool> presses,
                                int times) {
    if (!d->usable() || times < 0)
        return false;
    for (int i = 0; i < times; ++i) {
        for (const bool down : presses)
            org_kde_kwin_fake_input_button(
                d->fake, button_code(button),
                down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    }
    return d->finish();
}

bool KwinFakeInput::click_mouse(MouseButton button, int count) {
    return send_button(button, {true, false}, count);
}

bool KwinFakeInput::press_mouse(MouseButton button) {
    return send_button(button, {true}, 1);
}

bool KwinFakeInput::release_mouse(MouseButton button) {
    return send_button(button, {false}, 1);
}

#include "kwin_fake_input.moc"
