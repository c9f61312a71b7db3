#include "engine/modelo_teclado.h"

#include "config/accents.h"
#include "config/constants.h"
#include "config/suggestion_settings.h"
#include "engine/contagens_em_fundo.h"
#include "engine/keyboard_engine.h"
#include "engine/phrase_manager.h"
#include "engine/phrase_suggestion.h"
#include "engine/texto.h"
#include "engine/vocabulario_base.h"
#include "engine/word_suggestion.h"

#include <optional>
#include <utility>

namespace {
bool pertence(const QString &texto, std::u16string_view classe) {
    return texto.size() == 1 && classe.find(texto[0].unicode()) != std::u16string_view::npos;
}

bool so_espacos(const QString &texto) {
    return aparar(texto).isEmpty();
}
}  // namespace

ModeloTeclado::ModeloTeclado(std::unique_ptr<InputSynthesizer> input, Carga carga, QObject *parent)
    : QObject(parent), engine(std::make_unique<KeyboardEngine>(std::move(input))) {
    digitacao = new Digitacao(engine->keyboard, this);
    connect(digitacao, &Digitacao::terminou, this, &ModeloTeclado::digitacao_terminou);
    // Read on the worker either way; Carga::Agora only waits for them here, Carga::Adiada starts
    // them when asked.
    const Carga leitura = carga == Carga::Adiada ? Carga::Adiada : Carga::EmSegundoPlano;
    const SuggestionSettings sugestoes = read_suggestion_settings(suggestion_settings_path());
    const bool base = sugestoes.base_vocabulary;
    previsao_ativa = sugestoes.prediction;
    espaco_apos_sugestao = sugestoes.space_after;
    maiuscula_inicio = sugestoes.capital_start;
    suggestion_engine = std::make_unique<WordSuggestionEngine>(
        PALAVRAS_PATH(), VocabularioBase::caminho_instalado(), base, leitura);
    phrase_engine = std::make_unique<PhraseSuggestionEngine>(FRASES_SUGERIDAS_PATH(), leitura);
    if (carga == Carga::Agora) {
        suggestion_engine->esperar_carga();
        phrase_engine->esperar_carga();
    }
    // The word bar ranks by the phrases too, so either store's arrival relabels both bars.
    const auto relabel = [this] {
        _atualizar_sugestoes();
        _atualizar_sugestoes_frases();
    };
    suggestion_engine->ao_carregar(relabel);
    phrase_engine->ao_carregar(relabel);
    suggestion_engine->avisar_salvamentos([this] { emit salvamentos_mudaram(); });
    phrase_engine->avisar_salvamentos([this] { emit salvamentos_mudaram(); });
    // The next word is ranked by what followed the last one in the phrases typed.
    suggestion_engine->acompanhar_frases(&phrase_engine->frases);
    suggestion_engine->usar_vocabulario_base(base);
    gerenciador_frases = std::make_unique<GerenciadorFrases>();
    prazo_da_saida.setSingleShot(true);
    prazo_da_saida.setInterval(PRAZO_DA_SAIDA);
    connect(&prazo_da_saida, &QTimer::timeout, this, &ModeloTeclado::desarmar_saida);
    engine->keyboard->on_untypeable([this](char32_t c) {
        ++indigitaveis;
        emit indigitavel(c);
    });
    // Stores read already offer at once; the others when they arrive.
    _atualizar_sugestoes();
    _atualizar_sugestoes_frases();
}

ModeloTeclado::~ModeloTeclado() {
    // Nothing is to be relabelled any more.
    suggestion_engine->ao_carregar({});
    phrase_engine->ao_carregar({});
    // A quit, SIGTERM or SIGHUP ends the event loop and comes here: nothing learned is lost.
    salvar_aprendido();
    suggestion_engine->avisar_salvamentos({});
    phrase_engine->avisar_salvamentos({});
}

void ModeloTeclado::iniciar_carga() {
    suggestion_engine->iniciar_carga();
    phrase_engine->iniciar_carga();
}

void ModeloTeclado::salvar_aprendido() {
    suggestion_engine->esperar_carga();
    phrase_engine->esperar_carga();
    suggestion_engine->concluir_salvamentos();
    phrase_engine->concluir_salvamentos();
}

void ModeloTeclado::salvar_aprendido_logo() {
    suggestion_engine->salvar_logo();
    phrase_engine->salvar_logo();
}

