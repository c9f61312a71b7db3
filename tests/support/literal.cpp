/*
 * Both rankings copy or filter the dictionary into a list of Entrada in iteration order, sort it
 * stably and cut it to the limit, so equal counts stay in dictionary order. The phrase ranking
 * adds a tier that outweighs the count, then fills leftover places with the most counted phrases.
 * The file writer walks the dictionary in that same order.
 */
#include "literal.h"

#include "engine/prefixos.h"
#include "engine/texto.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace literal {
namespace {
struct Entrada {
    QString texto;
    qint64 contagem;
    int camada;
};

QList<Entrada> todas(const DicionarioFrequencia &d) {
    QList<Entrada> saida;
    for (const auto &[texto, contagem] : d)
        saida.append({texto, contagem, 0});
    return saida;
}

void por_contagem(QList<Entrada> &entradas) {
    std::stable_sort(entradas.begin(), entradas.end(),
                     [](const Entrada &a, const Entrada &b) { return a.contagem > b.contagem; });
}

// Gives fewer than n when the list is short, and an empty list for an n of zero or less.
QStringList primeiras(const QList<Entrada> &entradas, int n) {
    QStringList saida;
    for (qsizetype i = 0; i < entradas.size() && i < n; ++i)
        saida.append(entradas[i].texto);
    return saida;
}
}  // namespace

QStringList sugestoes_palavras(const DicionarioFrequencia &palavras, const QString &prefixo,
                               int limite) {
    QList<Entrada> candidatas;
    if (prefixo.isEmpty()) {
        candidatas = todas(palavras);
    } else {
        const QString procurado = prefixo.toLower();
        for (const auto &[texto, contagem] : palavras) {
            if (casa_prefixo(texto.toLower(), procurado))
                candidatas.append({texto, contagem, 0});
        }
    }
    por_contagem(candidatas);
    return primeiras(candidatas, limite);
}

QStringList sugestoes_frases(const DicionarioFrequencia &frases, const QString &contexto, int n) {
    if (frases.empty())
        return {};
    if (contexto.isEmpty()) {
        QList<Entrada> ordenadas = todas(frases);
        por_contagem(ordenadas);
        return primeiras(ordenadas, n);
    }

    const QString procurado = contexto.toLower();
    const QStringList palavras = dividir(procurado);
    QList<Entrada> candidatas;
    for (const auto &[texto, contagem] : frases) {
        const QString frase = texto.toLower();
        int camada = 0;
        if (frase.startsWith(procurado)) {
            camada = 3;
        } else if (!palavras.isEmpty() && frase.startsWith(palavras.first())) {
            camada = 2;
        } else {
            for (const QString &p : palavras) {
                // Counts code points, so a character outside the BMP counts once. Words of one or
                // two, such as "de", would match inside too many phrases.
                if (p.toUcs4().size() > 2 && frase.contains(p))
                    camada = 1;
            }
        }
        if (camada > 0)
            candidatas.append({texto, contagem, camada});
    }
    std::stable_sort(candidatas.begin(), candidatas.end(), [](const Entrada &a, const Entrada &b) {
        return a.camada != b.camada ? a.camada > b.camada : a.contagem > b.contagem;
    });

    QStringList resultado = primeiras(candidatas, n);
    if (resultado.size() >= n)
        return resultado;
    // With n = 3 and one match, the two most counted other phrases follow it.
    QList<Entrada> ordenadas = todas(frases);
    por_contagem(ordenadas);
    for (const Entrada &e : ordenadas) {
        if (resultado.size() >= n)
            break;
        if (!resultado.contains(e.texto))
            resultado.append(e.texto);
    }
    return resultado;
}

QByteArray arquivo(const DicionarioFrequencia &dicionario) {
    if (dicionario.empty())
        return "{}";
    std::string saida = "{\n";
    bool primeira = true;
    for (const auto &[texto, contagem] : dicionario) {
        if (!primeira)
            saida += ",\n";
        primeira = false;
        // Non-ASCII letters stay as UTF-8, and the replace handler substitutes invalid bytes where
        // the default one would throw.
        saida += "  " +
                 nlohmann::json(texto.toStdString())
                     .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                 ": " + std::to_string(contagem);
    }
    saida += "\n}";
    return QByteArray(saida.data(), qsizetype(saida.size()));
}

}  // namespace literal
