/*
 * Declares the engine that owns the input synthesizer: callers use its methods for cased text and
 * shortcuts, or the public keyboard pointer to type text untouched by caps_lock_active.
 */
#pragma once

#include "engine/input_synthesizer.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <utility>

// Turns the window's key requests into input events, holding Ctrl, Alt and Win around a key.
class KeyboardEngine {
public:
    explicit KeyboardEngine(std::unique_ptr<InputSynthesizer> input);
    ~KeyboardEngine();

    KeyboardEngine(const KeyboardEngine &) = delete;
    KeyboardEngine &operator=(const KeyboardEngine &) = delete;

    static const std::array<std::pair<const char *, SpecialKey>, 12> FN_KEY_MAP;
    static std::optional<SpecialKey> fn_key(const QString &name);

    void escrever(const QString &texto, bool ctrl = false, bool alt = false, bool win = false);
    void _executar_com_modificadores(const QString &tecla, bool ctrl = false, bool alt = false,
                                     bool win = false);
    bool pressionar_tecla_especial(SpecialKey tecla, bool ctrl = false, bool alt = false,
                                   bool win = false);
    void pressionar_tecla_funcao(const QString &fn_key, bool ctrl = false, bool alt = false,
                                 bool win = false);
    void pressionar_win();
    void pressionar_menu();
    // These three report a failure of the facility to the caller.
    bool copiar();
    bool colar();
    bool clique_direito();

private:
    // Declared before keyboard and mouse: members are initialized in declaration order, and both
    // pointers are taken from it.
    std::unique_ptr<InputSynthesizer> input_;

public:
    KeyboardSide *const keyboard;
    MouseSide *const mouse;
    // Covers Shift as well as Caps: the model sets it when it arms a capital. Within the engine
    // only escrever reads it, for one character without modifiers.
    bool caps_lock_active = false;

private:
    // True only when every press and release succeeded.
    bool com_modificadores(const Key &key, bool ctrl, bool alt, bool win);
    bool tap(SpecialKey key);
    bool atalho_ctrl(char32_t letra);
};
