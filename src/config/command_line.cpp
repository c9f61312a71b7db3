/*
 * Matches each argument against one table of option and mode pairs, the same table that decides
 * whether a text names a mode. Nothing here prints or exits: the help flag, the mode and the
 * warnings go back in a CommandLine for the caller to act on. A new mode needs a row in the table
 * and a line in the usage text.
 */
#include "config/command_line.h"

namespace {
struct ModeOption {
    const char *option;
    const char *mode;
};

constexpr ModeOption MODE_OPTIONS[] = {
    {"--clique", "clicar"},
    {"--dwell", "focalizar"},
    {"--rastrear", "rastrear"},
};
}  // namespace

bool is_mode_name(const QString &mode) {
    for (const ModeOption &m : MODE_OPTIONS) {
        if (mode == QLatin1String(m.mode))
            return true;
    }
    return false;
}

CommandLine parse_command_line(const QStringList &arguments) {
    CommandLine line;
    QString mode_option;
    for (const QString &argument : arguments) {
        if (argument == u"--help" || argument == u"-h") {
            line.help = true;
            continue;
        }
        bool known = false;
        for (const ModeOption &m : MODE_OPTIONS) {
            if (argument != QLatin1String(m.option))
                continue;
            known = true;
            // Repeating the same option is no conflict. With "--dwell --rastrear" the warning
            // names both and the mode ends as "rastrear"; a third option is compared only with the
            // one just before it.
            if (!mode_option.isEmpty() && mode_option != argument)
                line.warnings << QStringLiteral(
                                     "%1 e %2 pedem modos diferentes; vale o \u00faltimo, %2")
                                     .arg(mode_option, argument);
            mode_option = argument;
            line.mode = QString::fromLatin1(m.mode);
        }
        if (!known)
            line.warnings << QStringLiteral("op\u00e7\u00e3o desconhecida, deixada de lado: %1")
                                 .arg(argument);
    }
    return line;
}

QString command_line_usage() {
    return QStringLiteral(
        "Uso: teclado-virtual [--dwell | --rastrear | --clique]\n"
        "\n"
        "Sem op\u00e7\u00e3o, o teclado abre no modo salvo nas op\u00e7\u00f5es.\n"
        "  --dwell     abre com o dwell ligado: repousar o ponteiro sobre uma tecla a aciona\n"
        "  --rastrear  abre com o rastreamento (varredura), para quem usa um acionador\n"
        "  --clique    abre no modo de clicar nas teclas\n"
        "O modo pedido fica salvo, como se escolhido nas op\u00e7\u00f5es. Com o teclado j\u00e1 "
        "aberto,\no pedido passa para ele.\n"
        "  -h, --help  mostra esta ajuda\n");
}
