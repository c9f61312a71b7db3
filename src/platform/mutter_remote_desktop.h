#pragma once

#include "engine/input_synthesizer.h"

#include <memory>

// Types through mutter's org.gnome.Mutter.RemoteDesktop session on the session bus (GNOME on
// Wayland, which has no virtual keyboard protocol). mutter enters only keysyms of the seat's
// current layout and drops others without a word, so the layout is read from the seat over a
// Wayland connection of its own, and a character it lacks is reported and fails its text. Key
// sends do not wait for mutter's replies.
class MutterRemoteDesktop final : public InputSynthesizer {
public:
    // Null when the bus has no RemoteDesktop, the session does not start or the seat gives no
    // keymap.
    static std::unique_ptr<MutterRemoteDesktop> connect();
    ~MutterRemoteDesktop() override;

    bool key_down(const Key &key) override;
    bool key_up(const Key &key) override;
    bool type_text(const QString &text) override;
    TypedPart type_some(const QString &text, qsizetype most) override;
    bool click_mouse(MouseButton button, int count) override;
    bool press_mouse(MouseButton button) override;
    bool release_mouse(MouseButton button) override;

    struct Impl;

private:
    explicit MutterRemoteDesktop(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
