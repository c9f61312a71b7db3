/*
 * Keeps the scanning speed, switch key and dwell flag in an INI file and turns a speed into a
 * highlight time. Each value is checked by itself when read: a bad one sets the damaged mark and
 * keeps its default while the others still load. Writing reads the file again first, because that
 * mark decides whether a copy is kept beside.
 */
#include "config/scan_settings.h"

#include "config/settings_file.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr QLatin1StringView SPEED{"rastreamento/velocidade"};
constexpr QLatin1StringView KEY{"rastreamento/tecla"};
constexpr QLatin1StringView DWELL{"rastreamento/dwell_junto"};

// Used in both directions: by key when saving, by text when reading.
constexpr std::array<std::pair<SwitchKey, QLatin1StringView>, 4> KEY_NAMES{{
    {SwitchKey::NoKey, QLatin1StringView("none")},
    {SwitchKey::Space, QLatin1StringView("space")},
    {SwitchKey::Enter, QLatin1StringView("enter")},
    {SwitchKey::F12, QLatin1StringView("f12")},
}};

}  // namespace

QString switch_key_name(SwitchKey key) {
    for (const auto &[k, name] : KEY_NAMES) {
        if (k == key)
            return name;
    }
    return QStringLiteral("none");
}

// Each position adds 25 ms, so the default 50 gives 500 + 1250 = 1750 ms.
int scan_step_ms(int speed) {
    return 500 + std::clamp(speed, 0, 100) * 25;
}

QString scan_settings_path() {
    return settings_file_path(QStringLiteral("rastreamento.conf"));
}

ScanSettings read_scan_settings(const QString &path) {
    ScanSettings read;
    const std::unique_ptr<QSettings> settings = open_settings_file(path, read.damaged);
    if (!settings)
        return read;
    if (const QVariant speed = settings->value(SPEED); speed.isValid()) {
        bool ok = false;
        // Parsed as text, so "70" is taken, while "fast" or "120" leaves the default speed.
        const int n = speed.toString().toInt(&ok);
        if (ok && n >= 0 && n <= 100)
            read.speed = n;
        else
            read.damaged = true;
    }
    if (const QVariant key = settings->value(KEY); key.isValid()) {
        const QString text = key.toString();
        // The match is exact and case-sensitive: "f12" is found, "F12" marks the file damaged.
        const auto found = std::ranges::find_if(
            KEY_NAMES, [&](const auto &entry) { return entry.second == text; });
        if (found != KEY_NAMES.end())
            read.key = found->first;
        else
            read.damaged = true;
    }
    if (const std::optional<bool> dwell = read_flag(*settings, DWELL, read.damaged))
        read.dwell = *dwell;
    return read;
}

bool write_scan_settings(const QString &path, const ScanSettings &wanted) {
    return write_settings_file(path, read_scan_settings(path).damaged, [&](QSettings &settings) {
        settings.setValue(SPEED, std::clamp(wanted.speed, 0, 100));
        settings.setValue(KEY, switch_key_name(wanted.key));
        settings.setValue(DWELL, wanted.dwell);
    });
}
