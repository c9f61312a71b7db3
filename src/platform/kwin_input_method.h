#pragma once

#include "platform/input_synthesizer.h"

#include <memory>

// Types as KWin's input method (the program `kwin_wayland --inputmethod` starts, which Plasma's
// Virtual Keyboard setting names), through zwp_input_method_v1 on the connection KWin hands it:
// text goes into the focused field as committed strings, whatever the layout; Return, Tab, ⌫,
// the arrows and the other special keys as keysyms, with the held Ctrl, Alt and Win as their
// modifiers. KWin passes keysyms with modifiers to a text-input-v2 field (Qt) only; to a
// text-input-v3 field (GTK) it passes Return, ⌫ and the arrows as bare keys and nothing else, so
// there Tab, Esc, Delete, the F keys and shortcuts are lost. With no field active (none focused,
// or an X11 window) every request goes to the fallback, else fails.
class KwinInputMethod final : public InputSynthesizer {
public:
    // Takes the connection KWin hands its input method in WAYLAND_SOCKET. To be called before
    // anything else connects: libwayland gives that socket to the first connection and unsets
    // it, and Qt's would then be the input method's. True when it offers an input method.
    static bool adopt_connection();
    // Null without an adopted connection. `fallback` (may be null) types where no field is.
    static std::unique_ptr<KwinInputMethod> connect(std::unique_ptr<InputSynthesizer> fallback);
    ~KwinInputMethod() override;

    bool key_down(const Key &key) override;
    bool key_up(const Key &key) override;
    bool type_text(const QString &text) override;
    TypedPart type_some(const QString &text, qsizetype most) override;
    bool click_mouse(MouseButton button, int count) override;
    bool press_mouse(MouseButton button) override;
    bool release_mouse(MouseButton button) override;

    // Whether a text field has the input method now.
    bool field_active();

    struct Impl;

private:
    explicit KwinInputMethod(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
