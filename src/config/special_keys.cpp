/*
 * Names a special key by its enumerator's spelling, through cases generated from the shared key
 * list.
 */
#include "config/special_keys.h"

QString special_key_name(SpecialKey key) {
    switch (key) {
#define TECLADO_NAME(name, keysym) \
    case SpecialKey::name:         \
        return QStringLiteral(#name);
        TECLADO_SPECIAL_KEYS(TECLADO_NAME)
#undef TECLADO_NAME
    }
    return QString();
}
