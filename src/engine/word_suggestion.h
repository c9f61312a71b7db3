#pragma once

#include "config/constants.h"
#include "engine/frequencia.h"
#include "engine/indice_frequencia.h"
#include "engine/json_store.h"

#include <QString>
#include <QStringList>

// Learns the words the user finishes and offers the most used ones that begin with what is
// being typed. Every counted word rewrites the word file, merging in first what another keyboard
// saved there (see salvar_contagens), so that the suggestions offer its words too.
class WordSuggestionEngine {
public:
    explicit WordSuggestionEngine(QString arquivo_path = PALAVRAS_PATH());

    void registrar_palavra(const QString &palavra);
    QStringList obter_sugestoes(const QString &prefixo, int limite = 5) const;

    DicionarioFrequencia _carregar_dicionario();
    void _salvar_dicionario();

    QString arquivo_path;
    // Whether the store's file holds what it knows: false after a save that failed.
    bool salvo() const { return arquivo_.salvo; }
    DicionarioFrequencia palavras;

private:
    ArquivoDaLoja arquivo_;
    // Follows `palavras`; a query brings it up to date when the map was changed directly.
    mutable IndiceFrequencia indice_;
};
