#pragma once

// What every benchmark case shares: the fixture dictionaries, their files in a temporary
// folder, and the sizes the cases run at.

#include "fixtures.h"
#include "literal.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"

inline constexpr std::array<qsizetype, 4> TAMANHOS_PALAVRAS{1000, 10000, 100000, 1000000};
inline constexpr std::array<qsizetype, 3> TAMANHOS_FRASES{100, 10000, 100000};
// Word and phrase counts the window cases run with: the two targets and the way up to them.
inline constexpr std::array<std::pair<qsizetype, qsizetype>, 5> COMBINACOES{{
    {1000, 100},
    {10000, 10000},
    {100000, 10000},
    {100000, 100000},
    {1000000, 100000},
}};

// Samples of each query kind; the literal answers at a million words take a tenth of a second
// each, so a few dozen keep the checks and the timings short.
inline constexpr int AMOSTRAS = 16;
// Repetitions of every timed case; the reports give their median.
inline constexpr int REPETICOES = 5;

class Bancada {
public:
    // Reads the word list and the fortunes and writes every fixture file; false when the
    // sources are not installed.
    bool preparar();

    Fontes fontes;
    QMap<qsizetype, DicionarioFrequencia> palavras;
    QMap<qsizetype, DicionarioFrequencia> frases;

    QString arquivo_palavras(qsizetype n) const;
    QString arquivo_frases(qsizetype n) const;
    // A fresh home folder holding copies of the two fixture files, for a window of its own.
    QString nova_casa(qsizetype n_palavras, qsizetype n_frases);

    // The stores over the fixture files, loaded once and shared by the query cases.
    WordSuggestionEngine &motor_palavras(qsizetype n);
    PhraseSuggestionEngine &motor_frases(qsizetype n);

    Bancada();
    ~Bancada();

private:
    QTemporaryDir raiz_;
    int casas_ = 0;
    std::map<qsizetype, std::unique_ptr<WordSuggestionEngine>> motores_palavras_;
    std::map<qsizetype, std::unique_ptr<PhraseSuggestionEngine>> motores_frases_;
};

// What the cases need of each learning store, so that one piece of code serves both: its
// name, sizes and members, its query with the literal rule beside it, and samples of what the
// window asks it (prefixes of 0 to 4 letters, contexts of 0 to 3 words).
template <typename Store>
struct Loja;
template <>
struct Loja<WordSuggestionEngine> {
    static constexpr const char *NOME = "palavras";
    static constexpr const char *PERGUNTA = "prefixo";
    static constexpr int MAIOR_PERGUNTA = 4;
    static constexpr int LIMITE_JANELA = 5;
    static constexpr auto TAMANHOS = TAMANHOS_PALAVRAS;
    static constexpr auto DICIONARIO = &WordSuggestionEngine::palavras;
    static constexpr auto REGISTRAR = &WordSuggestionEngine::registrar_palavra;
    static constexpr auto SALVAR = &WordSuggestionEngine::_salvar_dicionario;
    static constexpr auto PERGUNTAR = &WordSuggestionEngine::obter_sugestoes;
    static constexpr auto REGRA = &literal::sugestoes_palavras;
    static DicionarioFrequencia &fixture(Bancada &b, qsizetype n) { return b.palavras[n]; }
    static QString arquivo(const Bancada &b, qsizetype n) { return b.arquivo_palavras(n); }
    static WordSuggestionEngine &motor(Bancada &b, qsizetype n) { return b.motor_palavras(n); }
    static QStringList amostras(Bancada &b, qsizetype n, int letras) {
        return prefixos(b.palavras[n], letras, AMOSTRAS, n);
    }
};
template <>
struct Loja<PhraseSuggestionEngine> {
    static constexpr const char *NOME = "frases";
    static constexpr const char *PERGUNTA = "contexto";
    static constexpr int MAIOR_PERGUNTA = 3;
    static constexpr int LIMITE_JANELA = 3;
    static constexpr auto TAMANHOS = TAMANHOS_FRASES;
    static constexpr auto DICIONARIO = &PhraseSuggestionEngine::frases;
    static constexpr auto REGISTRAR = &PhraseSuggestionEngine::registrar_frase;
    static constexpr auto SALVAR = &PhraseSuggestionEngine::_salvar;
    static constexpr auto PERGUNTAR = &PhraseSuggestionEngine::obter_sugestoes_contextuais;
    static constexpr auto REGRA = &literal::sugestoes_frases;
    static DicionarioFrequencia &fixture(Bancada &b, qsizetype n) { return b.frases[n]; }
    static QString arquivo(const Bancada &b, qsizetype n) { return b.arquivo_frases(n); }
    static PhraseSuggestionEngine &motor(Bancada &b, qsizetype n) { return b.motor_frases(n); }
    static QStringList amostras(Bancada &b, qsizetype, int palavras) {
        return contextos(b.fontes, palavras, AMOSTRAS, 7);
    }
};

// Sets HOME for the life of the object, so that the window's stores find the fixture files.
class CasaApontada {
public:
    explicit CasaApontada(const QString &casa);
    ~CasaApontada();
    CasaApontada(const CasaApontada &) = delete;
    CasaApontada &operator=(const CasaApontada &) = delete;

private:
    QByteArray antiga_;
};

// Registers a case timed in wall-clock time, repeated so that its median can be reported.
benchmark::internal::Benchmark *caso(const std::string &nome,
                                     std::function<void(benchmark::State &)> corpo);
// Registers a case that runs once: it reports counters rather than a time.
benchmark::internal::Benchmark *caso_unico(const std::string &nome,
                                           std::function<void(benchmark::State &)> corpo);
// "1k", "100k", "1M".
std::string tamanho(qsizetype n);

// Each registers its cases; the checks run before any case is timed and return false, after
// saying what differs, when the stores and the literal rules disagree.
bool conferir_consultas(Bancada &bancada);
bool conferir_arquivos(Bancada &bancada);
void registrar_consultas(Bancada &bancada);
void registrar_arquivos(Bancada &bancada);
void registrar_janela(Bancada &bancada);
// The keystroke savings of a pointer user on held-out text, on the typing model; one case types
// the same clicks on the real window too.
void registrar_economia();
void registrar_memoria(Bancada &bancada, const char *executavel);

// The child process of the memory case: builds the window over `casa`, types a little and
// prints its peak resident size in kB.
int medir_pico(const QString &casa);