void ModeloTeclado::clicar(const KeyGridEntry &tecla) {
    const QString c = tecla.text();
    // Any other key withdraws a quit asked for.
    if (tecla.action != KeyAction::Quit)
        desarmar_saida();
    if (tecla.action == KeyAction::Shift)
        return clicar_shift();
    if (const bool *ligado = alternavel(tecla.action)) {
        alternar(tecla.action, !*ligado);
        return;
    }
    switch (tecla.action) {
        case KeyAction::Character:
        case KeyAction::TwoCharacter:
            return agir([this, tecla] { escrever_tecla(tecla); });
        case KeyAction::Special:
            return agir(
                [this, especial = tecla.special] {
                    _pressionar_especial(especial);
                    soltar_altgr();
                },
                tecla.special == SpecialKey::Esc ? Clique::Esc : Clique::Tecla);
        case KeyAction::Backspace:
            return agir([this] {
                _apagar();
                soltar_altgr();
            });
        case KeyAction::Enter:
            return agir([this] {
                _pressionar_enter();
                soltar_altgr();
            });
        case KeyAction::Menu:
            return agir([this] {
                soltar_acento();
                engine->pressionar_menu();
                nova_palavra(false);
            });
        case KeyAction::Paste:
            return agir([this] {
                soltar_acento();
                (void)engine->colar();
                nova_palavra(false);
            });
        case KeyAction::Copy:
            return agir([this] {
                soltar_acento();
                (void)engine->copiar();
                nova_palavra(false);
            });
        case KeyAction::Phrases:
        case KeyAction::Options:
            return agir([this, a = tecla.action] { emit pedido(a); }, Clique::Dialogo);
        case KeyAction::Dwell:
            return agir([this] { emit pedido(KeyAction::Dwell); });
        case KeyAction::Quit:
            // Confirmed on the key itself, in the window: a dialog would take the focus from
            // the application typed into, and a dwell or scanning user reaches the key again as
            // they reached it. Also where nothing can type.
            return agir(
                [this] {
                    if (!saida_armada) {
                        saida_armada = true;
                        prazo_da_saida.start();
                        emit teclas_mudaram();
                        return;
                    }
                    desarmar_saida();
                    emit pedido(KeyAction::Quit);
                },
                Clique::Dialogo);
        default:
            return;
    }
}

void ModeloTeclado::alternar(KeyAction toggle, bool ligado) {
    bool *estado = alternavel(toggle);
    if (!estado || *estado == ligado)
        return;
    *estado = ligado;
    if (toggle == KeyAction::Shift)
        shift_travado = shift_automatico = false;
    // A Win key let go unused is a lone Win tap; one used in a shortcut was let go by it.
    if (toggle == KeyAction::Win && !ligado)
        engine->pressionar_win();
    if (toggle == KeyAction::Speak && !ligado && digitacao->em_andamento())
        digitacao->parar();
    engine->caps_lock_active = maiusculas();
    emit teclas_mudaram();
}

void ModeloTeclado::clicar_shift() {
    if (!shift) {
        shift = true;
    } else if (shift_automatico) {
        shift = shift_automatico = false;
    } else if (!shift_travado) {
        shift_travado = true;
    } else {
        shift = shift_travado = false;
    }
    engine->caps_lock_active = maiusculas();
    emit teclas_mudaram();
}

void ModeloTeclado::soltar_shift() {
    if (!shift || shift_travado)
        return;
    shift = shift_automatico = false;
    engine->caps_lock_active = maiusculas();
    emit teclas_mudaram();
}

void ModeloTeclado::armar_maiuscula() {
    // A password takes its letters as they are typed.
    if (!maiuscula_inicio || shift || caps || senha_em_foco)
        return;
    shift = shift_automatico = true;
    engine->caps_lock_active = true;
    emit teclas_mudaram();
}

void ModeloTeclado::desarmar_maiuscula() {
    if (shift_automatico)
        soltar_shift();
}

bool *ModeloTeclado::alternavel(KeyAction acao) {
    switch (acao) {
        case KeyAction::Caps:
            return &caps;
        case KeyAction::Shift:
            return &shift;
        case KeyAction::Fn:
            return &fn;
        case KeyAction::Ctrl:
            return &ctrl;
        case KeyAction::Alt:
            return &alt;
        case KeyAction::AltGr:
            return &altgr;
        case KeyAction::Win:
            return &win;
        case KeyAction::Speak:
            return &falar;
        default:
            return nullptr;
    }
}

void ModeloTeclado::clicar_sugestao(int idx) {
    agir([this, idx] {
        // The word itself: its label may be cut short.
        const QString palavra = palavras_sugeridas.value(idx);
        if (!palavra.isEmpty())
            _selecionar_sugestao(palavra);
    });
}

void ModeloTeclado::clicar_sugestao_frase(int idx) {
    agir([this, idx] {
        const QString frase = frases_sugeridas.value(idx);
        if (!frase.isEmpty())
            _selecionar_sugestao_frase(frase);
    });
}

