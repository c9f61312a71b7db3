#pragma once

#include <QString>

// The general options of the options dialog, in their own settings file beside the window's
// place (teclado-virtual/opcoes.conf in the user's configuration folder), never in the home
// folder's state files. Empty path when there is no home to put it in.
QString option_settings_path();

// The look of the keyboard and its dialogs: the present dark one, or one of high contrast.
enum class Theme { Dark, HighContrastDark, HighContrastLight };

struct OptionSettings {
    // A sound at every key activation.
    bool click_sound = false;
    // The numeric keypad beside the tools panel.
    bool numeric_keypad = false;
    // The panel of pointer keys, for clicking outside the keyboard.
    bool pointer_panel = false;
    // The window keeps its space at the bottom of the screen free of other windows, while it
    // sits at the bottom edge. On at first: the keyboard opens at the bottom, where a maximised
    // window would otherwise lie under it, and a keyboard moved up reserves nothing anyway, so a
    // default that followed the window's place would only make the box change under the user.
    bool reserve_space = true;
    // The look, and labels larger than the theme's for the same key.
    Theme theme = Theme::Dark;
    bool larger_labels = false;
    // The file is there but QSettings could not read it, or a value is not one it can hold: the
    // defaults hold for it, and a save keeps the file beside first.
    bool damaged = false;
};

OptionSettings read_option_settings(const QString &path);

// Replaces the file atomically (QSettings), keeping a damaged one beside first as
// "<path>.danificado-<time>". False when anything failed; the file is then as it was.
bool write_option_settings(const QString &path, const OptionSettings &settings);
