#pragma once

#include <QString>

// The suggestion options, in their own settings file beside the window's place
// (teclado-virtual/sugestoes.conf in the user's configuration folder), never in the home
// folder's state files. Empty path when there is no home to put it in.
QString suggestion_settings_path();

struct SuggestionSettings {
    // Whether the base vocabulary fills the word bar; on unless the user turned it off.
    bool base_vocabulary = true;
    // Whether the bars offer anything and the typed words and phrases are learned.
    bool prediction = true;
    // Whether a chosen word goes out with a blank after it.
    bool space_after = true;
    // Whether Shift arms itself where a sentence starts.
    bool capital_start = true;
    // The file is there but QSettings could not read it, or a value is not a boolean: the
    // defaults hold for it, and a save keeps the file beside first.
    bool damaged = false;
};

SuggestionSettings read_suggestion_settings(const QString &path);

// Replaces the file atomically (QSettings), keeping a damaged one beside first as
// "<path>.danificado-<time>". False when anything failed; the file is then as it was.
bool write_suggestion_settings(const QString &path, const SuggestionSettings &settings);
