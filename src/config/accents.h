#pragma once

#include <QString>

// The five accents of the Brazilian keyboard's dead keys (´ ` ~ ^ ¨), which the keyboard
// composes itself: the application only ever sees the finished character.
bool is_accent(const QString &c);

// The lower-case letter an accent makes of a lower-case letter ("á" of ´ and "a"), or an empty
// text when the two do not compose.
QString compose(const QString &accent, const QString &letter);
