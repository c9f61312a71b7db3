#pragma once

#include <QString>

// The physical key that acts as the scanning switch besides the mouse button.
enum class SwitchKey { NoKey, Space, Enter, F12 };

// The name a switch key is stored under ("none", "space", "enter", "f12").
QString switch_key_name(SwitchKey key);

inline constexpr int SCAN_SPEED_DEFAULT = 50;

// The time a highlight rests on a row or a key: 0 ("Mais Rápido") to 100 ("Mais Lento")
// linearly from 500 to 3000 ms; a position outside 0..100 is taken at the nearest end.
int scan_step_ms(int speed);

// The scanning options, in their own settings file beside the window's place
// (teclado-virtual/rastreamento.conf in the user's configuration folder), never in the home
// folder's state files. Empty path when there is no home to put it in.
QString scan_settings_path();

struct ScanSettings {
    int speed = SCAN_SPEED_DEFAULT;
    SwitchKey key = SwitchKey::NoKey;
    // Dwell turned on beside scanning by the Dwell key: it comes back with scanning at the next
    // start. The mode in the state file holds only one of the two.
    bool dwell = false;
    // The file is there but QSettings could not read it, or a value is not one the keyboard
    // writes: the defaults hold, and a save keeps the file beside first.
    bool damaged = false;
};

ScanSettings read_scan_settings(const QString &path);

// Replaces the file atomically (QSettings), keeping a damaged one beside first as
// "<path>.danificado-<time>". False when anything failed; the file is then as it was.
bool write_scan_settings(const QString &path, const ScanSettings &settings);