void ModeloTeclado::clicar_numerico(const QString &c) {
    if (c == QLatin1String("\n"))
        agir([this] {
            _pressionar_enter();
            soltar_altgr();
        });
    else
        agir([this, c] {
            _escrever_do_teclado_numerico(c);
            soltar_altgr();
        });
}

void ModeloTeclado::escrever_tecla(const KeyGridEntry &tecla) {
    const QString propria = tecla.text();
    digitado_agora_.clear();
    if (const QString terceiro = terceiro_nivel(propria); !terceiro.isEmpty())
        _escrever_caractere(terceiro);
    else if (tecla.action == KeyAction::Character)
        escrever(propria);
    else
        _escrever_numerico(propria);
    if (!digitado_agora_.isEmpty())
        digitado_ = Digitado{propria, digitado_agora_};
    soltar_altgr();
}

void ModeloTeclado::soltar_altgr() {
    if (!altgr)
        return;
    altgr = false;
    emit teclas_mudaram();
}

QString ModeloTeclado::terceiro_nivel(const QString &propria) const {
    const bool digito_de_frase = falar && propria.size() == 1 && propria[0].isDigit();
    if (!altgr || _obter_modificadores().algum() || digito_de_frase)
        return QString();
    return altgr_of(propria);
}

QStringList ModeloTeclado::alternativas(const KeyGridEntry &tecla, bool no_lugar) const {
    if (tecla.action != KeyAction::Character && tecla.action != KeyAction::TwoCharacter)
        return {};
    QStringList lista = alternatives_of(tecla.text());
    // A letter's follow the case the key types, or typed: after a capital, capitals.
    const bool no_lugar_dela = no_lugar && digitado_ && digitado_->tecla == tecla.text();
    const bool maiuscula =
        no_lugar_dela ? digitado_->texto != digitado_->texto.toLower() : maiusculas();
    if (maiuscula) {
        for (QString &a : lista)
            a = a.toUpper();
    }
    return lista;
}

void ModeloTeclado::escolher_alternativa(const KeyGridEntry &tecla, const QString &alternativa,
                                         bool no_lugar) {
    if (!alternativas(tecla, no_lugar).contains(alternativa))
        return;
    agir([this, propria = tecla.text(), alternativa, no_lugar] {
        // What the key typed goes first, when it is still the last thing typed.
        if (no_lugar && substituivel_ && substituivel_->tecla == propria)
            _apagar();
        _escrever_caractere(alternativa);
        soltar_altgr();
    });
}

void ModeloTeclado::_escrever_caractere(const QString &c) {
    soltar_acento();
    const bool letra = c.size() == 1 && c[0].isLetter();
    const QString palavra_antes = palavra_atual;
    if (letra) {
        if (!rastreio_perdido)
            palavra_atual += c;
    } else {
        tomar_branco_da_sugestao(c);
        acompanhar_separador(c);
    }
    const int vistos = indigitaveis;
    const bool foi = engine->keyboard->type_text(c);
    if (!foi || indigitaveis != vistos) {
        // Not in the text, so not in the word; and neither is learned.
        palavra_atual = palavra_antes;
        palavra_falhou = palavra_falhou || letra;
        frase_inteira = false;
    } else {
        digitado_agora_ = c;
    }
    if (letra)
        apos_fim_de_frase_ = false;
    soltar_shift();
    atualizar_barras();
}

void ModeloTeclado::agir(std::function<void()> acao, Clique tipo) {
    auto clique = [this, acao = std::move(acao)] {
        apos_sugestao = std::exchange(espaco_de_sugestao, false);
        desfazivel_ = std::exchange(escolha_recente_, false);
        substituivel_ = std::exchange(digitado_, std::nullopt);
        acao();
    };
    if (!reter_clique(clique, tipo))
        clique();
}

void ModeloTeclado::desarmar_saida() {
    if (!saida_armada)
        return;
    saida_armada = false;
    prazo_da_saida.stop();
    emit teclas_mudaram();
}

bool ModeloTeclado::reter_clique(const std::function<void()> &acao, Clique tipo) {
    // Where nothing can type, a key does nothing, so that nothing looks typed or is learned;
    // the phrase manager and the options still open.
    if (sem_digitacao_)
        return tipo != Clique::Dialogo;
    if (!digitacao->em_andamento())
        return false;
    if (tipo == Clique::Esc)
        digitacao->parar();
    else
        cliques_em_espera.append(acao);
    return true;
}

void ModeloTeclado::_limpar_modificadores() {
    if (!_obter_modificadores().algum())
        return;
    // Let go by the shortcut: a Win key cleared here was used, and sends no lone tap.
    ctrl = alt = win = false;
    emit teclas_mudaram();
}

