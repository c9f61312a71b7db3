#pragma once

#include <QString>

#include <functional>

class QSettings;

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
