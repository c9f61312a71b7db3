/*
 * Swaps two environment variables for paths in a temporary folder and restores them on
 * destruction, with small helpers to write, read and look for files in that folder.
 */
#include "temporary_home.h"

#include <QFile>

// qgetenv gives an empty value both for an unset variable and for an empty one, so the flags
// record which it was.
TemporaryHome::TemporaryHome()
    : was_set_(qEnvironmentVariableIsSet("HOME")),
      previous_(qgetenv("HOME")),
      config_was_set_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      previous_config_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("HOME", QFile::encodeName(folder_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.filePath(QStringLiteral(".config"))));
}

TemporaryHome::~TemporaryHome() {
    // Unset stays unset: a child process that falls back on the password database when HOME is
    // missing would otherwise get an empty one.
    if (was_set_)
        qputenv("HOME", previous_);
    else
        qunsetenv("HOME");
    if (config_was_set_)
        qputenv("XDG_CONFIG_HOME", previous_config_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TemporaryHome::file_path(const char *name) const {
    return folder_.filePath(QLatin1String(name));
}

bool TemporaryHome::write(const char *name, const QByteArray &bytes) const {
    QFile f(file_path(name));
    // Opening for writing empties an existing file, and a partial write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray TemporaryHome::read(const char *name) const {
    QFile f(file_path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TemporaryHome::exists(const char *name) const {
    return QFile::exists(file_path(name));
}
