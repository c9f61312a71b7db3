// Child of the kill-during-save test: saves an ever larger word file until it is killed,
// printing a line after each save so that the parent knows saves are under way.
#include "engine/word_suggestion.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2)
        return 2;
    WordSuggestionEngine engine(QString::fromLocal8Bit(argv[1]));
    // A large file, so that a kill most likely lands in the middle of writing it.
    for (int i = 0; i < STORE_SAVE_LOOP_BASE; ++i)
        engine.palavras.insert(QStringLiteral("Base%1").arg(i), i + 1);
    for (qint64 i = 0;; ++i) {
        engine.registrar_palavra(QStringLiteral("palavra%1").arg(i));
        std::printf("%lld\n", static_cast<long long>(i));
        std::fflush(stdout);
    }
}
