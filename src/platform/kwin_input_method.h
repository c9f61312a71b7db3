#pragma once

#include "engine/input_synthesizer.h"

#include <memory>

class KwinFakeInput;

// Types as KWin's input method (the program `kwin_wayland --inputmethod` starts, which Plasma's
// Virtual Keyboard setting names), through zwp_input_method_v1 on the connection KWin hands it:
// text goes into the focused field as committed strings, whatever the layout; Return, ⌫ and the
// arrows as keysyms. KWin 5.27 passes keysyms with modifiers on to a text-input-v2 field (Qt);
// to a text-input-v3 field (GTK) it passes Return, ⌫ and the arrows alone, as bare key presses,
// and drops every other keysym and every modifier. So Tab, Esc, Delete, Home, End, the F keys,
// the held Ctrl, Alt and Win and every key pressed while they are held go through the fake
// input fallback, which reaches every field, when KWin grants it; without it they go as keysyms
// with the modifiers, which only Qt's fields receive. With no field active (none focused, or an
// X11 window) every request goes to the fallback, else fails. The input method cannot enter a
// key by itself: no key press reaches an application but those KWin makes of keysyms.
class KwinInputMethod final : public InputSynthesizer {
public:
    // Takes the connection KWin hands its input method in WAYLAND_SOCKET. To be called before
    // anything else connects: libwayland gives that socket to the first connection and unsets
    // it, and Qt's would then be the input method's. True while there is one, taken and not yet
    // given to connect(), that offers an input method.
    static bool adopt_connection();
    // Null without an adopted connection. `fallback` (may be null) types where no field is.
    static std::unique_ptr<KwinInputMethod> connect(std::unique_ptr<KwinFakeInput> fallback);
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
