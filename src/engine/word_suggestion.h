#pragma once

#include "config/constants.h"
#include "config/suggestion_settings.h"
#include "engine/contagens_em_fundo.h"
#include "engine/frequencia.h"
#include "engine/indice_frequencia.h"
#include "engine/json_store.h"
#include "engine/loja_de_contagens.h"
#include "engine/pares_base.h"
#include "engine/pares_palavras.h"
#include "engine/vocabulario_base.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Learns the words the user finishes and offers the most used ones that begin with what is
// being typed. A counted word is saved within the second, on the worker (SalvamentoAdiado),
// merging in first what another keyboard saved there (see salvar_contagens), so that the
// suggestions offer its words too; the engine's end writes what is still unsaved.
//
// Where the user's own words leave slots free, the base vocabulary fills them: first the words
// that followed the previous word in its texts, then its words by count. Each is read on the
// first query that needs it, and never counted into the word file.
class WordSuggestionEngine : public LojaDeContagens {
public:
    explicit WordSuggestionEngine(
        QString arquivo_path = PALAVRAS_PATH(),
        QString vocabulario_path = VocabularioBase::caminho_instalado(),
        bool com_vocabulario_base =
            read_suggestion_settings(suggestion_settings_path()).base_vocabulary,
        Carga carga = Carga::Agora);
    ~WordSuggestionEngine();
    WordSuggestionEngine(const WordSuggestionEngine &) = default;

    void registrar_palavra(const QString &palavra);
    QStringList obter_sugestoes(const QString &prefixo, int limite = 5) const;
    // The same, with the word typed just before (empty: none, as after a comma;
    // `INICIO_DE_FRASE`: the start of a sentence, which the first words of phrases followed).
    // The user's words that followed it in the learned phrases come first when nothing is
    // typed yet, most often first, and break ties between equal counts otherwise; then the
    // learned-word rules rank the rest, and the base vocabulary fills what is left: its words
    // that followed the previous one first.
    QStringList obter_sugestoes_apos(const QString &palavra_anterior, const QString &prefixo,
                                     int limite = 5) const;
    // Whether the learned phrases write the word as a name, with a capital inside a sentence.
    bool escrita_com_maiuscula(const QString &palavra) const;
    // The phrases whose word pairs `obter_sugestoes_apos` reads; they must outlive the engine.
    void acompanhar_frases(const DicionarioFrequencia *frases) { frases_ = frases; }
    // The word before what is being typed, when only blanks lie between, or `INICIO_DE_FRASE`
    // when the sentence typed so far is blank: the previous word to give `obter_sugestoes_apos`.
    static QString palavra_anterior(const QString &texto_antes);

    void usar_vocabulario_base(bool usar) { com_vocabulario_base_ = usar; }
    bool usa_vocabulario_base() const { return com_vocabulario_base_; }

    DicionarioFrequencia _carregar_dicionario();
    // Writes now, on this thread, after any save under way.
    void _salvar_dicionario();

    DicionarioFrequencia palavras;

private:
    DicionarioFrequencia &contagens() override { return palavras; }
    QStringList proprias(const QString &prefixo, const QString &anterior, qsizetype limite) const;
    const VocabularioBase &vocabulario() const;
    const ParesBase &pares_base() const;

    void receber_vocabulario(std::optional<VocabularioBase> vocabulario,
                             std::optional<ParesBase> pares, const QString &erro,
                             const QString &erro_pares);
    // Follows `palavras`; a query brings it up to date when the map was changed directly.
    mutable IndiceFrequencia indice_;
    const DicionarioFrequencia *frases_ = nullptr;
    mutable ParesDePalavras pares_;
    QString vocabulario_path_;
    bool com_vocabulario_base_;
    mutable std::optional<VocabularioBase> vocabulario_;
    mutable std::optional<ParesBase> pares_base_;
};
