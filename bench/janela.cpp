// The keyboard window itself over the fixture files: its start, a letter key, a word end, and
// what it does while nobody touches it.

#include "bancada.h"

#include "platform/recording_input_synthesizer.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {
struct Janela {
    QString casa;
    RecordingInputSynthesizer *rec = nullptr;
    std::unique_ptr<TecladoAjustado> w;

    explicit Janela(const QString &casa) : casa(casa) {
        const CasaApontada apontada(casa);
        auto entrada = std::make_unique<RecordingInputSynthesizer>();
        rec = entrada.get();
        w = std::make_unique<TecladoAjustado>(std::move(entrada));
        w->show();
        QApplication::processEvents();
    }

    DwellButton *botao(const QString &rotulo) const {
        for (auto *b : w->findChildren<DwellButton *>()) {
            if (b->text() == rotulo)
                return b;
        }
        return nullptr;
    }
};

// Words the user would type on the letter keys alone, drawn by use.
QStringList digitaveis(const DicionarioFrequencia &d, const TecladoAjustado &w, int quantas) {
    SorteioPorUso uso(d, 3);
    QStringList saida;
    while (saida.size() < quantas) {
        const QString p = uso.proximo().toLower();
        if (std::all_of(p.cbegin(), p.cend(),
                        [&](QChar c) { return w.botoes_letras.contains(QString(c)); }))
            saida.append(p);
    }
    return saida;
}

// A window over the fixture files with what its user types, built at the first run of its case
// and kept: Google Benchmark runs a case several times while it settles the number of
// iterations, and a window over a million words takes a second to build.
struct SessaoDeDigitacao {
    SessaoDeDigitacao(Bancada &b, qsizetype np, qsizetype nf, std::uint64_t semente)
        : bancada(b), n_palavras(np), n_frases(nf), semente(semente) {}

    SessaoDeDigitacao &preparada() {
        if (!j) {
            j = std::make_unique<Janela>(bancada.nova_casa(n_palavras, n_frases));
            palavras = digitaveis(bancada.palavras[n_palavras], *j->w, 64);
            antes = contextos(bancada.fontes, 2, 64, semente);
            j->w->modelo->frase_atual = antes[0] + QLatin1Char(' ');
        }
        return *this;
    }
    const QString &palavra() const { return palavras[p % palavras.size()]; }
    // The next word, after the next two words of a fortune.
    void proxima() {
        ++p;
        letra = 0;
        j->w->modelo->frase_atual = antes[p % antes.size()] + QLatin1Char(' ');
    }

    Bancada &bancada;
    qsizetype n_palavras;
    qsizetype n_frases;
    std::uint64_t semente;
    std::unique_ptr<Janela> j;
    QStringList palavras;
    QStringList antes;
    qsizetype p = 0;
    qsizetype letra = 0;
};

// Timers registered for the window or any object below it.
int timers_ativos(const TecladoAjustado &w) {
    const auto *despachante = QAbstractEventDispatcher::instance();
    int n = int(despachante->registeredTimers(const_cast<TecladoAjustado *>(&w)).size());
    for (QObject *o : w.findChildren<QObject *>())
        n += int(despachante->registeredTimers(o).size());
    return n;
}

double cpu_ms() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1e3 +
           (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e3;
}
}  // namespace

void registrar_janela(Bancada &b) {
    for (const auto &[np, nf] : COMBINACOES) {
        const std::string sufixo = "/p:" + tamanho(np) + "/f:" + tamanho(nf);

        caso("janela/inicio" + sufixo, [&b, np, nf](benchmark::State &st) {
            const QString casa = b.nova_casa(np, nf);
            for (auto _ : st) {
                auto janela = std::make_unique<Janela>(casa);
                st.PauseTiming();
                janela.reset();
                st.ResumeTiming();
            }
        });

        // Letters of words drawn by use, after the two words a fortune begins with, so that
        // both bars answer to what is typed. The repaint of the relabelled keys is included.
        auto letras = std::make_shared<SessaoDeDigitacao>(b, np, nf, 9);
        caso("janela/letra" + sufixo, [letras](benchmark::State &st) {
            SessaoDeDigitacao &d = letras->preparada();
            for (auto _ : st) {
                if (d.letra == d.palavra().size()) {
                    d.proxima();
                    d.j->w->modelo->palavra_atual.clear();
                }
                d.j->w->botoes_letras.value(QString(d.palavra()[d.letra++]))->click();
                QApplication::processEvents();
                d.j->rec->events.clear();
            }
        });

        // The space bar after a known word: counted, the word file rewritten, both bars asked
        // again and relabelled.
        auto espacos = std::make_shared<SessaoDeDigitacao>(b, np, nf, 10);
        caso("janela/espaco" + sufixo, [espacos](benchmark::State &st) {
            SessaoDeDigitacao &d = espacos->preparada();
            DwellButton *espaco = d.j->botao(QStringLiteral(" "));
            for (auto _ : st) {
                st.PauseTiming();
                d.proxima();
                d.j->w->modelo->palavra_atual = d.palavra();
                st.ResumeTiming();
                espaco->click();
                QApplication::processEvents();
                d.j->rec->events.clear();
            }
        });
    }

    // Nothing armed and nothing held, with dwell off and then on: no timer may be registered,
    // and a second of the event loop must cost no CPU to speak of. Reported as counters.
    caso_unico("janela/ociosa", [&b](benchmark::State &st) {
        Janela j(b.nova_casa(100000, 10000));
        for (const QChar c : QStringLiteral("bom dia "))
            j.w->escrever(QString(c));
        for (auto _ : st) {
            for (const char *modo : {"clique", "dwell"}) {
                if (modo == std::string_view("dwell")) {
                    // The Dwell key saves the mode, into the window's own home.
                    const CasaApontada apontada(j.casa);
                    j.w->_toggle_dwell();
                }
                QApplication::processEvents();
                const double antes = cpu_ms();
                QEventLoop laco;
                QTimer::singleShot(1000, &laco, &QEventLoop::quit);
                laco.exec();
                st.counters[std::string("cpu_ms_por_s_") + modo] = cpu_ms() - antes;
                st.counters[std::string("timers_") + modo] = timers_ativos(*j.w);
            }
        }
    });
}
