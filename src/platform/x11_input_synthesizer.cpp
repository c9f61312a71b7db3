#include "platform/x11_input_synthesizer.h"

struct X11InputSynthesizer::Impl {};

std::unique_ptr<X11InputSynthesizer> X11InputSynthesizer::connect() { return nullptr; }
X11InputSynthesizer::X11InputSynthesizer(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
X11InputSynthesizer::~X11InputSynthesizer() = default;
bool X11InputSynthesizer::key_down(const Key &) { return false; }
bool X11InputSynthesizer::key_up(const Key &) { return false; }
bool X11InputSynthesizer::type_text(const QString &) { return false; }
bool X11InputSynthesizer::click_mouse(MouseButton, int) { return false; }
void X11InputSynthesizer::remove_take_focus(quintptr) {}
