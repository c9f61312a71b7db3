#pragma once

#include "config/constants.h"
#include "engine/frequencia.h"
#include "engine/indice_frequencia.h"
#include "engine/json_store.h"

#include <QString>
#include <QStringList>

// Learns the whole phrases the user finishes and ranks them against the last words typed.
// Every counted phrase rewrites the learned phrase file, merging in first what another keyboard
// saved there (see salvar_contagens).
class PhraseSuggestionEngine {
public:
    explicit PhraseSuggestionEngine(QString arquivo_path = FRASES_SUGERIDAS_PATH());

    void registrar_frase(const QString &frase);
    // The last three words of `texto_atual`, single-blank separated and lower-cased.
    QString analisar_contexto(const QString &texto_atual) const;
    QStringList obter_sugestoes_contextuais(const QString &contexto, int n = 3) const;

    DicionarioFrequencia _carregar();
    void _salvar();

    QString arquivo_path;
    // Whether the store's file holds what it knows: false after a save that failed.
    bool salvo() const { return arquivo_.salvo; }
    DicionarioFrequencia frases;

private:
    // Tier 1: the `k` best phrases that hold a context word of three characters or more and
    // are in no higher tier.
    QList<qsizetype> _camada_palavras(const QString &procurado, const QStringList &palavras,
                                      qsizetype k) const;

    ArquivoDaLoja arquivo_;
    // Follows `frases`; a query brings it up to date when the map was changed directly.
    mutable IndiceFrequencia indice_{true};
};
