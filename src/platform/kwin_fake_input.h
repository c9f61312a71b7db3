#pragma once

#include "engine/input_synthesizer.h"

#include <initializer_list>
#include <memory>

// Types through KWin's org_kde_kwin_fake_input: presses of the keys of the seat's own layout,
// with the layout's Shift and AltGr pressed around them, and clicks of the pointer's buttons.
// KWin offers the global only to a program its desktop entry grants it
// (X-KDE-Wayland-Interfaces), and a key the layout lacks has no way in: such a character is
// reported as untypeable. All Wayland headers stay in the .cpp file.
class KwinFakeInput final : public InputSynthesizer {
public:
    // Null when there is no compositor, no seat, or KWin does not grant fake input.
    static std::unique_ptr<KwinFakeInput> connect();
    ~KwinFakeInput() override;

    bool key_down(const Key &key) override;
    bool key_up(const Key &key) override;
    bool type_text(const QString &text) override;
    TypedPart type_some(const QString &text, qsizetype most) override;
    bool click_mouse(MouseButton button, int count) override;
    bool press_mouse(MouseButton button) override;
    bool release_mouse(MouseButton button) override;

    // Waits until KWin has handled everything sent so far.
    bool settle();

    struct Impl;

private:
    bool send_button(MouseButton button, std::initializer_list<bool> presses, int times);
    explicit KwinFakeInput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
