#pragma once

#include "engine/input_synthesizer.h"

#include <initializer_list>
#include <memory>

// Types through the compositor's zwp_virtual_keyboard_v1 (wlroots compositors: sway), on a
// keymap of the user's layout plus spare keycodes for the characters it lacks, over a Wayland
// connection of its own; the right click goes through zwlr_virtual_pointer_v1 where offered.
// All Wayland headers stay in the .cpp files.
class WaylandInputSynthesizer final : public InputSynthesizer {
public:
    // Null when there is no compositor, no seat or no virtual keyboard global.
    static std::unique_ptr<WaylandInputSynthesizer> connect();
    ~WaylandInputSynthesizer() override;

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
    explicit WaylandInputSynthesizer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
