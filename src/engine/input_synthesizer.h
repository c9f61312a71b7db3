#pragma once

#include "config/special_keys.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

// A key request: one character (a Unicode code point) or one special key.
using Key = std::variant<char32_t, SpecialKey>;

enum class MouseButton { Left, Middle, Right };

// A character as itself, a special key by its name.
QString describe_key(const Key &key);

// A control character (C0 but tab and line feed, DEL, C1): no key of any layout enters one.
bool is_unkeyable_control(char32_t c);

// How far one type_some() got.
struct TypedPart {
    qsizetype typed = 0;  // code points that went out
    bool ok = true;       // false when a failure stopped the text
    // How long before the rest can go out (keys bound for it have yet to settle).
    std::chrono::milliseconds wait{0};
};

// Every operation reports failure by returning false; it has injected its events when it returns.
class KeyboardSide {
public:
    virtual ~KeyboardSide() = default;
    [[nodiscard]] virtual bool key_down(const Key &key) = 0;
    [[nodiscard]] virtual bool key_up(const Key &key) = 0;
    // Enters exactly each character whatever the active layout; line feed goes out as Return,
    // tab as Tab.
    [[nodiscard]] virtual bool type_text(const QString &text) = 0;
    // A leading part of the text, at most `most` code points, typed as type_text() would and
    // without waiting, so that a long text can go out a part at a time from the event loop. A
    // character that no key can enter anywhere in the text fails it before any of it goes out.
    // The default types the whole text.
    [[nodiscard]] virtual TypedPart type_some(const QString &text, qsizetype most);
    // key_down, the action, key_up; the key is released even when the action fails, and then
    // the failure is returned.
    [[nodiscard]] bool hold_key(const Key &key, const std::function<bool()> &action);

    // Told of each character that this desktop gives the facility no way to enter (the window
    // says so): a failure the user can do something about, unlike a lost connection.
    void on_untypeable(std::function<void(char32_t)> handler) { untypeable = std::move(handler); }

protected:
    // type_text() through type_some(), part after part, sleeping through each part's wait: for a
    // facility whose parts wait only briefly (a letter composed behind plain keys).
    bool type_in_parts(const QString &text);
    void report_untypeable(char32_t c) const {
        if (untypeable)
            untypeable(c);
    }
    // Reports once each character of the text that `lacks` (asked of every character, in
    // order) says no key can enter; whether there was any. A facility calls it before any of the
    // text goes out, so that a refused text is refused whole, and said, on every desktop alike.
    bool report_untypeable_in(const QList<uint> &text,
                              const std::function<bool(char32_t)> &lacks) const;

private:
    std::function<void(char32_t)> untypeable;
};

class MouseSide {
public:
    virtual ~MouseSide() = default;
    [[nodiscard]] virtual bool click_mouse(MouseButton button, int count) = 0;
    // A button held down, then let go: a drag between the two. The defaults fail, for a facility
    // that can only click.
    [[nodiscard]] virtual bool press_mouse(MouseButton button);
    [[nodiscard]] virtual bool release_mouse(MouseButton button);
};

// The platform's input facility: one object with a keyboard side and a mouse side.
class InputSynthesizer : public KeyboardSide, public MouseSide {
public:
    ~InputSynthesizer() override = default;
};

// Every operation fails: used where there is no X11 connection (offscreen, pure Wayland).
class NullInputSynthesizer final : public InputSynthesizer {
public:
    bool key_down(const Key &) override { return false; }
    bool key_up(const Key &) override { return false; }
    bool type_text(const QString &) override { return false; }
    bool click_mouse(MouseButton, int) override { return false; }
    bool press_mouse(MouseButton) override { return false; }
    bool release_mouse(MouseButton) override { return false; }
};
