#include "platform/recording_input_synthesizer.h"

bool RecordingInputSynthesizer::record(const QString &event) {
    // Counted before the failure test, so a failing call still takes its number: with fail_call 1,
    // call 1 fails and call 2 is recorded, unless fail_after is set.
    const int index = calls++;
    if (fail_call >= 0 && (index == fail_call || (fail_after && index > fail_call)))
        return false;
    events.append(event);
    return true;
}

bool RecordingInputSynthesizer::lacks(const QString &text) const {
    // As every real facility: a control character has no key anywhere.
    return report_untypeable_in(text.toUcs4(), [this](char32_t c) {
        return is_unkeyable_control(c) || untypeable.contains(QString::fromUcs4(&c, 1));
    });
}

bool RecordingInputSynthesizer::key_down(const Key &key) {
    if (std::holds_alternative<char32_t>(key) && lacks(describe_key(key)))
        return false;
    return record(QStringLiteral("down ") + describe_key(key));
}

bool RecordingInputSynthesizer::key_up(const Key &key) {
    return record(QStringLiteral("up ") + describe_key(key));
}

bool RecordingInputSynthesizer::type_text(const QString &text) {
    if (lacks(text))
        return false;
    if (text.isEmpty())
        return record(QStringLiteral("type "));
    return record(QStringLiteral("type ") + text);
}

TypedPart RecordingInputSynthesizer::type_some(const QString &text, qsizetype most) {
    // A character it lacks anywhere in the text refuses all of it, as the interface asks.
    if (lacks(text))
        return {0, false};
    const QList<uint> points = text.toUcs4().first(std::min(most, text.toUcs4().size()));
    const QString part =
        QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
    if (!type_text(part))
        return {0, false};
    return {points.size(), true};
}

namespace {
QLatin1StringView button_name(MouseButton button) {
    static constexpr QLatin1StringView NAMES[] = {
        QLatin1StringView("Left"), QLatin1StringView("Middle"), QLatin1StringView("Right")};
    // Indexed by the enum's value, so the names must keep the order of MouseButton.
    return NAMES[static_cast<int>(button)];
}
}  // namespace

bool RecordingInputSynthesizer::click_mouse(MouseButton button, int count) {
    return record(QStringLiteral("click %1 %2").arg(button_name(button)).arg(count));
}

bool RecordingInputSynthesizer::press_mouse(MouseButton button) {
    return record(QStringLiteral("press ") + button_name(button));
}

bool RecordingInputSynthesizer::release_mouse(MouseButton button) {
    return record(QStringLiteral("release ") + button_name(button));
}
