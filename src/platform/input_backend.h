#pragma once

#include "engine/input_synthesizer.h"

#include <memory>

// The facility for the platform the application runs on (QGuiApplication::platformName()).
std::unique_ptr<InputSynthesizer> create_input_synthesizer();

// Whether QCursor::pos() follows the pointer over the whole screen: the X server tells it
// anywhere, a Wayland compositor (through XWayland too) only over the application's own windows.
bool pointer_readable_anywhere();
