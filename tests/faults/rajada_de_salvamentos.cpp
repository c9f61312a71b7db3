// Child of the kill-during-saves row: the keyboard window in the HOME it is given, saving all
// four files round after round until it is killed. Round i types palavra_da_rodada(i) and a
// blank (the word file), Enter (the learned phrase file), stores "frase i" under the digit i % 10
// (the numbered phrase file) and switches dwell (the configuration); then it prints i.
// With --diario a round does not end with the rewrite of the learned files: it waits until its
// counts are in their journals, as a second of typing leaves them.

#include "engine/phrase_manager.h"
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "falhas.h"
#include "platform/recording_input_synthesizer.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

#include <QApplication>
#include <QEventLoop>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const bool diario = app.arguments().contains(QStringLiteral("--diario"));
    TecladoAjustado teclado(std::make_unique<RecordingInputSynthesizer>());
    for (int i = 0;; ++i) {
        for (const QChar c : palavra_da_rodada(i))
            teclado.botoes_letras.value(QString(c))->click();
        teclado.escrever(QStringLiteral(" "));
        teclado._pressionar_enter();
        teclado.gerenciador_frases()->adicionar_frase(QString::number(i % 10),
                                                      QStringLiteral("frase %1").arg(i));
        teclado._toggle_dwell();
        // A round stands for a second of typing: what it learned is on disk before it is told.
        if (diario) {
            const auto anotado = [&] {
                return teclado.suggestion_engine()->tudo_anotado() &&
                       teclado.phrase_engine()->tudo_anotado();
            };
            while (!anotado())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            teclado.salvar_aprendido();
        }
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
