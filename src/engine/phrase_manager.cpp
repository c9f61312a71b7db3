/*
 * Keeps the phrases in a map loaded once at construction; lookups and listing read only that map,
 * and a successful add or removal saves at once. The returned true means the map changed, while
 * `salvo()` tells whether the write worked.
 */
#include "engine/phrase_manager.h"

#include "engine/json_store.h"
#include "engine/texto.h"

#include <algorithm>

GerenciadorFrases::GerenciadorFrases(QString arquivo_path) : arquivo_path(std::move(arquivo_path)) {
    // Loaded in the body because `_carregar` fills `arquivo_`, which is declared after `frases`
    // and so is constructed later.
    frases = _carregar();
}

bool GerenciadorFrases::adicionar_frase(const QString &numero, const QString &texto) {
    // Only ASCII digits pass: "10" and digits of other scripts are refused.
    if (numero.size() != 1 || numero[0] < QLatin1Char('0') || numero[0] > QLatin1Char('9'))
        return false;
    const QString frase = aparar(texto);
    if (frase.isEmpty())
        return false;
    frases.insert(numero, frase);
    _salvar();
    return true;
}

bool GerenciadorFrases::remover_frase(const QString &numero) {
    if (!frases.remove(numero))
        return false;
    _salvar();
    return true;
}

std::optional<QString> GerenciadorFrases::obter_frase(const QString &numero) const {
    if (const QString *frase = frases.find(numero))
        return *frase;
    return std::nullopt;
}

QList<std::pair<QString, QString>> GerenciadorFrases::listar_frases() const {
    // Sorts a copy, leaving the map's own order alone.
    QList<std::pair<QString, QString>> lista(frases.entradas());
    // By code point, which is what UTF-16 order gets wrong above the basic plane.
    std::sort(lista.begin(), lista.end(),
              [](const auto &a, const auto &b) { return a.first.toUcs4() < b.first.toUcs4(); });
    return lista;
}

MapaOrdenado<QString> GerenciadorFrases::_carregar() {
    return carregar_textos(arquivo_path, arquivo_);
}

void GerenciadorFrases::_salvar() {
    salvar_textos(arquivo_path, frases, arquivo_);
}
