#pragma once

#include "engine/input_synthesizer.h"

#include <QStringList>

// Records every call in order, for tests. Calls are numbered from 0 across all operations; the
// call chosen with fail_at() records nothing and reports failure.
class RecordingInputSynthesizer final : public InputSynthesizer {
public:
    bool key_down(const Key &key) override;
    bool key_up(const Key &key) override;
    bool type_text(const QString &text) override;
    // Records each part as "type <part>", at most `most` code points, so that tests see a long
    // text go out in parts.
    TypedPart type_some(const QString &text, qsizetype most) override;
    bool click_mouse(MouseButton button, int count) override;
    bool press_mouse(MouseButton button) override;
    bool release_mouse(MouseButton button) override;

    // Events as "down Ctrl", "up c", "type Ação", "click Right 1", "press Left".
    QStringList events;
    int calls = 0;
    // Index of the call that fails, or -1.
    int fail_call = -1;
    // When true, every call from fail_call on fails.
    bool fail_after = false;

    // Characters it stands in for a desktop without: a call that would enter one reports it,
    // records nothing and fails. Control characters other than tab and line feed are refused
    // always, as every desktop refuses them.
    QString untypeable;

    void fail_at(int call_index, bool and_after = false) {
        fail_call = call_index;
        fail_after = and_after;
    }
    void clear() {
        events.clear();
        calls = 0;
        fail_call = -1;
        fail_after = false;
        untypeable.clear();
    }

private:
    // Reports each character of text it cannot enter.
    bool lacks(const QString &text) const;
    bool record(const QString &event);
};
