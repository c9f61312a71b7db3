// Types through the KWin backends as the keyboard would. Started by KWin as its input method
// (kwin_type --serve FIFO LOG), it takes KWin's connection and, for each line written to FIFO,
// "type TEXT" or "keys TEXT" (C escapes \n and \t understood; keys: each character by key_down
// and key_up), "key NAME" (a special key by its name: Backspace, Tab) or "ctrl-a" (a held Ctrl
// around a), types it and appends to LOG "ok" or "fail"
// and whether a field was active, and "untypeable X" for each character reported; "probe"
// appends only whether a field is active. LOG starts with the X display KWin gave it. With
// --alone it types without the fake input fallback. Started
// otherwise (kwin_type TEXT), it types TEXT once through fake input and prints each untypeable
// character. kwin_type --click X Y moves the pointer there through fake input and clicks the left
// button.

#include "engine/keyboard_engine.h"
#include "platform/kwin_fake_input.h"
#include "platform/kwin_input_method.h"

#include "fake-input-client-protocol.h"

#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

std::optional<SpecialKey> special_named(const QString &name) {
#define TECLADO_NAMED(key, keysym)                 \
    if (name == special_key_name(SpecialKey::key)) \
        return SpecialKey::key;
    TECLADO_SPECIAL_KEYS(TECLADO_NAMED)
#undef TECLADO_NAMED
    return std::nullopt;
}

QString unescaped(QString text) {
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    return text;
}

// A click as a pointer device makes it, so that KWin decides the focus as for a user's click.
int click(double x, double y, bool press) {
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return 1;
    org_kde_kwin_fake_input *fake = nullptr;
    wl_registry *registry = wl_display_get_registry(display);
    static constexpr wl_registry_listener LISTENER = {
        [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
            if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
                *static_cast<org_kde_kwin_fake_input **>(data) =
                    static_cast<org_kde_kwin_fake_input *>(
                        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
        },
        [](void *, wl_registry *, uint32_t) {}};
    wl_registry_add_listener(registry, &LISTENER, &fake);
    wl_display_roundtrip(display);
    const auto done = [&](int status) {
        if (fake)
            wl_proxy_destroy(reinterpret_cast<wl_proxy *>(fake));
        wl_registry_destroy(registry);
        wl_display_disconnect(display);
        return status;
    };
    if (!fake) {
        std::fprintf(stderr, "kwin_type: no fake input\n");
        return done(1);
    }
    org_kde_kwin_fake_input_authenticate(fake, "kwin_type", "test");
    org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(x),
                                                    wl_fixed_from_double(y));
    wl_display_roundtrip(display);
    usleep(200 * 1000);
    if (!press)
        return done(0);
    org_kde_kwin_fake_input_button(fake, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    wl_display_roundtrip(display);
    usleep(50 * 1000);
    org_kde_kwin_fake_input_button(fake, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    wl_display_roundtrip(display);
    return done(0);
}

}  // namespace

int main(int argc, char *argv[]) {
    const bool adopted = KwinInputMethod::adopt_connection();
    const bool move = argc == 4 && std::strcmp(argv[1], "--move") == 0;
    if (move || (argc == 4 && std::strcmp(argv[1], "--click") == 0))
        return click(std::atof(argv[2]), std::atof(argv[3]), !move);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--right-click") == 0) {
        auto input = KwinFakeInput::connect();
        if (!input)
            return 1;
        KeyboardEngine engine(std::move(input));
        const bool ok = engine.clique_direito();
        QThread::msleep(100);
        return ok ? 0 : 1;
    }
    if (argc == 2) {
        auto input = KwinFakeInput::connect();
        if (!input) {
            std::fprintf(stderr, "kwin_type: no fake input\n");
            return 1;
        }
        input->on_untypeable([](char32_t c) {
            std::printf("untypeable %s\n", QString::fromUcs4(&c, 1).toUtf8().constData());
        });
        QThread::msleep(300);
        const bool ok = input->type_text(unescaped(QString::fromUtf8(argv[1])));
        QThread::msleep(100);
        return ok ? 0 : 1;
    }
    const bool alone = argc == 5 && std::strcmp(argv[4], "--alone") == 0;
    if ((argc != 4 && !alone) || std::strcmp(argv[1], "--serve") != 0 || !adopted) {
        std::fprintf(stderr,
                     "usage: kwin_type --serve FIFO LOG [--alone] (as KWin's input method) | "
                     "kwin_type TEXT | kwin_type --click|--move X Y | kwin_type --right-click\n");
        return 2;
    }
    auto input = KwinInputMethod::connect(alone ? nullptr : KwinFakeInput::connect());
    if (!input)
        return 1;
    QFile log(QString::fromLocal8Bit(argv[3]));
    if (!log.open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered))
        return 1;
    log.write("display " + qgetenv("DISPLAY") + '\n');
    input->on_untypeable([&log](char32_t c) {
        log.write("untypeable " + QString::fromUcs4(&c, 1).toUtf8() + '\n');
    });
    // Read and write, so that the FIFO never reaches end of file between writers.
    const int fifo = open(argv[2], O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0)
        return 1;
    QByteArray pending;
    QSocketNotifier notifier(fifo, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = read(fifo, buffer, sizeof buffer);
        if (n > 0)
            pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            const bool active = input->field_active();
            if (line == QLatin1String("probe")) {
                log.write(active ? "active\n" : "inactive\n");
                continue;
            }
            bool ok = false;
            if (line.startsWith(QLatin1String("type ")))
                ok = input->type_text(unescaped(line.mid(5)));
            else if (line.startsWith(QLatin1String("keys "))) {
                ok = true;
                for (const uint c : unescaped(line.mid(5)).toUcs4())
                    ok = ok && input->hold_key(Key(char32_t(c)), [] { return true; });
            } else if (line.startsWith(QLatin1String("key "))) {
                const auto special = special_named(line.mid(4));
                ok = special && input->hold_key(Key(*special), [] { return true; });
            } else if (line == QLatin1String("ctrl-a"))
                ok = input->hold_key(Key(SpecialKey::Ctrl), [&] {
                    return input->hold_key(Key(U'a'), [] { return true; });
                });
            log.write(QByteArray(ok ? "ok" : "fail") + (active ? " active\n" : " inactive\n"));
        }
    });
    return app.exec();
}
