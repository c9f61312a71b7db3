#pragma once

#include "platform/input_synthesizer.h"

#include <memory>

// Injects keys through the X server's XTest extension. All X11 headers stay in the .cpp.
class X11InputSynthesizer final : public InputSynthesizer {
public:
    // Opens its own connection to $DISPLAY; null when there is no X server or no XTest.
    static std::unique_ptr<X11InputSynthesizer> connect();
    ~X11InputSynthesizer() override;

    // Removes WM_TAKE_FOCUS from the window's WM_PROTOCOLS, through a connection of its own.
    static void remove_take_focus(quintptr native_window);

    bool key_down(const Key &key) override;
    bool key_up(const Key &key) override;
    bool type_text(const QString &text) override;
    bool click_mouse(MouseButton button, int count) override;

    struct Impl;

private:
    explicit X11InputSynthesizer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