QString ModeloTeclado::letra(const QString &propria) const {
    // While an accent is armed the letters it composes with show what they would type.
    const QString composta = compose(acento_armado, propria);
    const QString l = composta.isEmpty() ? propria : composta;
    return maiusculas() ? l.toUpper() : l;
}

void ModeloTeclado::escrever(const QString &tecla) {
    const Modificadores mods = _obter_modificadores();
    if (mods.algum()) {
        soltar_acento();
        engine->escrever(tecla, mods.ctrl, mods.alt, mods.win);
        _limpar_modificadores();
        nova_palavra(false);
        return;
    }
    QString texto = tecla;
    if (!acento_armado.isEmpty()) {
        // The space bar after an accent types the accent alone, as a dead key does.
        const QString composta = compose(acento_armado, tecla.toLower());
        if (tecla == QLatin1String(" ") || composta.isEmpty()) {
            soltar_acento();
            if (tecla == QLatin1String(" ")) {
                atualizar_barras();
                return;
            }
        } else {
            desarmar_acento();
            texto = composta;
        }
    }
    const QString palavra_antes = palavra_atual;
    const bool letra = !pertence(texto, FINALIZADORES);
    const bool inicio = !letra && apos_fim_de_frase_;
    if (!letra)
        acompanhar_separador(texto);
    else if (!rastreio_perdido)
        palavra_atual += engine->caps_lock_active ? texto.toUpper() : texto.toLower();
    // At a word end the word file is already written before the key goes out.
    const int vistos = indigitaveis;
    engine->escrever(texto);
    if (indigitaveis != vistos) {
        // Not in the text, so not in the word; and neither is learned.
        palavra_atual = palavra_antes;
        palavra_falhou = letra;
        frase_inteira = false;
    } else {
        digitado_agora_ = engine->caps_lock_active ? texto.toUpper() : texto.toLower();
    }
    if (letra) {
        apos_fim_de_frase_ = false;
        soltar_shift();
    } else if (inicio) {
        armar_maiuscula();
    }
    atualizar_barras();
}

void ModeloTeclado::acompanhar_separador(const QString &c) {
    terminar_palavra();
    // A mark after ⌫ went too far is where a new word starts.
    rastreio_perdido = false;
    const bool fim = pertence(c, FINALIZADORES_FRASE);
    if (fim)
        terminar_frase();
    else
        frase_atual += c;
    if (c != QLatin1String(" "))
        apos_fim_de_frase_ = fim;
}

bool ModeloTeclado::soltar_acento() {
    if (acento_armado.isEmpty())
        return false;
    const QString acento = acento_armado;
    desarmar_acento();
    // A spacing accent is no letter: it ends the word like any other mark.
    acompanhar_separador(acento);
    (void)engine->keyboard->type_text(acento);
    return true;
}

void ModeloTeclado::armar_acento(const QString &acento, const QString &tecla) {
    acento_armado = acento;
    tecla_do_acento = tecla;
    emit teclas_mudaram();
}

void ModeloTeclado::desarmar_acento() {
    acento_armado.clear();
    tecla_do_acento.clear();
    emit teclas_mudaram();
}

void ModeloTeclado::_pressionar_especial(SpecialKey tecla) {
    soltar_acento();
    const Modificadores mods = _obter_modificadores();
    engine->pressionar_tecla_especial(tecla, mods.ctrl, mods.alt, mods.win);
    _limpar_modificadores();
    // These move the caret or edit elsewhere; Esc, Insert and Print Screen leave the text.
    const bool move =
        tecla != SpecialKey::Esc && tecla != SpecialKey::Insert && tecla != SpecialKey::PrintScreen;
    if (move || mods.algum())
        nova_palavra(false);
}

void ModeloTeclado::_apagar() {
    // ⌫ takes back an armed accent, which has not gone out yet.
    if (!acento_armado.isEmpty()) {
        desarmar_acento();
        return;
    }
    const Modificadores mods = _obter_modificadores();
    if (mods.algum()) {
        // A word or a line taken back, as the application sees fit.
        engine->pressionar_tecla_especial(SpecialKey::Backspace, mods.ctrl, mods.alt, mods.win);
        _limpar_modificadores();
        nova_palavra(false);
        return;
    }
    // The text before the caret is no longer a sentence's end.
    desarmar_maiuscula();
    apos_fim_de_frase_ = false;
    if (desfazivel_ && desfazer_escolha()) {
        atualizar_barras();
        return;
    }
    const auto recuar = [](QString &texto) {
        texto.chop(texto.back().isLowSurrogate() && texto.size() > 1 ? 2 : 1);
    };
    if (rastreio_perdido) {
        // Nothing known to take back.
    } else if (!palavra_atual.isEmpty()) {
        recuar(palavra_atual);
    } else if (!frase_atual.isEmpty()) {
        recuar(frase_atual);
        reabrir_palavra();
    } else {
        rastreio_perdido = true;
        frase_inteira = false;
    }
    engine->pressionar_tecla_especial(SpecialKey::Backspace);
    atualizar_barras();
}

