#pragma once

// Whether Qt would start on X11 and find no X server to talk to: DISPLAY unset, or naming a
// server that does not answer. Asked before the application object exists, because Qt then
// aborts with a message of its own that tells a user nothing.
bool x11_display_unreachable();
