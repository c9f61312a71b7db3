// Peak memory of the whole keyboard at each size, each in a child process of its own. The peak
// is read as VmHWM, which belongs to the process image: ru_maxrss would carry over the peak of
// the parent, which holds every fixture.

#include "bancada.h"

#include "platform/recording_input_synthesizer.h"
#include "ui/teclado_widget.h"

#include <QApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <memory>

int medir_pico(const QString &casa) {
    const CasaApontada apontada(casa);
    TecladoAjustado w(std::make_unique<RecordingInputSynthesizer>());
    w.show();
    QApplication::processEvents();
    // A few keys, so that both queries and a save have run.
    for (const QChar c : QStringLiteral("bom dia para vo"))
        w.escrever(QString(c));
    QApplication::processEvents();
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 1;
    for (const QByteArray &linha : status.readAll().split('\n')) {
        if (linha.startsWith("VmHWM:")) {
            std::printf("%s\n", linha.mid(6).trimmed().split(' ').value(0).constData());
            return 0;
        }
    }
    return 1;
}

void registrar_memoria(Bancada &b, const char *executavel) {
    const QString programa = QString::fromLocal8Bit(executavel);
    const auto medir = [programa](benchmark::State &st, const QString &casa) {
        for (auto _ : st) {
            QProcess filho;
            filho.start(programa, {QStringLiteral("--pico-memoria"), casa});
            if (!filho.waitForFinished(600000) || filho.exitCode() != 0) {
                st.SkipWithError("the child process failed");
                return;
            }
            st.counters["pico_MiB"] = filho.readAllStandardOutput().trimmed().toDouble() / 1024;
        }
    };
    caso_unico("memoria/vazia",
               [&b, medir](benchmark::State &st) { medir(st, b.nova_casa(0, 0)); });
    for (const auto &[np, nf] : COMBINACOES) {
        caso_unico("memoria/p:" + tamanho(np) + "/f:" + tamanho(nf),
                   [&b, medir, np, nf](benchmark::State &st) { medir(st, b.nova_casa(np, nf)); });
    }
}
