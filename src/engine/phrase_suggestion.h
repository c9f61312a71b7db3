#pragma once

#include "config/constants.h"
#include "engine/contagens_em_fundo.h"
#include "engine/frequencia.h"
#include "engine/indice_frequencia.h"
#include "engine/json_store.h"
#include "engine/loja_de_contagens.h"

#include <QString>
#include <QStringList>

#include <functional>

// Learns the whole phrases the user finishes and ranks them against the last words typed.
// A counted phrase is saved within the second, on the worker (SalvamentoAdiado), merging in
// first what another keyboard saved there (see salvar_contagens); the engine's end writes what
// is still unsaved.
class PhraseSuggestionEngine : public LojaDeContagens {
public:
    explicit PhraseSuggestionEngine(QString arquivo_path = FRASES_SUGERIDAS_PATH(),
                                    Carga carga = Carga::Agora);
    ~PhraseSuggestionEngine();
    PhraseSuggestionEngine(const PhraseSuggestionEngine &) = default;

    void registrar_frase(const QString &frase);
    // The last three words of `texto_atual`, single-blank separated and lower-cased.
    QString analisar_contexto(const QString &texto_atual) const;
    QStringList obter_sugestoes_contextuais(const QString &contexto, int n = 3) const;

    DicionarioFrequencia _carregar();
    // Writes now, on this thread, after any save under way.
    void _salvar();

    DicionarioFrequencia frases;

private:
    DicionarioFrequencia &contagens() override { return frases; }
    // Tier 1: the `k` best phrases that hold a context word of three characters or more and
    // are in no higher tier.
    QList<qsizetype> _camada_palavras(const QString &procurado, const QStringList &palavras,
                                      qsizetype k) const;

    // Follows `frases`; a query brings it up to date when the map was changed directly.
    mutable IndiceFrequencia indice_{true};
};
