#include "config/settings_file.h"

#include "config/constants.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
// No file means nothing to keep, which counts as success. A second copy within the same second
// gets "-2", the next "-3", since QFile::copy refuses to overwrite.
bool keep_beside(const QString &path) {
    if (!QFileInfo::exists(path))
        return true;
    const QString base = path + QStringLiteral(".danificado-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return QFile::copy(path, name);
}
}  // namespace

QString settings_file_path(const QString &name) {
    QString folder = folder_named(qgetenv("XDG_CONFIG_HOME"), "XDG_CONFIG_HOME");
    // Only an absolute folder is taken, as other desktop programs do.
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        const QString home = home_dir();
        if (home.isEmpty())
            return QString();
        folder = home + QStringLiteral("/.config");
    }
    return folder + QStringLiteral("/teclado-virtual/") + name;
}

bool write_settings_file(const QString &path, bool damaged,
                         const std::function<void(QSettings &)> &fill) {
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The copy comes before QSettings opens the file for writing; if it fails, the write is given
    // up and the original stays.
    if (damaged && !keep_beside(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    // A file QSettings could not parse would be written over with only what it understood.
    if (settings.status() != QSettings::NoError && !damaged)
        return false;
    // QSettings has loaded the existing keys by now, so those that `fill` does not set stay in the
    // file.
    fill(settings);
    // Written out now, so that the status below covers the write; left to the destructor, a
    // failure would go unnoticed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::unique_ptr<QSettings> open_settings_file(const QString &path, bool &damaged) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError) {
        damaged = true;
        return nullptr;
    }
    return settings;
}

std::optional<bool> read_flag(const QSettings &settings, QLatin1StringView key, bool &damaged) {
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    const QString text = value.toString();
    // Only these exact spellings count: "1" or "True" marks the file damaged.
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return text == QLatin1String("true");
    damaged = true;
    return std::nullopt;
}