void ModeloTeclado::reabrir_palavra() {
    qsizetype inicio = frase_atual.size();
    while (inicio > 0 && frase_atual[inicio - 1].isLetter())
        --inicio;
    if (inicio == frase_atual.size())
        return;
    palavra_atual = frase_atual.mid(inicio);
    palavra_reaberta = palavra_atual;
    frase_atual.truncate(inicio);
}

void ModeloTeclado::perder_rastreio() {
    palavra_atual.clear();
    frase_atual.clear();
    rastreio_perdido = true;
    frase_inteira = false;
}

bool ModeloTeclado::desfazer_escolha() {
    if (!escolha_)
        return false;
    const Escolha escolha = *std::exchange(escolha_, std::nullopt);
    for (qsizetype i = 0; i < escolha.enviados; ++i) {
        if (!engine->pressionar_tecla_especial(SpecialKey::Backspace)) {
            // Part of it is still there, how much the keyboard cannot tell.
            perder_rastreio();
            return true;
        }
    }
    if (!escolha.apagadas.isEmpty() && !engine->keyboard->type_text(escolha.apagadas)) {
        perder_rastreio();
        return true;
    }
    palavra_atual = escolha.prefixo;
    frase_atual = escolha.frase;
    palavra_reaberta = escolha.palavra;
    espaco_de_sugestao = false;
    return true;
}

void ModeloTeclado::_pressionar_enter() {
    soltar_acento();
    const Modificadores mods = _obter_modificadores();
    if (mods.algum()) {
        engine->pressionar_tecla_especial(SpecialKey::Enter, mods.ctrl, mods.alt, mods.win);
        _limpar_modificadores();
        nova_palavra(false);
        return;
    }
    tomar_branco_da_sugestao(QStringLiteral("\n"));
    terminar_palavra();
    terminar_frase();
    rastreio_perdido = false;
    apos_fim_de_frase_ = false;
    engine->pressionar_tecla_especial(SpecialKey::Enter);
    armar_maiuscula();
    atualizar_barras();
}

void ModeloTeclado::_escrever_numerico(const QString &tecla_normal) {
    const Modificadores mods = _obter_modificadores();
    const QString shifted = shift_of(tecla_normal);
    const QString caractere = de_cima() && !shifted.isEmpty() ? shifted : tecla_normal;
    const QString funcao = fn_of(tecla_normal);
    const bool funcao_ligada = fn && !funcao.isEmpty();
    const bool digito_de_frase = falar && tecla_normal.size() == 1 && tecla_normal[0].isDigit();
    // An accent key arms its accent; with a sticky modifier it is a shortcut as any key.
    if (!mods.algum() && !funcao_ligada && !digito_de_frase && is_accent(caractere)) {
        soltar_acento();
        armar_acento(caractere, tecla_normal);
        // Shift chose the accent; one armed at a sentence's start waits for its letter.
        if (!shift_automatico)
            soltar_shift();
        atualizar_barras();
        return;
    }
    soltar_acento();
    if (modo_frase_digito(tecla_normal)) {
        atualizar_barras();
        return;
    }
    if (funcao_ligada) {
        engine->pressionar_tecla_funcao(funcao, mods.ctrl, mods.alt, mods.win);
        _limpar_modificadores();
        if (mods.algum())
            nova_palavra(false);
        atualizar_barras();
        return;
    }
    if (mods.algum()) {
        engine->_executar_com_modificadores(tecla_normal, mods.ctrl, mods.alt, mods.win);
        _limpar_modificadores();
        nova_palavra(false);
        return;
    }
    tomar_branco_da_sugestao(caractere);
    // Digits and marks end the word being typed, as a blank does; . ! ? end the phrase too.
    acompanhar_separador(caractere);
    // A failure here ends the click; it is the last step, so nothing is left half done.
    const int vistos = indigitaveis;
    if (!engine->keyboard->type_text(caractere))
        frase_inteira = false;
    else if (indigitaveis == vistos)
        digitado_agora_ = caractere;
    soltar_shift();
    atualizar_barras();
}

