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
// Each word that could come next is scored by how likely it is there: the user's model and the
// base vocabulary's, mixed, the user's weighing more the more the user has typed. Each model
// mixes the chance that the word follows the words before it (the two before, where the learned
// phrases have them, and the one before) with how often it is used at all. Accents are optional
// in the prefix (see casa_prefixo). The base vocabulary and its pairs are read on the first
// query that needs them, and never counted into the word file.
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
    QStringList obter_sugestoes_apos(const QString &palavra_anterior, const QString &prefixo,
                                     int limite = 5) const;
    // The same, with the two words before the prefix read from the sentence typed so far.
    QStringList obter_sugestoes_na_frase(const QString &texto_antes, const QString &prefixo,
                                         int limite = 5) const;
    // Where the learned phrases go on from the words before the prefix: the word begun (from
    // `prefixo`, its letters as typed) and at least one more, each next word the one that
    // followed the two before it most often, in more than half of their uses and twice at
    // least; best first. Nothing at a sentence's start, where whole phrases serve.
    QStringList continuacoes(const QString &texto_antes, const QString &prefixo,
                             int limite = 3) const;
    // Whether the learned phrases write the word as a name, with a capital inside a sentence.
    bool escrita_com_maiuscula(const QString &palavra) const;
    // The phrases whose word pairs `obter_sugestoes_apos` reads; they must outlive the engine.
    void acompanhar_frases(const DicionarioFrequencia *frases) { frases_ = frases; }
    // The word before what is being typed, when only blanks lie between, or `INICIO_DE_FRASE`
    // when the sentence typed so far is blank: the previous word to give `obter_sugestoes_apos`.
    static QString palavra_anterior(const QString &texto_antes);
    // The word before that one, with only blanks between them, or `INICIO_DE_FRASE` when that
    // one begins the sentence; empty otherwise.
    static QString penultima_palavra(const QString &texto_antes);

    // How much the user's own model weighs: PESO_INICIAL at first, so that a word typed once
    // comes up at once among the base's, half after PESO_DO_USUARIO words, and near all for a
    // user who has typed many times more.
    static constexpr double PESO_DO_USUARIO = 1500;
    static constexpr double PESO_INICIAL = 0.1;

    void usar_vocabulario_base(bool usar) { com_vocabulario_base_ = usar; }
    bool usa_vocabulario_base() const { return com_vocabulario_base_; }

    DicionarioFrequencia _carregar_dicionario();
    // Writes now, on this thread, after any save under way.
    void _salvar_dicionario();

    DicionarioFrequencia palavras;

private:
    DicionarioFrequencia &contagens() override { return palavras; }
    QStringList ranquear(const QString &antes, const QString &anterior, const QString &prefixo,
                         int limite) const;
    qint64 total_do_usuario() const;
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
    // The counts of the user's words together, as of `palavras` at `versao_do_total_`.
    mutable qint64 total_ = 0;
    mutable quint64 versao_do_total_ = ~quint64(0);
};
