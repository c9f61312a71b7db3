/*
 * Turns text, named keys and shortcuts into calls on the synthesizer's keyboard side, and a right
 * click into one on its mouse side. Text with no modifier goes out whole through type_text, cased
 * by caps_lock_active when it is a single code point. Keys that may carry Ctrl, Alt or Win meet in
 * com_modificadores, which presses the modifiers and the key and releases them in reverse. Copy
 * and paste go through hold_key instead.
 */
#include "engine/keyboard_engine.h"

#include <QList>

#include <vector>

// clang-format off
const std::array<std::pair<const char *, SpecialKey>, 12> KeyboardEngine::FN_KEY_MAP{{
    {"f1", SpecialKey::F1},   {"f2", SpecialKey::F2},   {"f3", SpecialKey::F3},
    {"f4", SpecialKey::F4},   {"f5", SpecialKey::F5},   {"f6", SpecialKey::F6},
    {"f7", SpecialKey::F7},   {"f8", SpecialKey::F8},   {"f9", SpecialKey::F9},
    {"f10", SpecialKey::F10}, {"f11", SpecialKey::F11}, {"f12", SpecialKey::F12},
}};
// clang-format on

KeyboardEngine::KeyboardEngine(std::unique_ptr<InputSynthesizer> input)
    : input_(std::move(input)), keyboard(input_.get()), mouse(input_.get()) {}

KeyboardEngine::~KeyboardEngine() = default;

// Case does not matter: "F5" is lowered to "f5" and gives SpecialKey::F5. A name outside the
// table, such as "f13", gives nullopt.
std::optional<SpecialKey> KeyboardEngine::fn_key(const QString &name) {
    const QString lower = name.toLower();
    for (const auto &[fn, key] : FN_KEY_MAP) {
        if (lower == QLatin1String(fn))
            return key;
    }
    return std::nullopt;
}

// Length is counted in code points, so a character stored as a surrogate pair is still one key.
// Longer text ignores the modifiers and caps_lock_active and is sent as given.
void KeyboardEngine::escrever(const QString &texto, bool ctrl, bool alt, bool win) {
    const QList<uint> pontos = texto.toUcs4();
    if (pontos.size() == 1) {
        if (ctrl || alt || win) {
            _executar_com_modificadores(texto.toLower(), ctrl, alt, win);
            return;
        }
        (void)keyboard->type_text(caps_lock_active ? texto.toUpper() : texto.toLower());
        return;
    }
    (void)keyboard->type_text(texto);
}

void KeyboardEngine::_executar_com_modificadores(const QString &tecla, bool ctrl, bool alt,
                                                 bool win) {
    // Counted again because the model also calls this directly; anything but one code point sends
    // nothing.
    const QList<uint> pontos = tecla.toUcs4();
    if (pontos.size() != 1)
        return;
    (void)com_modificadores(Key{static_cast<char32_t>(pontos.front())}, ctrl, alt, win);
}

bool KeyboardEngine::pressionar_tecla_especial(SpecialKey tecla, bool ctrl, bool alt, bool win) {
    return com_modificadores(Key{tecla}, ctrl, alt, win);
}

void KeyboardEngine::pressionar_tecla_funcao(const QString &fn_key_name, bool ctrl, bool alt,
                                             bool win) {
    // An unknown name presses nothing, not even the modifiers.
    if (const auto key = fn_key(fn_key_name))
        (void)com_modificadores(Key{*key}, ctrl, alt, win);
}

void KeyboardEngine::pressionar_win() {
    (void)tap(SpecialKey::Win);
}

void KeyboardEngine::pressionar_menu() {
    (void)tap(SpecialKey::Menu);
}

bool KeyboardEngine::copiar() {
    return atalho_ctrl(U'c');
}

bool KeyboardEngine::colar() {
    return atalho_ctrl(U'v');
}

bool KeyboardEngine::clique_direito() {
    return mouse->click_mouse(MouseButton::Right, 1);
}

bool KeyboardEngine::com_modificadores(const Key &key, bool ctrl, bool alt, bool win) {
    // Whatever went down comes up again, in reverse, even when a step fails: a modifier left
    // held in the server would turn every later key the user presses into a shortcut.
    std::vector<Key> pressionadas;
    auto soltar = [&] {
        bool ok = true;
        // key_up stands before `&& ok`, so one failed release does not keep the others from being
        // tried.
        for (auto it = pressionadas.rbegin(); it != pressionadas.rend(); ++it)
            ok = keyboard->key_up(*it) && ok;
        return ok;
    };
    // With Ctrl and Alt set, the events are Ctrl down, Alt down, key down, key up, Alt up, Ctrl
    // up.
    const std::pair<bool, SpecialKey> mods[] = {
        {ctrl, SpecialKey::Ctrl}, {alt, SpecialKey::Alt}, {win, SpecialKey::Win}};
    for (const auto &[ativo, mod] : mods) {
        if (!ativo)
            continue;
        if (!keyboard->key_down(mod)) {
            soltar();
            return false;
        }
        // Listed only once it is down, so soltar never releases a key whose press failed.
        pressionadas.push_back(mod);
    }
    if (!keyboard->key_down(key)) {
        soltar();
        return false;
    }
    pressionadas.push_back(key);
    return soltar();
}

bool KeyboardEngine::tap(SpecialKey key) {
    if (!keyboard->key_down(key))
        return false;
    return keyboard->key_up(key);
}

bool KeyboardEngine::atalho_ctrl(char32_t letra) {
    // The action sends only the letter's press and release; Ctrl is left to hold_key.
    return keyboard->hold_key(SpecialKey::Ctrl, [this, letra] {
        const Key key{letra};
        if (!keyboard->key_down(key))
            return false;
        return keyboard->key_up(key);
    });
}