void ModeloTeclado::_escrever_do_teclado_numerico(const QString &c) {
    soltar_acento();
    const Modificadores mods = _obter_modificadores();
    if (mods.algum()) {
        engine->escrever(c, mods.ctrl, mods.alt, mods.win);
        _limpar_modificadores();
        nova_palavra(false);
        return;
    }
    // Its full stop takes the place of a chosen word's blank, as the grid's does.
    tomar_branco_da_sugestao(c);
    // Neither Caps nor Fn nor phrase mode changes what a keypad key types.
    acompanhar_separador(c);
    if (!engine->keyboard->type_text(c))
        frase_inteira = false;
    atualizar_barras();
}

void ModeloTeclado::tomar_branco_da_sugestao(const QString &caractere) {
    if (apos_sugestao && pertence(caractere, SINAIS_SEM_BRANCO)) {
        engine->pressionar_tecla_especial(SpecialKey::Backspace);
        if (frase_atual.endsWith(QLatin1Char(' ')))
            frase_atual.chop(1);
    }
}

bool ModeloTeclado::terminar_palavra() {
    if (palavra_atual.isEmpty())
        return false;
    if (aprende() && !palavra_falhou && !ja_contada(palavra_atual))
        suggestion_engine->registrar_palavra(palavra_atual);
    if (!senha_em_foco && previsao_ativa)
        frase_atual += palavra_atual;
    palavra_atual.clear();
    palavra_reaberta.clear();
    palavra_falhou = false;
    return true;
}

void ModeloTeclado::terminar_frase() {
    if (aprende() && frase_inteira && !so_espacos(frase_atual))
        phrase_engine->registrar_frase(aparar(frase_atual));
    frase_atual.clear();
    frase_inteira = true;
}

void ModeloTeclado::nova_palavra(bool inicio_de_frase) {
    palavra_atual.clear();
    frase_atual.clear();
    palavra_reaberta.clear();
    palavra_falhou = false;
    rastreio_perdido = false;
    frase_inteira = inicio_de_frase;
    apos_fim_de_frase_ = false;
    escolha_.reset();
    escolha_recente_ = desfazivel_ = false;
    digitado_.reset();
    espaco_de_sugestao = apos_sugestao = false;
    if (!inicio_de_frase)
        desarmar_maiuscula();
    atualizar_barras();
}

void ModeloTeclado::ao_mudar_foco() {
    nova_palavra(true);
    armar_maiuscula();
}

void ModeloTeclado::ao_clicar_fora() {
    nova_palavra(false);
}

void ModeloTeclado::ao_focar_dialogo(bool no_dialogo) {
    em_dialogo = no_dialogo;
    // Its field is a new one; back from it, the text of before goes on where it stood, which the
    // keyboard no longer knows.
    if (no_dialogo)
        ao_mudar_foco();
    else
        nova_palavra(false);
}

void ModeloTeclado::atualizar_barras() {
    // Nothing typed into a password field is kept, not even until the word ends.
    if (senha_em_foco) {
        palavra_atual.clear();
        frase_atual.clear();
    }
    _atualizar_sugestoes();
    _atualizar_sugestoes_frases();
    emit salvamentos_mudaram();
}

void ModeloTeclado::ao_mudar_foco_senha(bool em_senha) {
    senha_em_foco = em_senha;
    if (em_senha)
        desarmar_maiuscula();
    // What was typed before the password field does not run on into it, nor what was typed there
    // into the next field.
    palavra_atual.clear();
    frase_atual.clear();
    atualizar_barras();
}

void ModeloTeclado::aplicar_sugestoes(const SuggestionSettings &sugestoes) {
    espaco_apos_sugestao = sugestoes.space_after;
    maiuscula_inicio = sugestoes.capital_start;
    if (!maiuscula_inicio)
        desarmar_maiuscula();
    suggestion_engine->usar_vocabulario_base(sugestoes.base_vocabulary);
    if (previsao_ativa != sugestoes.prediction) {
        previsao_ativa = sugestoes.prediction;
        // What was typed while it was off is no context for what comes after.
        palavra_atual.clear();
        frase_atual.clear();
    }
    atualizar_barras();
}

void ModeloTeclado::_atualizar_sugestoes() {
    // Until the word file is in, the bar waits: asking now would read the base vocabulary on
    // the event loop, the very wait the worker spares the start.
    palavras_sugeridas =
        senha_em_foco || !previsao_ativa || rastreio_perdido || !suggestion_engine->carregado()
            ? QStringList()
            : suggestion_engine->obter_sugestoes_na_frase(frase_atual, palavra_atual, 5);
    emit palavras_mudaram();
}

