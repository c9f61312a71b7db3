/*
 * Works out the paths of the keyboard's state files and looks characters up in the key tables.
 * Each path function goes through home_file to home_dir, and a home that is missing or refused by
 * folder_named comes out as an empty path. The key lookups share other_of, where an empty text
 * means the key has no entry.
 */
#include "config/constants.h"

#include <QByteArray>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

#include <cstdio>

namespace {
QString home_file(const char *name) {
    const QString home = home_dir();
    // Joining an empty home would give "/.teclado_config.json", a file in the root folder.
    return home.isEmpty() ? QString() : home + QLatin1Char('/') + QLatin1String(name);
}

template <size_t N>
QString other_of(const std::array<KeyPair, N> &map, const QString &normal) {
    for (const KeyPair &pair : map) {
        if (normal == QStringView(pair.normal))
            return QString::fromUtf16(pair.other);
    }
    return QString();
}
}  // namespace

QString folder_named(const QByteArray &bytes, const char *what) {
    const QString folder = QFile::decodeName(bytes);
    if (QFile::encodeName(folder) == bytes)
        return folder;
    // The name, decoded, would be another folder's (each byte that is not UTF-8 replaced), which
    // a save would then create: the files of the user's own would be neither read nor written.
    static bool said = false;
    if (!said) {
        said = true;
        std::fprintf(stderr,
                     "Teclado Virtual: %s n\u00e3o \u00e9 UTF-8 v\u00e1lido; nada \u00e9 lido "
                     "nem salvo nesta sess\u00e3o.\n",
                     what);
    }
    return QString();
}

QString home_dir() {
    const QByteArray home = qgetenv("HOME");
    // An empty HOME counts as unset and falls to the passwd entry, but one that folder_named
    // refuses ends the search with an empty text.
    if (!home.isEmpty())
        return folder_named(home, "a pasta pessoal (HOME)");
    // Without HOME, "/" would be taken for the home: as root the state files would land there.
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return folder_named(pw->pw_dir, "a pasta pessoal do usu\u00e1rio");
    return QString();
}

QString CONFIG_PATH() {
    return home_file(".teclado_config.json");
}
QString FRASES_PATH() {
    return home_file(".teclado_frases.json");
}
QString PALAVRAS_PATH() {
    return home_file(".teclado_palavras.json");
}
QString FRASES_SUGERIDAS_PATH() {
    return home_file(".teclado_frases_sugeridas.json");
}

QString shift_of(const QString &normal) {
    return other_of(SHIFT_MAP, normal);
}

QString fn_of(const QString &normal) {
    return other_of(FN_MAP, normal);
}

QString altgr_of(const QString &normal) {
    return other_of(ALTGR_MAP, normal);
}

QStringList alternatives_of(const QString &normal) {
    QStringList alternatives;
    // Splits by UTF-16 unit, so an alternative above 0xFFFF would come out as two broken halves.
    for (const QChar c : other_of(ALTERNATIVES_MAP, normal))
        alternatives << QString(c);
    return alternatives;
}

// Takes a whole code point. The separators 0x1C to 0x1F count as spaces here, unlike in
// QChar::isSpace, and the zero-width space 0x200B does not.
bool eh_espaco(char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20))
        return true;
    if (c >= 0x2000 && c <= 0x200A)
        return true;
    switch (c) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return false;
    }
}
