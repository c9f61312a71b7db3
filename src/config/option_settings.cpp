/*
 * Loads and saves the general options, using one table of keys for the true or false options and a
 * separate path for the look. Reading fills the flags first and then adds the look to the same
 * result, so damage found in either part ends up in one mark. Saving reads the file again to learn
 * whether it is damaged before replacing it.
 */
#include "config/option_settings.h"

#include "config/settings_file.h"

namespace {
// Reading and writing both walk this table, so a flag added here is loaded and saved alike.
// Renaming a key makes a value already saved under the old name go unread.
constexpr FlagKeys<OptionSettings, 4> KEYS{{
    {QLatin1StringView("opcoes/som_de_clique"), &OptionSettings::click_sound},
    {QLatin1StringView("opcoes/teclado_numerico"), &OptionSettings::numeric_keypad},
    {QLatin1StringView("opcoes/painel_ponteiro"), &OptionSettings::pointer_panel},
    {QLatin1StringView("opcoes/reservar_espaco"), &OptionSettings::reserve_space},
}};

// The look is kept apart from the flags: a name rather than true or false.
constexpr QLatin1StringView THEME{"opcoes/tema"};
constexpr QLatin1StringView LARGER_LABELS{"opcoes/letras_maiores"};
constexpr std::array<std::pair<Theme, QLatin1StringView>, 3> THEME_NAMES{{
    {Theme::Dark, QLatin1StringView("escuro")},
    {Theme::HighContrastDark, QLatin1StringView("alto_contraste_escuro")},
    {Theme::HighContrastLight, QLatin1StringView("alto_contraste_claro")},
}};

// Larger labels come before the theme, because an absent theme returns early and would skip them.
// An absent theme keeps the default, while an unknown name, even "Escuro" with a capital, marks
// the file damaged.
void read_look(const QString &path, OptionSettings &read) {
    const std::unique_ptr<QSettings> settings = open_settings_file(path, read.damaged);
    if (!settings)
        return;
    if (const std::optional<bool> larger = read_flag(*settings, LARGER_LABELS, read.damaged))
        read.larger_labels = *larger;
    const QVariant value = settings->value(THEME);
    if (!value.isValid())
        return;
    for (const auto &[theme, name] : THEME_NAMES) {
        if (value.toString() == name) {
            read.theme = theme;
            return;
        }
    }
    read.damaged = true;
}

// A theme missing from the table is saved as the first entry, "escuro", so a new one needs its row
// there.
QLatin1StringView theme_name(Theme theme) {
    for (const auto &[known, name] : THEME_NAMES) {
        if (known == theme)
            return name;
    }
    return THEME_NAMES.front().second;
}

}  // namespace

QString option_settings_path() {
    return settings_file_path(QStringLiteral("opcoes.conf"));
}

OptionSettings read_option_settings(const QString &path) {
    OptionSettings read = read_flag_settings(path, KEYS);
    read_look(path, read);
    return read;
}

bool write_option_settings(const QString &path, const OptionSettings &wanted) {
    // Damage is judged from the file as it is now, not from `wanted.damaged`, which may be out of
    // date.
    return write_settings_file(path, read_option_settings(path).damaged, [&](QSettings &settings) {
        for (const auto &[key, field] : KEYS)
            settings.setValue(key, wanted.*field);
        settings.setValue(THEME, theme_name(wanted.theme));
        settings.setValue(LARGER_LABELS, wanted.larger_labels);
    });
}
