#include "config/suggestion_settings.h"

#include "config/constants.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
constexpr QLatin1StringView KEY{"sugestoes/vocabulario_base"};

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

QString suggestion_settings_path() {
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        const QString home = home_dir();
        if (home.isEmpty())
            return QString();
        folder = home + QStringLiteral("/.config");
    }
    return folder + QStringLiteral("/teclado-virtual/sugestoes.conf");
}

SuggestionSettings read_suggestion_settings(const QString &path) {
    SuggestionSettings read;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return read;
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        read.damaged = true;
        return read;
    }
    const QVariant value = settings.value(KEY);
    if (!value.isValid())
        return read;
    const QString text = value.toString();
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        read.base_vocabulary = text == QLatin1String("true");
    else
        read.damaged = true;
    return read;
}

bool write_suggestion_settings(const QString &path, const SuggestionSettings &wanted) {
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const bool damaged = read_suggestion_settings(path).damaged;
    if (damaged && !keep_beside(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    // What QSettings could not parse would be written over with only what it understood.
    if (settings.status() != QSettings::NoError && !damaged)
        return false;
    settings.setValue(KEY, wanted.base_vocabulary);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
