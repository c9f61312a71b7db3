/*
 * Builds the ground that the benchmark cases stand on: dictionaries of fixed sizes, their files in
 * a temporary folder, and stores loaded from those files on first use. The preparation must
 * succeed before a store or a home folder is asked for, since both read the files it writes. Two
 * helpers register cases with shared settings, and a guard points HOME at a folder while a window
 * is built.
 */
#include "bancada.h"

#include "literal.h"

#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {
bool gravar(const QString &path, const QByteArray &conteudo) {
    QFile f(path);
    // A short write counts as failure too, so no case starts from a truncated fixture.
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}
}  // namespace

bool Bancada::preparar() {
    if (!raiz_.isValid())
        return false;
    // Asks for the largest size of each kind, which is the last entry because the size arrays
    // ascend.
    fontes = ler_fontes(TAMANHOS_PALAVRAS.back(), TAMANHOS_FRASES.back());
    if (fontes.palavras.size() < TAMANHOS_PALAVRAS.back() ||
        fontes.frases.size() < TAMANHOS_FRASES.back()) {
        std::fprintf(stderr, "wbrazilian or fortunes-br missing: run ./scripts/bench.sh\n");
        return false;
    }
    std::printf("fixtures: %lld real words of %lld, %lld real sentences of %lld phrases\n",
                static_cast<long long>(fontes.palavras_reais),
                static_cast<long long>(fontes.palavras.size()),
                static_cast<long long>(fontes.frases_reais),
                static_cast<long long>(fontes.frases.size()));
    for (const qsizetype n : TAMANHOS_PALAVRAS) {
        palavras[n] = com_contagens_zipf(fontes.palavras, n, 100 + n);
        // The bytes come from the literal rule, not from a store's own save, so loading them tests
        // the store against an independent layout.
        if (!gravar(arquivo_palavras(n), literal::arquivo(palavras[n])))
            return false;
    }
    for (const qsizetype n : TAMANHOS_FRASES) {
        frases[n] = com_contagens_zipf(fontes.frases, n, 200 + n);
        if (!gravar(arquivo_frases(n), literal::arquivo(frases[n])))
            return false;
    }
    return true;
}

Bancada::Bancada() = default;
// Members go in reverse order of declaration, so the stores are destroyed before the temporary
// folder is removed.
Bancada::~Bancada() = default;

QString Bancada::arquivo_palavras(qsizetype n) const {
    return raiz_.filePath(QStringLiteral("palavras-%1.json").arg(n));
}

QString Bancada::arquivo_frases(qsizetype n) const {
    return raiz_.filePath(QStringLiteral("frases-%1.json").arg(n));
}

QString Bancada::nova_casa(qsizetype n_palavras, qsizetype n_frases) {
    // The counter rises before use, giving casa-1, casa-2 and so on; QFile::copy refuses to
    // overwrite, so each home needs a new name.
    const QString casa = raiz_.filePath(QStringLiteral("casa-%1").arg(++casas_));
    QDir().mkpath(casa);
    QFile::copy(arquivo_palavras(n_palavras), casa + QStringLiteral("/.teclado_palavras.json"));
    QFile::copy(arquivo_frases(n_frases), casa + QStringLiteral("/.teclado_frases_sugeridas.json"));
    return casa;
}

namespace {
// The query cases time the learned words alone, as the literal rule ranks them: without the
// base vocabulary that the windows read from beside the program.
std::unique_ptr<WordSuggestionEngine> novo(std::unique_ptr<WordSuggestionEngine> *,
                                           const QString &path) {
    return std::make_unique<WordSuggestionEngine>(path, QString(), false);
}
// The unnamed pointer is never read: its type selects the overload, which a return type alone
// could not do.
std::unique_ptr<PhraseSuggestionEngine> novo(std::unique_ptr<PhraseSuggestionEngine> *,
                                             const QString &path) {
    return std::make_unique<PhraseSuggestionEngine>(path);
}

template <typename Store>
Store &carregado(std::map<qsizetype, std::unique_ptr<Store>> &motores, const QString &path,
                 qsizetype n) {
    // A size seen for the first time gets a null entry, filled through this reference. Later calls
    // return the same store, so a change made to it reaches every later user; callers that alter
    // one work on a copy.
    auto &motor = motores[n];
    if (!motor)
        motor = novo(&motor, path);
    return *motor;
}
}  // namespace

WordSuggestionEngine &Bancada::motor_palavras(qsizetype n) {
    return carregado(motores_palavras_, arquivo_palavras(n), n);
}

PhraseSuggestionEngine &Bancada::motor_frases(qsizetype n) {
    return carregado(motores_frases_, arquivo_frases(n), n);
}

// The old value is read in the initializer, before the body replaces it. Nested guards must end in
// reverse order to restore it.
CasaApontada::CasaApontada(const QString &casa) : antiga_(qgetenv("HOME")) {
    qputenv("HOME", QFile::encodeName(casa));
}

CasaApontada::~CasaApontada() {
    qputenv("HOME", antiga_);
}

benchmark::internal::Benchmark *caso(const std::string &nome,
                                     std::function<void(benchmark::State &)> corpo) {
    // Five repetitions of at least 0.1 s make half a second the least a case takes.
    return benchmark::RegisterBenchmark(nome.c_str(), std::move(corpo))
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(0.1)
        ->Repetitions(REPETICOES)
        ->ReportAggregatesOnly(true);
}

benchmark::internal::Benchmark *caso_unico(const std::string &nome,
                                           std::function<void(benchmark::State &)> corpo) {
    return benchmark::RegisterBenchmark(nome.c_str(), std::move(corpo))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(1);
}

std::string tamanho(qsizetype n) {
    // Millions are tested first, or 1000000 would come out as 1000k. A size that is no whole
    // multiple stays in digits: 1500 gives 1500.
    if (n >= 1000000 && n % 1000000 == 0)
        return std::to_string(n / 1000000) + "M";
    if (n >= 1000 && n % 1000 == 0)
        return std::to_string(n / 1000) + "k";
    return std::to_string(n);
}
