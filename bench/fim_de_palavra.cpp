// Reported as counters of one run each: the medians and the 99th percentile of many samples,
// which a timed case would fold into one mean.

#include "fim_de_palavra.h"

#include "bancada.h"

#include "engine/contagens_em_fundo.h"
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "platform/recording_input_synthesizer.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {
using Relogio = std::chrono::steady_clock;

// The recording facility, noting when the last text went out.
class Cronometrada : public InputSynthesizer {
public:
    bool key_down(const Key &key) override { return gravada.key_down(key); }
    bool key_up(const Key &key) override { return gravada.key_up(key); }
    // The stamp is taken before forwarding, so what the recorder spends on storing the event stays
    // out of the key time. Each call overwrites the last stamp; keys and mouse clicks leave it
    // alone.
    bool type_text(const QString &text) override {
        saiu = Relogio::now();
        return gravada.type_text(text);
    }
    bool click_mouse(MouseButton button, int count) override {
        return gravada.click_mouse(button, count);
    }
    RecordingInputSynthesizer gravada;
    Relogio::time_point saiu{};
};

double ms(Relogio::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts its own copy, so the caller's samples keep their order, and takes the sample at the
// rounded-down rank without interpolating. With 300 samples, 0.5 gives index 150 and 0.99 gives
// 297; with 7, 0.5 gives index 3, the middle one. The min keeps a fraction of 1 in range. Needs at
// least one sample.
double posto(std::vector<double> amostras, double fracao) {
    std::sort(amostras.begin(), amostras.end());
    return amostras[std::min(amostras.size() - 1, size_t(fracao * double(amostras.size())))];
}

constexpr int FINS_DE_PALAVRA = 300;
constexpr int INICIOS = 7;
// Between two word ends, as a pointer user types: the save of the last one is under way or done.
constexpr int PAUSA_MS = 150;

// Keeps the event loop turning instead of sleeping, so that queued events and timers of the window
// are served during the pause. processEvents returns early once nothing is pending, hence the
// outer loop on the clock.
void esperar(int ms_) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms_)
        QApplication::processEvents(QEventLoop::AllEvents, ms_);
}
}  // namespace

void registrar_fim_de_palavra(Bancada &b) {
    for (const qsizetype n : {qsizetype(100000), qsizetype(1000000)}) {
        const std::string sufixo = "/p:" + tamanho(n) + "/f:10k";
        caso_unico("fim_de_palavra" + sufixo, [&b, n](benchmark::State &st) {
            const QString casa = b.nova_casa(n, 10000);
            // Declared before the window, so it is destroyed after it and stays in force through
            // every word end and the final save.
            const CasaApontada apontada(casa);
            auto entrada = std::make_unique<Cronometrada>();
            // The window takes ownership below; this pointer is for reading the stamp and is good
            // only while the window lives.
            Cronometrada *rec = entrada.get();
            TecladoAjustado w(std::move(entrada));
            w.show();
            QApplication::processEvents();
            DwellButton *espaco = nullptr;
            for (auto *botao : w.findChildren<DwellButton *>()) {
                if (botao->text() == QLatin1String(" "))
                    espaco = botao;
            }
            // Holds a reference to the dictionary, which must stay in place while words are drawn.
            // The fixed seed repeats the same words in every run.
            SorteioPorUso uso(b.palavras[n], 12);
            std::vector<double> ate_a_tecla, clique;
            for (auto _ : st) {
                for (int i = 0; i < FINS_DE_PALAVRA; ++i) {
                    // Put straight into the model, so the click ends a word without any letter key
                    // being pressed, and drawn before the clock starts.
                    w.modelo->palavra_atual = uso.proximo().toLower();
                    const Relogio::time_point antes = Relogio::now();
                    espaco->click();
                    const Relogio::time_point depois = Relogio::now();
                    // Relies on the text going out inside click(): otherwise the stamp would still
                    // be that of the previous word, earlier than the start.
                    ate_a_tecla.push_back(ms(rec->saiu - antes));
                    clique.push_back(ms(depois - antes));
                    esperar(PAUSA_MS);
                    rec->gravada.events.clear();
                }
            }
            w.salvar_aprendido();
            st.counters["tecla_ms_mediana"] = posto(ate_a_tecla, 0.5);
            st.counters["tecla_ms_p99"] = posto(ate_a_tecla, 0.99);
            st.counters["clique_ms_mediana"] = posto(clique, 0.5);
            st.counters["clique_ms_p99"] = posto(clique, 0.99);
        });

        caso_unico("inicio_sem_espera" + sufixo, [&b, n](benchmark::State &st) {
            const QString casa = b.nova_casa(n, 10000);
            const CasaApontada apontada(casa);
            std::vector<double> visivel, pronta;
            for (auto _ : st) {
                for (int i = 0; i < INICIOS; ++i) {
                    const Relogio::time_point antes = Relogio::now();
                    auto w = std::make_unique<TecladoAjustado>(
                        std::make_unique<RecordingInputSynthesizer>(), Carga::EmSegundoPlano);
                    w->show();
                    QApplication::processEvents();
                    visivel.push_back(ms(Relogio::now() - antes));
                    // Both engines must have loaded, and events are served meanwhile so the window
                    // stays live.
                    while (!w->suggestion_engine()->carregado() || !w->phrase_engine()->carregado())
                        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                    // One more pass handles what the end of loading left queued, before the second
                    // stamp. Both stamps count from the same start, so this time includes the
                    // visible one.
                    QApplication::processEvents();
                    pronta.push_back(ms(Relogio::now() - antes));
                }
            }
            st.counters["visivel_ms_mediana"] = posto(visivel, 0.5);
            st.counters["sugestoes_ms_mediana"] = posto(pronta, 0.5);
        });
    }
}