void ModeloTeclado::_atualizar_sugestoes_frases() {
    const QString contexto = phrase_engine->analisar_contexto(frase_atual + palavra_atual);
    continuacoes_.clear();
    frases_sugeridas.clear();
    if (!senha_em_foco && previsao_ativa) {
        // Where the learned sentences go on from the words typed, the rest of one saves more
        // than any word; the whole phrases fill the slots left.
        const QStringList inteiras = phrase_engine->obter_sugestoes_contextuais(contexto, 3);
        if (!rastreio_perdido && suggestion_engine->carregado()) {
            for (const QString &c :
                 suggestion_engine->continuacoes(frase_atual, palavra_atual, 3)) {
                // A whole phrase that goes on from the sentence typed says the same.
                const QString frase = (frase_atual + c).toLower();
                if (std::none_of(inteiras.cbegin(), inteiras.cend(),
                                 [&](const QString &f) { return f.toLower().startsWith(frase); }))
                    continuacoes_.append(c);
            }
        }
        frases_sugeridas = continuacoes_;
        for (const QString &f : inteiras) {
            if (frases_sugeridas.size() < 3 && !frases_sugeridas.contains(f, Qt::CaseInsensitive))
                frases_sugeridas.append(f);
        }
    }
    emit frases_mudaram();
}

bool ModeloTeclado::inicio_de_frase() const {
    return so_espacos(frase_atual);
}

void ModeloTeclado::_selecionar_sugestao(const QString &palavra) {
    // A bar emptied by a password field, or with prediction off, offers nothing to choose.
    if (senha_em_foco || !previsao_ativa)
        return;
    if (soltar_acento())
        atualizar_barras();
    QString complemento = palavra;
    // Typed without an accent the word has, its letters go again from the first that differs,
    // each in the case it was typed in.
    qsizetype mantidas = comprimento(palavra_atual);
    if (!palavra_atual.isEmpty() && palavra.toLower().startsWith(palavra_atual.toLower())) {
        complemento = trecho(palavra, mantidas);
    } else if (!palavra_atual.isEmpty()) {
        const QList<uint> digitadas = palavra_atual.toUcs4(), escolhidas = palavra.toUcs4();
        mantidas = 0;
        while (mantidas < digitadas.size() && mantidas < escolhidas.size() &&
               QChar::toLower(digitadas[mantidas]) == QChar::toLower(escolhidas[mantidas]))
            ++mantidas;
        complemento.clear();
        for (qsizetype i = mantidas; i < escolhidas.size(); ++i) {
            char32_t c = escolhidas[i];
            if (i < digitadas.size())
                c = QChar::isUpper(digitadas[i]) ? QChar::toUpper(c) : QChar::toLower(c);
            complemento += QString::fromUcs4(&c, 1);
        }
    } else if (palavra_atual.isEmpty()) {
        // Chosen before any letter, a word takes the case of its place in the text, whatever
        // case it was learned in; a name keeps its capital.
        complemento = palavra.toLower();
        if (inicio_de_frase() || suggestion_engine->escrita_com_maiuscula(palavra))
            complemento = trecho(complemento, 0, 1).toUpper() + trecho(complemento, 1);
    }
    // With Caps, or Shift locked, the rest of the word goes out in upper case, as typed letters
    // do; a one-shot Shift gives a word chosen before any letter its capital.
    if (caps || shift_travado)
        complemento = complemento.toUpper();
    else if (shift && palavra_atual.isEmpty())
        complemento = trecho(complemento, 0, 1).toUpper() + trecho(complemento, 1);
    const QString apagadas = trecho(palavra_atual, mantidas);
    for (qsizetype i = 0; i < comprimento(apagadas); ++i) {
        if (!engine->pressionar_tecla_especial(SpecialKey::Backspace)) {
            // Part of the word is gone, how much the keyboard cannot tell.
            perder_rastreio();
            atualizar_barras();
            return;
        }
    }
    // A failed injection leaves the word untouched, so the user can simply try again.
    const QString espaco = espaco_apos_sugestao ? QStringLiteral(" ") : QString();
    if (!engine->keyboard->type_text(complemento + espaco)) {
        if (!apagadas.isEmpty()) {
            perder_rastreio();
            atualizar_barras();
        }
        return;
    }
    // The word as it went out: the letters typed, in their case, and the rest.
    const QString escrita = trecho(palavra_atual, 0, mantidas) + complemento;
    escolha_ =
        Escolha{palavra_atual, frase_atual, escrita, comprimento(complemento + espaco), apagadas};
    escolha_recente_ = true;
    soltar_shift();
    apos_fim_de_frase_ = false;
    if (espaco_apos_sugestao) {
        espaco_de_sugestao = true;
        if (aprende() && !palavra_falhou && !ja_contada(escrita))
            suggestion_engine->registrar_palavra(escrita);
        palavra_reaberta.clear();
        palavra_falhou = false;
        frase_atual += escrita + espaco;
        palavra_atual.clear();
    } else {
        // With no blank the word is still open: the user may go on with it, and it is counted
        // when it ends, as a typed one.
        palavra_atual = escrita;
    }
    atualizar_barras();
}

