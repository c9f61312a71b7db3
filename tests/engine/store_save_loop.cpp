// Child of the store tests. With a path alone: saves an ever larger word file until it is
// killed, printing a line after each save so that the parent knows saves are under way. With a
// prefix and a count as well: once a line comes on stdin, learns that many words of that prefix
// and exits, as a second keyboard on the same home would.
#include "engine/word_suggestion.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 2 && argc != 4)
        return 2;
    WordSuggestionEngine engine(QString::fromLocal8Bit(argv[1]));
    if (argc == 4) {
        const QString prefixo = QString::fromLocal8Bit(argv[2]);
        const int n = std::atoi(argv[3]);
        // Both children wait here, so that their saves overlap.
        if (std::getchar() == EOF)
            return 2;
        // A save after every word, as a second between words gives, so that the two
        // children's saves overlap.
        for (int i = 0; i < n; ++i) {
            engine.registrar_palavra(prefixo + QString::number(i));
            engine.concluir_salvamentos();
        }
        return engine.salvo() ? 0 : 1;
    }
    // A large file, so that a kill most likely lands in the middle of writing it.
    for (int i = 0; i < STORE_SAVE_LOOP_BASE; ++i)
        engine.palavras.insert(QStringLiteral("Base%1").arg(i), i + 1);
    for (qint64 i = 0;; ++i) {
        engine.registrar_palavra(QStringLiteral("palavra%1").arg(i));
        engine.concluir_salvamentos();
        std::printf("%lld\n", static_cast<long long>(i));
        std::fflush(stdout);
    }
}
