#include "config/option_settings.h"

#include "config/settings_file.h"

namespace {
constexpr FlagKeys<OptionSettings, 4> KEYS{{
    {QLatin1StringView("opcoes/som_de_clique"), &OptionSettings::click_sound},
    {QLatin1StringView("opcoes/teclado_numerico"), &OptionSettings::numeric_keypad},
    {QLatin1StringView("opcoes/painel_ponteiro"), &OptionSettings::pointer_panel},
    {QLatin1StringView("opcoes/reservar_espaco"), &OptionSettings::reserve_space},
}};

}  // namespace

QString option_settings_path() {
    return settings_file_path(QStringLiteral("opcoes.conf"));
}

OptionSettings read_option_settings(const QString &path) {
    return read_flag_settings(path, KEYS);
}

bool write_option_settings(const QString &path, const OptionSettings &wanted) {
    return write_flag_settings(path, KEYS, wanted);
}
