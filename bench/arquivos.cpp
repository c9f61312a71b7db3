// Loading the two learned files, counting, the rewrite of the file, and the journal's record of
// a count.

#include "bancada.h"
#include "fim_de_palavra.h"
#include "literal.h"

#include "engine/json_store.h"
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>

namespace {
QByteArray ler(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool mesmo_arquivo(const QString &path, const DicionarioFrequencia &d, const char *qual,
                   qsizetype n) {
    if (ler(path) == literal::arquivo(d))
        return true;
    std::fprintf(stderr, "%s file of %lld not laid out by the rule\n", qual,
                 static_cast<long long>(n));
    return false;
}

// Times one construction per iteration; tearing the store down is not part of a start.
template <typename Store>
void carregar(benchmark::State &st, const QString &path) {
    std::optional<Store> store;
    for (auto _ : st) {
        store.emplace(path);
        st.PauseTiming();
        store.reset();
        st.ResumeTiming();
    }
}

// Keys of every kind of code unit the escapes treat apart: controls, the quotation mark and the
// reverse solidus, two- and three-byte characters, pairs and lone halves of surrogates.
DicionarioFrequencia chaves_de_toda_sorte() {
    static constexpr char16_t UNIDADES[] = {0x00,   0x01,   0x08,   0x09,   0x0a,   0x0b,   0x0c,
                                            0x0d,   0x1f,   0x20,   0x22,   0x2f,   0x5c,   0x41,
                                            0x7f,   0x80,   0xe7,   0x7ff,  0x800,  0x2028, 0xd83d,
                                            0xde00, 0xdbff, 0xdc00, 0xe000, 0xfeff, 0xffff};
    Sorteio sorteio(42);
    DicionarioFrequencia d;
    for (int i = 0; i < 2000; ++i) {
        QString chave;
        for (qsizetype n = sorteio.ate(8); n >= 0; --n)
            chave += QChar(UNIDADES[sorteio.ate(std::size(UNIDADES))]);
        d.insert(chave, 1 + sorteio.ate(1000));
    }
    return d;
}

// The store's file after a save, and after two more counts, one of a text that needs escapes,
// is what the rule lays out.
template <typename Store>
bool conferir_gravacao(Bancada &b, const QString &rascunho, const QString &estranha) {
    using L = Loja<Store>;
    for (const qsizetype n : L::TAMANHOS) {
        Store motor = L::motor(b, n);
        // Gone, so that the save finds nothing of the last size to merge in.
        QFile::remove(rascunho);
        motor.arquivo_path = rascunho;
        (motor.*L::SALVAR)();
        if (!mesmo_arquivo(motor.arquivo_path, L::fixture(b, n), L::NOME, n))
            return false;
        (motor.*L::REGISTRAR)(estranha);
        (motor.*L::REGISTRAR)(L::fixture(b, n).entradas().first().first);
        (motor.*L::SALVAR)();
        if (!mesmo_arquivo(motor.arquivo_path, motor.*L::DICIONARIO, L::NOME, n))
            return false;
    }
    return true;
}

// Loading each file at start; counting a known text again, which only asks for a save; and the
// count with the rewrite of the whole file that the worker then makes.
template <typename Store>
void registrar_carga_e_contagem(Bancada &b) {
    using L = Loja<Store>;
    for (const qsizetype n : L::TAMANHOS) {
        const QString path = L::arquivo(b, n);
        caso(std::string("carga/") + L::NOME + "/n:" + tamanho(n),
             [path](benchmark::State &st) { carregar<Store>(st, path); });
    }
    for (const qsizetype n : L::TAMANHOS) {
        caso(std::string("registrar/") + L::NOME + "/n:" + tamanho(n),
             [&b, n](benchmark::State &st) {
                 QTemporaryDir dir;
                 Store motor = L::motor(b, n);
                 motor.arquivo_path = dir.filePath(QStringLiteral("aprendidas.json"));
                 SorteioPorUso uso(L::fixture(b, n), 5);
                 for (auto _ : st)
                     (motor.*L::REGISTRAR)(uso.proximo());
             });
        caso(std::string("gravar/") + L::NOME + "/n:" + tamanho(n), [&b, n](benchmark::State &st) {
            QTemporaryDir dir;
            Store motor = L::motor(b, n);
            motor.arquivo_path = dir.filePath(QStringLiteral("aprendidas.json"));
            SorteioPorUso uso(L::fixture(b, n), 5);
            for (auto _ : st) {
                (motor.*L::REGISTRAR)(uso.proximo());
                (motor.*L::SALVAR)();
            }
        });
    }
}
// What this process sent to the disk: whole pages, as the kernel writes them, less those of
// files removed before they were written (each save's lock file).
qint64 bytes_escritos() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    qint64 escritos = 0;
    for (const QByteArray &linha : io.readAll().split('\n')) {
        if (linha.startsWith("write_bytes:"))
            escritos += linha.mid(12).trimmed().toLongLong();
        else if (linha.startsWith("cancelled_write_bytes:"))
            escritos -= linha.mid(22).trimmed().toLongLong();
    }
    return escritos;
}

// A second of typing with one word in it, beside a word file of n words: the word's record
// appended to the journal and synced. The counter is what reached the disk per learned word;
// the file's rewrites come on top, at most eight times the journal's bytes (loja_de_contagens.h).
void registrar_diario(Bancada &b) {
    using L = Loja<WordSuggestionEngine>;
    for (const qsizetype n : {qsizetype(100000), qsizetype(1000000)}) {
        caso(std::string("diario/palavras/n:") + tamanho(n), [&b, n](benchmark::State &st) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("aprendidas.json"));
            QFile::copy(L::arquivo(b, n), path);
            ArquivoDaLoja arquivo;
            DicionarioFrequencia mapa = carregar_contagens_e_diario(path, arquivo);
            SorteioPorUso uso(L::fixture(b, n), 5);
            const qint64 antes = bytes_escritos();
            qint64 diario = 0;
            for (auto _ : st) {
                const QString palavra = uso.proximo();
                contar(mapa, palavra);
                anotar_no_diario(path, {{palavra, *mapa.find(palavra)}}, arquivo);
                diario = arquivo.diario_lido;
            }
            st.counters["disco_por_palavra"] =
                double(bytes_escritos() - antes) / double(st.iterations());
            st.counters["diario_por_palavra"] = double(diario) / double(st.iterations());
        });
    }
}
}  // namespace

bool conferir_arquivos(Bancada &b) {
    QTemporaryDir rascunho;
    bool guardar = false;
    const QString path = rascunho.filePath(QStringLiteral("aprendidas.json"));
    const DicionarioFrequencia escapes = chaves_de_toda_sorte();
    if (!salvar_contagens(path, escapes, guardar) ||
        !mesmo_arquivo(path, escapes, "escapes", escapes.size()))
        return false;
    return conferir_gravacao<WordSuggestionEngine>(b, path, QStringLiteral("ação\"\\\t\x01z")) &&
           conferir_gravacao<PhraseSuggestionEngine>(b, path,
                                                     QStringLiteral("diga \"olá\" \\ ção\x1f"));
}

void registrar_arquivos(Bancada &b) {
    registrar_carga_e_contagem<WordSuggestionEngine>(b);
    registrar_carga_e_contagem<PhraseSuggestionEngine>(b);
    registrar_diario(b);
    registrar_fim_de_palavra(b);
}
