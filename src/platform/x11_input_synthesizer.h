#pragma once

#include "engine/input_synthesizer.h"

#include <chrono>
#include <initializer_list>
#include <memory>

// Injects keys through the X server's XTest extension, on the keys of the live XKB layout;
// characters the layout lacks go out on spare keycodes bound for the purpose. Keys it holds are
// released, and spare keycodes emptied, when it is destroyed. All X11 headers stay in the .cpp
// files.
class X11InputSynthesizer final : public InputSynthesizer {
public:
    // Opens its own connection to Qt's X server; null when there is no X server, no XTest or no
    // XKB.
    static std::unique_ptr<X11InputSynthesizer> connect();
    // The root window property where a keyboard records what it has yet to put back, and the
    // next start undoes what a keyboard that died left.
    static constexpr const char *RECORD_PROPERTY = "_TECLADO_VIRTUAL_PENDING_RESTORE";
    // How long after a key it released the next key or text waits, so that an application that
    // runs that key from an event it posts to itself has run it before the next key arrives.
    static constexpr std::chrono::milliseconds PAUSE_AFTER_KEY{50};
    ~X11InputSynthesizer() override;

    bool key_down(const Key &key) override;
    bool key_up(const Key &key) override;
    bool type_text(const QString &text) override;
    TypedPart type_some(const QString &text, qsizetype most) override;
    bool click_mouse(MouseButton button, int count) override;
    bool press_mouse(MouseButton button) override;
    bool release_mouse(MouseButton button) override;

    struct Impl;

private:
    // Each of `presses` sent in turn, a press (true) or a release, `times` over.
    bool send_button(MouseButton button, std::initializer_list<bool> presses, int times);
    // Reports each character of the text that no key can enter; whether there was one.
    bool refuse_untypeable(const QList<uint> &characters);
    explicit X11InputSynthesizer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
