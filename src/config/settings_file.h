#pragma once

#include <QLatin1StringView>
#include <QSettings>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The settings this keyboard keeps beside the four state files (the window's place, scanning,
// the base vocabulary): INI files of their own in the user's configuration folder.

// The file of that name in $XDG_CONFIG_HOME/teclado-virtual/ (~/.config when the variable is
// unset or not absolute); empty when there is no home to put it in.
QString settings_file_path(const QString &name);

// Writes the file through `fill`. A file that was read as damaged is first copied beside, as
// "<path>.danificado-<time>", so that nothing the user had is lost; false when anything failed,
// the file then as it was.
bool write_settings_file(const QString &path, bool damaged,
                         const std::function<void(QSettings &)> &fill);

// The file to read: null where there is none (the defaults hold), and null with `damaged` set
// where QSettings cannot parse it.
std::unique_ptr<QSettings> open_settings_file(const QString &path, bool &damaged);

// A key written as "true" or "false": nullopt where it is absent, and also where it holds
// anything else, which sets `damaged`.
std::optional<bool> read_flag(const QSettings &settings, QLatin1StringView key, bool &damaged);

// A record of true/false options, each under its key; the record has a `damaged` field.
template <typename Record, std::size_t N>
using FlagKeys = std::array<std::pair<QLatin1StringView, bool Record::*>, N>;

template <typename Record, std::size_t N>
Record read_flag_settings(const QString &path, const FlagKeys<Record, N> &keys) {
    Record read;
    const std::unique_ptr<QSettings> settings = open_settings_file(path, read.damaged);
    if (!settings)
        return read;
    for (const auto &[key, field] : keys) {
        if (const std::optional<bool> value = read_flag(*settings, key, read.damaged))
            read.*field = *value;
    }
    return read;
}

template <typename Record, std::size_t N>
bool write_flag_settings(const QString &path, const FlagKeys<Record, N> &keys,
                         const Record &wanted) {
    return write_settings_file(path, read_flag_settings(path, keys).damaged,
                               [&](QSettings &settings) {
                                   for (const auto &[key, field] : keys)
                                       settings.setValue(key, wanted.*field);
                               });
}