void ModeloTeclado::_selecionar_sugestao_frase(const QString &frase) {
    if (senha_em_foco || !previsao_ativa)
        return;
    if (soltar_acento())
        atualizar_barras();
    // What is typed of the sentence so far, when the phrase begins with it, is not typed again.
    const QString ja_digitado = frase_atual + palavra_atual;
    const bool continua =
        !so_espacos(ja_digitado) && frase.toLower().startsWith(ja_digitado.toLower());
    // Nor is the word begun, when the phrase goes on from it in the middle of a sentence: the
    // phrase is then the rest of the sentence, learned with it.
    const bool no_meio =
        !continua &&
        (continuacoes_.contains(frase) ||
         (!palavra_atual.isEmpty() && frase.toLower().startsWith(palavra_atual.toLower())));
    if (no_meio) {
        QString resto = trecho(frase, comprimento(palavra_atual));
        if (caps || shift_travado)
            resto = resto.toUpper();
        else if (shift && palavra_atual.isEmpty())
            resto = trecho(resto, 0, 1).toUpper() + trecho(resto, 1);
        digitar(resto + QLatin1Char(' '), [this, resto] {
            const QString escrita = palavra_atual + resto;
            if (aprende() && !palavra_falhou) {
                for (const QString &palavra : dividir(escrita)) {
                    if (!ja_contada(palavra))
                        suggestion_engine->registrar_palavra(palavra);
                }
            }
            soltar_shift();
            frase_atual += escrita + QLatin1Char(' ');
            palavra_atual.clear();
            palavra_reaberta.clear();
            palavra_falhou = false;
            espaco_de_sugestao = true;
        });
        return;
    }
    const QString resto = continua ? trecho(frase, comprimento(ja_digitado)) : frase;
    // A long phrase goes out a part at a time; it is learned once all of it went out.
    digitar(resto + QLatin1Char(' '), [this, frase] {
        if (aprende())
            phrase_engine->registrar_frase(frase);
        palavra_atual.clear();
        frase_atual.clear();
        espaco_de_sugestao = true;
    });
}

bool ModeloTeclado::modo_frase_digito(const QString &tecla_normal) {
    if (!falar)
        return false;
    if (tecla_normal.size() != 1 || tecla_normal[0] < u'0' || tecla_normal[0] > u'9')
        return false;
    const std::optional<QString> frase = gerenciador_frases->obter_frase(tecla_normal);
    if (frase && !frase->isEmpty()) {
        // The phrase ends the word in progress, which the text after it would otherwise
        // continue into one word; the sentence around it is not one the user typed whole.
        terminar_palavra();
        nova_palavra(false);
        // A phrase written elsewhere may end its lines in CR LF, or CR alone: each is one
        // Return, not a control character that would refuse the whole phrase.
        QString texto = *frase;
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Falar stays on while the phrase goes out, and on a failure, so that the user can
        // press the digit again; a phrase this desktop refuses (said in the window) would be
        // refused again, so it ends phrase mode as a typed one does.
        const auto fim_da_frase = [this] { alternar(KeyAction::Speak, false); };
        digitar(texto, fim_da_frase, fim_da_frase);
        return true;
    }
    alternar(KeyAction::Speak, false);
    return false;
}

void ModeloTeclado::digitar(const QString &texto, std::function<void()> completa,
                            std::function<void()> recusada) {
    ao_completar_digitacao = std::move(completa);
    ao_recusar_digitacao = std::move(recusada);
    indigitaveis_antes_ = indigitaveis;
    digitacao->iniciar(texto);
}

void ModeloTeclado::digitacao_terminou(Digitacao::Fim fim) {
    const auto completa = std::exchange(ao_completar_digitacao, {});
    const auto recusada = std::exchange(ao_recusar_digitacao, {});
    if (fim != Digitacao::Fim::Completa) {
        // What the user clicked meanwhile belonged after a text that did not all go out.
        cliques_em_espera.clear();
        if (fim == Digitacao::Fim::Parada)
            alternar(KeyAction::Speak, false);
        else if (recusada && indigitaveis != indigitaveis_antes_)
            recusada();
        return;
    }
    if (completa)
        completa();
    atualizar_barras();
    while (!cliques_em_espera.isEmpty() && !digitacao->em_andamento())
        cliques_em_espera.takeFirst()();
}
