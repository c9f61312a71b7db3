#include "platform/input_synthesizer.h"

#include "platform/x11_input_synthesizer.h"

#include <QGuiApplication>

QString special_key_name(SpecialKey key) {
    switch (key) {
        case SpecialKey::Ctrl:
            return QStringLiteral("Ctrl");
        case SpecialKey::Alt:
            return QStringLiteral("Alt");
        case SpecialKey::Win:
            return QStringLiteral("Win");
        case SpecialKey::Menu:
            return QStringLiteral("Menu");
        case SpecialKey::Esc:
            return QStringLiteral("Esc");
        case SpecialKey::Tab:
            return QStringLiteral("Tab");
        case SpecialKey::Enter:
            return QStringLiteral("Enter");
        case SpecialKey::Backspace:
            return QStringLiteral("Backspace");
        case SpecialKey::Left:
            return QStringLiteral("Left");
        case SpecialKey::Up:
            return QStringLiteral("Up");
        case SpecialKey::Down:
            return QStringLiteral("Down");
        case SpecialKey::Right:
            return QStringLiteral("Right");
        case SpecialKey::Delete:
            return QStringLiteral("Delete");
        case SpecialKey::Home:
            return QStringLiteral("Home");
        case SpecialKey::End:
            return QStringLiteral("End");
        case SpecialKey::Insert:
            return QStringLiteral("Insert");
        case SpecialKey::PrintScreen:
            return QStringLiteral("PrintScreen");
        case SpecialKey::F1:
            return QStringLiteral("F1");
        case SpecialKey::F2:
            return QStringLiteral("F2");
        case SpecialKey::F3:
            return QStringLiteral("F3");
        case SpecialKey::F4:
            return QStringLiteral("F4");
        case SpecialKey::F5:
            return QStringLiteral("F5");
        case SpecialKey::F6:
            return QStringLiteral("F6");
        case SpecialKey::F7:
            return QStringLiteral("F7");
        case SpecialKey::F8:
            return QStringLiteral("F8");
        case SpecialKey::F9:
            return QStringLiteral("F9");
        case SpecialKey::F10:
            return QStringLiteral("F10");
        case SpecialKey::F11:
            return QStringLiteral("F11");
        case SpecialKey::F12:
            return QStringLiteral("F12");
    }
    return QString();
}

QString describe_key(const Key &key) {
    if (const auto *c = std::get_if<char32_t>(&key))
        return QString::fromUcs4(c, 1);
    return special_key_name(std::get<SpecialKey>(key));
}

bool KeyboardSide::hold_key(const Key &key, const std::function<bool()> &action) {
    if (!key_down(key))
        return false;
    const bool ok = action();
    const bool released = key_up(key);
    return ok && released;
}

void remove_take_focus(quintptr native_window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        X11InputSynthesizer::remove_take_focus(native_window);
}

std::unique_ptr<InputSynthesizer> create_input_synthesizer() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto x11 = X11InputSynthesizer::connect())
            return x11;
    }
    return std::make_unique<NullInputSynthesizer>();
}
