#include "config/suggestion_settings.h"

#include "config/settings_file.h"

namespace {
constexpr FlagKeys<SuggestionSettings, 4> KEYS{{
    {QLatin1StringView("sugestoes/vocabulario_base"), &SuggestionSettings::base_vocabulary},
    {QLatin1StringView("sugestoes/prever"), &SuggestionSettings::prediction},
    {QLatin1StringView("sugestoes/espaco_apos"), &SuggestionSettings::space_after},
    {QLatin1StringView("sugestoes/maiuscula_inicio"), &SuggestionSettings::capital_start},
}};

}  // namespace

QString suggestion_settings_path() {
    return settings_file_path(QStringLiteral("sugestoes.conf"));
}

SuggestionSettings read_suggestion_settings(const QString &path) {
    return read_flag_settings(path, KEYS);
}

bool write_suggestion_settings(const QString &path, const SuggestionSettings &wanted) {
    return write_flag_settings(path, KEYS, wanted);
}
