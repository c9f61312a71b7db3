// The two suggestion queries, each beside the literal rule it must agree with.

#include "bancada.h"

#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <utility>

namespace {
// The limit the window asks for, and others the rankings must also get right. The literal
// answer for the largest begins with the answers for the others, since its sort is stable.
constexpr int MAIOR_LIMITE = 40;

// Samples of every length, the empty question first.
template <typename Store>
QStringList perguntas(Bancada &b, qsizetype n) {
    QStringList todas{QString()};
    for (int k = 1; k <= Loja<Store>::MAIOR_PERGUNTA; ++k)
        todas += Loja<Store>::amostras(b, n, k);
    return todas;
}

template <typename Store>
bool conferir(const Store &motor, qsizetype n, const QStringList &perguntas) {
    using L = Loja<Store>;
    for (const QString &pergunta : perguntas) {
        const QStringList esperado = L::REGRA(motor.*L::DICIONARIO, pergunta, MAIOR_LIMITE);
        for (const int limite : {L::LIMITE_JANELA, 1, MAIOR_LIMITE}) {
            const QStringList resposta = (motor.*L::PERGUNTAR)(pergunta, limite);
            if (resposta == esperado.mid(0, limite))
                continue;
            std::fprintf(stderr, "%s at %lld for \"%s\": store gave [%s], rule gives [%s]\n",
                         L::NOME, static_cast<long long>(n), qPrintable(pergunta),
                         qPrintable(resposta.join(QLatin1String(", "))),
                         qPrintable(esperado.mid(0, limite).join(QLatin1String(", "))));
            return false;
        }
    }
    return true;
}

// Every fourth sample, for the checks after a change: the literal answers are slow.
QStringList poucas(const QStringList &amostras) {
    QStringList saida;
    for (qsizetype i = 0; i < amostras.size(); i += 4)
        saida.append(amostras[i]);
    return saida;
}

// Each fixture as loaded, then after learning known texts in other cases and new ones, then
// after changes made to the map directly.
template <typename Store>
bool conferir_loja(Bancada &b) {
    using L = Loja<Store>;
    QTemporaryDir rascunho;
    for (const qsizetype n : L::TAMANHOS) {
        const Store &motor = L::motor(b, n);
        if (!(motor.*L::DICIONARIO == L::fixture(b, n))) {
            std::fprintf(stderr, "%s file of %lld read back differently\n", L::NOME,
                         static_cast<long long>(n));
            return false;
        }
        const QStringList todas = perguntas<Store>(b, n);
        if (!conferir(motor, n, todas))
            return false;

        Store copia = motor;
        copia.arquivo_path = rascunho.filePath(QStringLiteral("aprendidas.json"));
        SorteioPorUso uso(L::fixture(b, n), 11);
        QStringList novas;
        for (int i = 0; i < 4; ++i) {
            novas << uso.proximo().toUpper() << uso.proximo()
                  << uso.proximo().left(3) + QStringLiteral("xz%1").arg(i);
        }
        for (const QString &t : novas)
            (copia.*L::REGISTRAR)(t);
        if (!conferir(copia, n, poucas(todas) + novas))
            return false;
        (copia.*L::DICIONARIO).insert(QStringLiteral("Inserida agora"), 1000000000);
        (copia.*L::DICIONARIO).valor(todas.value(1) + QStringLiteral("ww")) += 7;
        if (!conferir(copia, n, poucas(todas)))
            return false;
    }
    return true;
}

template <typename Store>
void registrar_loja(Bancada &b) {
    using L = Loja<Store>;
    for (const qsizetype n : L::TAMANHOS) {
        const Store &motor = L::motor(b, n);
        const DicionarioFrequencia &dic = L::fixture(b, n);
        for (int k = 0; k <= L::MAIOR_PERGUNTA; ++k) {
            const QStringList amostras = k == 0 ? QStringList{QString()} : L::amostras(b, n, k);
            const std::string nome = std::string(L::NOME) + "/n:" + tamanho(n) + "/" + L::PERGUNTA +
                                     ":" + std::to_string(k);
            // The store's answer and the literal rule's to the same samples, under one name.
            using Pergunta = std::function<QStringList(const QString &)>;
            const Pergunta produto = [&motor](const QString &p) {
                return (motor.*L::PERGUNTAR)(p, L::LIMITE_JANELA);
            };
            const Pergunta regra = [&dic](const QString &p) {
                return L::REGRA(dic, p, L::LIMITE_JANELA);
            };
            for (const auto &[lado, pergunta] :
                 {std::pair("/produto", produto), std::pair("/literal", regra)}) {
                caso(nome + lado, [amostras, pergunta](benchmark::State &st) {
                    qsizetype i = 0;
                    for (auto _ : st)
                        benchmark::DoNotOptimize(pergunta(amostras[i++ % amostras.size()]));
                });
            }
        }
    }
}
}  // namespace

bool conferir_consultas(Bancada &b) {
    return conferir_loja<WordSuggestionEngine>(b) && conferir_loja<PhraseSuggestionEngine>(b);
}

void registrar_consultas(Bancada &b) {
    registrar_loja<WordSuggestionEngine>(b);
    registrar_loja<PhraseSuggestionEngine>(b);
}
