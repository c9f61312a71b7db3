// Peak and resident memory of the whole keyboard at each size, each in a child process of its
// own. The peak is read as VmHWM, which belongs to the process image: ru_maxrss would carry over
// the peak of the parent, which holds every fixture.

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
    // The saves run off the event loop now: wait for them, so that their snapshot counts.
    w.salvar_aprendido();
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 1;
    // The peak, and what stays resident once the start and the save are over.
    QByteArray pico, residente;
    for (const QByteArray &linha : status.readAll().split('\n')) {
        if (linha.startsWith("VmHWM:"))
            pico = linha.mid(6).trimmed().split(' ').value(0);
        else if (linha.startsWith("VmRSS:"))
            residente = linha.mid(6).trimmed().split(' ').value(0);
    }
    if (pico.isEmpty() || residente.isEmpty())
        return 1;
    std::printf("%s %s\n", pico.constData(), residente.constData());
    return 0;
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
            const QList<QByteArray> kb = filho.readAllStandardOutput().trimmed().split(' ');
            st.counters["pico_MiB"] = kb.value(0).toDouble() / 1024;
            st.counters["residente_MiB"] = kb.value(1).toDouble() / 1024;
        }
    };
    caso_unico("memoria/vazia",
               [&b, medir](benchmark::State &st) { medir(st, b.nova_casa(0, 0)); });
    for (const auto &[np, nf] : COMBINACOES) {
        caso_unico("memoria/p:" + tamanho(np) + "/f:" + tamanho(nf),
                   [&b, medir, np, nf](benchmark::State &st) { medir(st, b.nova_casa(np, nf)); });
    }
}
