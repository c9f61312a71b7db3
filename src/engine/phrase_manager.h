#pragma once

#include "config/constants.h"
#include "config/mapa_ordenado.h"
#include "engine/json_store.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The ten quick phrases, one per digit "0" to "9", kept in the numbered phrase file. Every
// successful change rewrites the file, taking in first what another keyboard saved there for the
// numbers this one did not change (see salvar_textos).
class GerenciadorFrases {
public:
    explicit GerenciadorFrases(QString arquivo_path = FRASES_PATH());

    // False, with nothing changed or written, for a number other than one digit or a phrase
    // that is empty once trimmed.
    bool adicionar_frase(const QString &numero, const QString &texto);
    // False when the number has no phrase. Any key read from the file can be removed.
    bool remover_frase(const QString &numero);
    std::optional<QString> obter_frase(const QString &numero) const;
    // Sorted by number text, whatever the order in the file.
    QList<std::pair<QString, QString>> listar_frases() const;

    MapaOrdenado<QString> _carregar();
    void _salvar();

    QString arquivo_path;
    // Whether the store's file holds what it knows: false after a save that failed.
    bool salvo() const { return arquivo_.salvo; }
    MapaOrdenado<QString> frases;

private:
    ArquivoDeTextos arquivo_;
};
