#include "config/suggestion_settings.h"

#include "config/settings_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
constexpr QLatin1StringView KEY{"sugestoes/vocabulario_base"};

}  // namespace

QString suggestion_settings_path() {
    return settings_file_path(QStringLiteral("sugestoes.conf"));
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
    return write_settings_file(
        path, read_suggestion_settings(path).damaged,
        [&](QSettings &settings) { settings.setValue(KEY, wanted.base_vocabulary); });
}
