// The keyboard's benchmarks: every case at every size, checked against the literal rules
// before anything is timed, then a summary of the medians with the literal-to-store ratios.

#include "bancada.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
// Shows the medians only, and keeps them for the summary.
class Relator : public benchmark::ConsoleReporter {
public:
    struct Mediana {
        // In the unit of `unidade`, which may differ between cases; ms() converts it before
        // printing or dividing.
        double tempo;
        benchmark::TimeUnit unidade;
        benchmark::UserCounters contadores;
    };
    std::map<std::string, Mediana> medianas;
    // The map sorts by name, so this list keeps the order in which cases first reported.
    std::vector<std::string> ordem;

    void ReportRuns(const std::vector<Run> &runs) override {
        std::vector<Run> mostrar;
        for (const Run &r : runs) {
            // A repeated case reports every repetition and then its aggregates, of which only the
            // median passes. A case run once has no aggregate, so its single run stands in. Failed
            // runs are shown as well.
            const bool mediana = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool unica = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (!mediana && !unica && !r.error_occurred)
                continue;
            mostrar.push_back(r);
            const std::string nome = r.run_name.function_name;
            if (!medianas.count(nome))
                ordem.push_back(nome);
            medianas[nome] = {r.GetAdjustedRealTime(), r.time_unit, r.counters};
        }
        ConsoleReporter::ReportRuns(mostrar);
    }

    // Medians in milliseconds, with the ratio beside each case that has a literal twin.
    void resumir() const {
        std::printf("\nmedians (ms); x = literal time / store time\n");
        for (const std::string &nome : ordem) {
            const Mediana &m = medianas.at(nome);
            // Literal cases get no line of their own; their time appears beside the "/produto"
            // twin.
            if (nome.ends_with("/literal"))
                continue;
            std::printf("%-40s", nome.c_str());
            if (m.contadores.empty()) {
                std::printf(" %12.4f", ms(m));
            } else {
                for (const auto &[contador, valor] : m.contadores)
                    std::printf(" %s=%g", contador.c_str(), double(valor));
            }
            if (nome.ends_with("/produto")) {
                // The suffix "/produto" has 8 characters, so "a/produto" looks up "a/literal".
                const auto par = medianas.find(nome.substr(0, nome.size() - 8) + "/literal");
                if (par != medianas.end())
                    std::printf("   literal %12.4f   x %8.1f", ms(par->second),
                                ms(par->second) / ms(m));
            }
            std::printf("\n");
        }
    }

private:
    static double ms(const Mediana &m) {
        // The multipliers are units per second: 2500 microseconds become 2500 * 1e3 / 1e6 = 2.5
        // ms.
        return m.tempo * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
               benchmark::GetTimeUnitMultiplier(m.unidade);
    }
};
}  // namespace

int main(int argc, char **argv) {
    // Must precede the QApplication, which picks its platform plugin while being constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, so the benchmark flags are left for Initialize. QApplication
    // keeps a reference to this variable, which therefore has to outlive it.
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    // This mode returns before the fixtures are built and before Initialize reads the arguments.
    if (argc == 3 && std::strcmp(argv[1], "--pico-memoria") == 0)
        return medir_pico(QString::fromLocal8Bit(argv[2]));

    benchmark::Initialize(&argc, argv);
    QElapsedTimer relogio;
    relogio.start();
    // The registered cases refer to this object, so it must live until they have run.
    Bancada bancada;
    if (!bancada.preparar())
        return 1;
    // restart() also resets the clock, so the next message counts the checks alone.
    std::printf("fixtures written in %.1f s\n", relogio.restart() / 1e3);
    if (!conferir_consultas(bancada) || !conferir_arquivos(bancada))
        return 1;
    std::printf("stores and literal rules agree on every fixture (%.1f s)\n",
                relogio.elapsed() / 1e3);

    // These calls only register cases; they run in RunSpecifiedBenchmarks.
    registrar_consultas(bancada);
    registrar_arquivos(bancada);
    registrar_janela(bancada);
    registrar_economia();
    registrar_memoria(bancada, argv[0]);
    Relator relator;
    benchmark::RunSpecifiedBenchmarks(&relator);
    relator.resumir();
    // The cases hold windows, which must go while the application still exists.
    benchmark::ClearRegisteredBenchmarks();
    benchmark::Shutdown();
    return 0;
}
