// Keystroke savings: a pointer user types a held-out text on the typing model, on the recording
// input facility, from empty stores. Before each click the user takes a suggestion when it types
// exactly what comes next, else clicks the next key; the text the facility saw must be the
// source, character for character. One case types the same words on the real window too
// (offscreen), click for click, and says how much faster the model alone is.
//
// Two texts are typed, each on a model of its own: the fortunes of fortunes-br (everyday
// sayings and jokes) and the chapters of the Debian Reference in Portuguese (prose about a
// system). Both are held out: the base vocabulary is counted from other packaged texts
// (scripts/make-base-vocabulary.py), never from these.

#include "bancada.h"

#include "config/accents.h"
#include "config/constants.h"
#include "config/key_grid.h"
#include "config/special_keys.h"
#include "engine/contagens_em_fundo.h"
#include "engine/frequencia.h"
#include "engine/modelo_teclado.h"
#include "engine/pares_palavras.h"
#include "engine/phrase_suggestion.h"
#include "engine/prefixos.h"
#include "engine/texto.h"
#include "engine/word_suggestion.h"
#include "platform/recording_input_synthesizer.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace {
const QString FORTUNES_BR = QStringLiteral("/usr/share/games/fortunes/brasil");
const QString DEBIAN_REFERENCE = QStringLiteral("/usr/share/debian-reference");
constexpr qsizetype PRIMEIRAS = 1000;

// One click of the plan: a key of the grid by its place in KEY_GRID, and the case it needs
// (none: either).
struct Passo {
    int tecla;
    std::optional<bool> maiusculas;
};
using Planos = QHash<QChar, QList<Passo>>;

int indice_da_acao(KeyAction acao) {
    for (size_t i = 0; i < KEY_GRID.size(); ++i) {
        if (KEY_GRID[i].action == acao)
            return int(i);
    }
    return -1;
}
const int APAGAR = indice_da_acao(KeyAction::Backspace);
const int CAPS = indice_da_acao(KeyAction::Caps);
const int SHIFT = indice_da_acao(KeyAction::Shift);

// The clicks that type each character the grid can type, from the grid alone.
Planos montar_planos() {
    Planos planos;
    QHash<QString, int> letras;
    QHash<QString, Passo> acentos;
    for (size_t i = 0; i < KEY_GRID.size(); ++i) {
        const KeyGridEntry &k = KEY_GRID[i];
        const QString t = k.text();
        const int tecla = int(i);
        if (k.action == KeyAction::Enter) {
            planos.insert(QLatin1Char('\n'), {{tecla, std::nullopt}});
        } else if (k.action == KeyAction::Character) {
            if (t == QLatin1String(" ")) {
                planos.insert(QLatin1Char(' '), {{tecla, std::nullopt}});
                continue;
            }
            letras.insert(t, tecla);
            planos.insert(t[0], {{tecla, false}});
            planos.insert(t.toUpper()[0], {{tecla, true}});
        } else if (k.action == KeyAction::TwoCharacter) {
            const QString de_cima = shift_of(t);
            for (const auto &[c, maiuscula] : {std::pair{t, false}, std::pair{de_cima, true}}) {
                if (c.size() != 1)
                    continue;
                if (is_accent(c))
                    acentos.insert(c, {tecla, maiuscula});
                else
                    planos.insert(c[0], {{tecla, maiuscula}});
            }
        }
    }
    for (auto a = acentos.cbegin(); a != acentos.cend(); ++a) {
        for (auto l = letras.cbegin(); l != letras.cend(); ++l) {
            const QString composta = compose(a.key(), l.key());
            if (composta.size() != 1 || planos.contains(composta[0]))
                continue;
            planos.insert(composta[0], {a.value(), {l.value(), false}});
            planos.insert(composta.toUpper()[0], {a.value(), {l.value(), true}});
        }
    }
    return planos;
}

// What the user clicks: a key of the grid, or a bar's entry.
struct Clique {
    enum Tipo { Tecla, Palavra, Frase } tipo;
    int indice;
    bool operator==(const Clique &) const = default;
};

// A front end of the typing model in its own home, on the recording facility: the model alone,
// or the real window around it. The user reads the model's state either way.
class Frente {
public:
    virtual ~Frente() = default;
    Frente(const Frente &) = delete;
    Frente &operator=(const Frente &) = delete;

    ModeloTeclado &modelo() { return *modelo_; }
    bool maiusculas() const { return modelo_->maiusculas(); }

    // Clicks once and reads what went out.
    void clicar(Clique c) {
        acionar(c);
        QElapsedTimer espera;
        espera.start();
        while (modelo_->em_digitacao() && espera.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        const QString apagar_nome =
            QStringLiteral("down ") + special_key_name(SpecialKey::Backspace);
        const QString enter_nome = QStringLiteral("down ") + special_key_name(SpecialKey::Enter);
        for (; lidos_ < rec_->events.size(); ++lidos_) {
            const QString &e = rec_->events[lidos_];
            if (e.startsWith(QLatin1String("type ")))
                digitado += e.mid(5);
            else if (e == apagar_nome)
                digitado.chop(1);
            else if (e == enter_nome)
                digitado += QLatin1Char('\n');
        }
        if (rec_->events.size() > 4096) {
            rec_->events.clear();
            lidos_ = 0;
        }
    }
    void tecla(int indice) { clicar({Clique::Tecla, indice}); }

    QTemporaryDir casa;
    // What the application received: the facility's texts, with ⌫ applied.
    QString digitado;

protected:
    // Its home in memory where the machine has it: the saves sync, and the time per word is to
    // measure the keyboard, not the disk.
    explicit Frente(const QString &raiz)
        : casa(raiz.isEmpty() ? QDir::tempPath() + QStringLiteral("/economia-XXXXXX")
                              : raiz + QStringLiteral("/economia-XXXXXX")) {}
    // Once the model is made: the base vocabulary on, the bars offered.
    void preparar(ModeloTeclado &modelo, RecordingInputSynthesizer *rec) {
        modelo_ = &modelo;
        rec_ = rec;
        modelo.suggestion_engine->usar_vocabulario_base(true);
        modelo._atualizar_sugestoes();
    }
    virtual void acionar(Clique c) = 0;

private:
    ModeloTeclado *modelo_ = nullptr;
    RecordingInputSynthesizer *rec_ = nullptr;
    qsizetype lidos_ = 0;
};

class PeloModelo final : public Frente {
public:
    explicit PeloModelo(const QString &raiz) : Frente(raiz) {
        const CasaApontada apontada(casa.path());
        auto entrada = std::make_unique<RecordingInputSynthesizer>();
        RecordingInputSynthesizer *rec = entrada.get();
        m_ = std::make_unique<ModeloTeclado>(std::move(entrada), Carga::Agora);
        preparar(*m_, rec);
    }

private:
    void acionar(Clique c) override {
        switch (c.tipo) {
            case Clique::Tecla:
                return m_->clicar(KEY_GRID[size_t(c.indice)]);
            case Clique::Palavra:
                return m_->clicar_sugestao(c.indice);
            case Clique::Frase:
                return m_->clicar_sugestao_frase(c.indice);
        }
    }
    std::unique_ptr<ModeloTeclado> m_;
};

// The keys and the bars' buttons clicked as a pointer user clicks them.
class PelaJanela final : public Frente {
public:
    explicit PelaJanela(const QString &raiz) : Frente(raiz) {
        const CasaApontada apontada(casa.path());
        auto entrada = std::make_unique<RecordingInputSynthesizer>();
        RecordingInputSynthesizer *rec = entrada.get();
        w_ = std::make_unique<TecladoAjustado>(std::move(entrada));
        w_->show();
        QApplication::processEvents();
        preparar(*w_->modelo, rec);
    }

private:
    void acionar(Clique c) override {
        switch (c.tipo) {
            case Clique::Tecla:
                return w_->teclas[c.indice]->click();
            case Clique::Palavra:
                return w_->botoes_sugestao[c.indice]->click();
            case Clique::Frase:
                return w_->botoes_sugestao_frases[c.indice]->click();
        }
    }
    std::unique_ptr<TecladoAjustado> w_;
};

using FazerFrente = std::unique_ptr<Frente> (*)(const QString &raiz);
template <class F>
std::unique_ptr<Frente> fazer(const QString &raiz) {
    return std::make_unique<F>(raiz);
}

// A paragraph as typed: its words parted by one blank, one Enter after it; a paragraph with a
// character the keys cannot type is left out whole.
void acrescentar(QStringList &saida, const QString &paragrafo, const Planos &planos) {
    const QString texto = dividir(paragrafo).join(QLatin1Char(' '));
    if (texto.isEmpty())
        return;
    for (const QChar c : texto) {
        if (!planos.contains(c))
            return;
    }
    saida.append(texto + QLatin1Char('\n'));
}

// The fortunes: lines joined, attributions left out.
QStringList fortunas(const Planos &planos) {
    QFile f(FORTUNES_BR);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList saida;
    QStringList linhas;
    const auto fechar = [&] {
        acrescentar(saida, linhas.join(QLatin1Char(' ')), planos);
        linhas.clear();
    };
    for (const QString &linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (linha == QLatin1String("%"))
            fechar();
        else if (!aparar(linha).startsWith(QLatin1String("--")))
            linhas.append(linha);
    }
    fechar();
    return saida;
}

// The paragraphs of the Debian Reference's chapters, in order, with the words of their inline
// markup (file names, commands) as the sentence reads them.
QStringList referencia(const Planos &planos) {
    QStringList saida;
    const QStringList capitulos =
        QDir(DEBIAN_REFERENCE)
            .entryList({QStringLiteral("ch*.pt-br.html")}, QDir::Files, QDir::Name);
    for (const QString &nome : capitulos) {
        QFile f(DEBIAN_REFERENCE + QLatin1Char('/') + nome);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QXmlStreamReader xml(&f);
        int dentro = 0;
        QString paragrafo;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("p")) {
                if (dentro++ == 0)
                    paragrafo.clear();
            } else if (xml.isEndElement() && xml.name() == QLatin1String("p") && dentro > 0) {
                if (--dentro == 0)
                    acrescentar(saida, paragrafo, planos);
            } else if (xml.isCharacters() && dentro > 0) {
                paragrafo += xml.text();
            }
        }
        if (xml.hasError())
            return {};
    }
    return saida;
}

bool fim_de_palavra(QChar c) {
    return eh_espaco(c.unicode()) || FINALIZADORES.find(c.unicode()) != std::u16string_view::npos;
}

// Clicks of the keys alone for a text, from Shift's state now: Shift serves one key, so a
// key that needs the other case costs one click more, and Shift is off after it.
qint64 cliques_das_teclas(const QString &texto, const Planos &planos, bool &maiusculas) {
    qint64 n = 0;
    for (const QChar c : texto) {
        for (const Passo &p : planos.value(c)) {
            if (p.maiusculas && *p.maiusculas != maiusculas)
                ++n;
            maiusculas = false;
            ++n;
        }
    }
    return n;
}

// The best a base vocabulary could do for a text: one counted from that very text, its words
// as the keyboard ends them and its pairs as the keyboard pairs the sentences it learns. Written
// into `pasta`; the path of its word file.
QString base_do_proprio_texto(const QString &texto, const QString &pasta) {
    QHash<QString, qint64> contagens;
    DicionarioFrequencia frases;
    QString palavra, frase;
    for (const QChar c : texto) {
        if (!fim_de_palavra(c)) {
            palavra.append(c);
            frase.append(c);
            continue;
        }
        if (comprimento(palavra) >= 2)
            ++contagens[palavra.toLower()];
        palavra.clear();
        if (FINALIZADORES_FRASE.find(c.unicode()) == std::u16string_view::npos) {
            frase.append(c);
        } else if (const QString f = aparar(frase); !f.isEmpty()) {
            contar(frases, f);
            frase.clear();
        }
    }
    ParesDePalavras pares;
    pares.acompanhar(frases);

    // Both files in byte order, as the keyboard searches them; a base pair leads to a word of
    // the vocabulary, and nothing follows the start of a sentence there.
    const auto ordenadas = [](const auto &hash) {
        QList<QByteArray> chaves;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            chaves.append(it.key().toUtf8());
        std::sort(chaves.begin(), chaves.end());
        return chaves;
    };
    QByteArray vocabulario;
    for (const QByteArray &p : ordenadas(contagens))
        vocabulario += p + '\t' + QByteArray::number(contagens.value(QString::fromUtf8(p))) + '\n';
    QByteArray linhas;
    for (const QByteArray &p : ordenadas(pares.todos())) {
        const QString anterior = QString::fromUtf8(p);
        const QHash<QString, qint64> &seguintes = *pares.seguintes(anterior);
        QList<std::pair<qint64, QByteArray>> melhores;
        for (auto it = seguintes.cbegin(); it != seguintes.cend(); ++it) {
            if (it.value() > 0 && comprimento(it.key()) >= 2)
                melhores.append({-it.value(), it.key().toUtf8()});
        }
        if (anterior == INICIO_DE_FRASE || melhores.isEmpty())
            continue;
        std::sort(melhores.begin(), melhores.end());
        linhas += p;
        for (qsizetype i = 0; i < melhores.size() && i < 40; ++i)
            linhas += '\t' + melhores[i].second + '\t' + QByteArray::number(-melhores[i].first);
        linhas += '\n';
    }
    const QString caminho = pasta + QStringLiteral("/vocabulario_base.tsv");
    for (const auto &[nome, dados] :
         {std::pair{caminho, vocabulario},
          std::pair{pasta + QStringLiteral("/pares_base.tsv"), linhas}}) {
        QFile f(nome);
        if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size())
            return {};
    }
    return caminho;
}

struct Resultado {
    qint64 palavras = 0;
    qint64 teclas = 0;
    qint64 com_sugestoes = 0;
    double ms = 0;
    double economia() const { return teclas ? 1.0 - double(com_sugestoes) / double(teclas) : 0; }
};

class Simulacao {
public:
    Simulacao(Frente &j, const Planos &planos, QString texto)
        : j_(j), planos_(planos), texto_(std::move(texto)) {}

    // What the keyboard is seen to do with a chosen word, asked of front ends of their own: the
    // case of a word chosen before any letter, and whether a mark after it takes its blank.
    void sondar(const QString &raiz, FazerFrente fazer_frente) {
        const std::unique_ptr<Frente> j = fazer_frente(raiz);
        ModeloTeclado &m = j->modelo();
        for (int i = 0; i < 9; ++i)
            m.suggestion_engine->registrar_palavra(QStringLiteral("Zabumba"));
        for (const QChar c : QStringLiteral("xy "))
            j->tecla(planos_.value(c).first().tecla);
        m._atualizar_sugestoes();
        const qsizetype i = m.palavras_sugeridas.indexOf(QStringLiteral("Zabumba"));
        if (i >= 0)
            j->clicar({Clique::Palavra, int(i)});
        caixa_do_texto = j->digitado == QStringLiteral("xy zabumba ");
        j->tecla(planos_.value(QLatin1Char(',')).first().tecla);
        sinal_toma_branco = j->digitado.endsWith(QLatin1String("zabumba,"));

        const std::unique_ptr<Frente> f = fazer_frente(raiz);
        for (int i = 0; i < 9; ++i)
            f->modelo().phrase_engine->registrar_frase(QStringLiteral("Zabumba toca alto"));
        for (const QChar c : QStringLiteral("zab"))
            f->tecla(planos_.value(c).first().tecla);
        const qsizetype k =
            f->modelo().frases_sugeridas.indexOf(QStringLiteral("Zabumba toca alto"));
        if (k >= 0)
            f->clicar({Clique::Frase, int(k)});
        completa_frase = f->digitado == QStringLiteral("zabumba toca alto ");
    }

    // Clicks on the phrase bar, and the characters they typed.
    qint64 frases_tomadas = 0;
    qint64 caracteres_de_frases = 0;
    bool caixa_do_texto = false;
    bool sinal_toma_branco = false;
    bool completa_frase = false;
    qint64 cliques = 0;
    qint64 surpresas = 0;
    // Every click in its order, for comparing one front end with another.
    QList<Clique> *registro = nullptr;
    // Off: the keys alone, the same user never taking a suggestion.
    bool com_sugestoes = true;
    // Whether the user leaves out an accent where the bar then offers the word.
    bool acentos_opcionais = true;

    // Types the text from where it stands, up to `ate` words when given; returns the clicks at
    // each word end.
    void digitar(QList<qint64> &por_palavra, qsizetype ate = -1) {
        while (pos_ < texto_.size() && (ate < 0 || por_palavra.size() < ate)) {
            if (!com_sugestoes || !sugestao())
                tecla();
            // Words ended: a blank or an Enter typed.
            for (; visto_ < pos_; ++visto_) {
                if (texto_[visto_] == QLatin1Char(' ') || texto_[visto_] == QLatin1Char('\n'))
                    por_palavra.append(cliques);
            }
        }
    }
    // The source up to where it has typed.
    QString feito() const { return texto_.first(pos_); }

private:
    void clicar(Clique c) {
        j_.clicar(c);
        if (registro)
            registro->append(c);
        ++cliques;
    }
    void clicar_tecla(int indice) { clicar({Clique::Tecla, indice}); }

    void tecla() {
        QList<Passo> passos = planos_.value(texto_[pos_]);
        const ModeloTeclado &m = j_.modelo();
        // An accented letter inside a word goes in bare when the word is then on the bar, to
        // be taken next: the accent is optional there.
        if (acentos_opcionais && passos.size() > 1 && !m.palavra_atual.isEmpty()) {
            const QString nua = sem_acento(texto_[pos_]);
            if (!nua.isEmpty() && oferece_palavra(m.palavra_atual + nua)) {
                passos = planos_.value(nua[0]);
                desvios_.insert(pos_, nua[0]);
            }
        }
        for (const Passo &p : passos) {
            // A letter follows the case; a two-character key its upper character, which
            // Shift armed at a sentence's start leaves alone. Shift may take two clicks: off,
            // then on for this key.
            const bool dupla = KEY_GRID[size_t(p.tecla)].action == KeyAction::TwoCharacter;
            for (int i = 0;
                 i < 2 && p.maiusculas && *p.maiusculas != (dupla ? m.de_cima() : m.maiusculas());
                 ++i)
                clicar_tecla(m.shift || !m.caps ? SHIFT : CAPS);
            clicar_tecla(p.tecla);
        }
        ++pos_;
        conferir();
    }

    // The typed text must be the source so far; when it is not (the keyboard did something the
    // user did not foresee), the user takes it back with ⌫, and that counts.
    void conferir(qsizetype branco_pendente = 0) {
        QString esperado = texto_.first(pos_) + QString(branco_pendente, QLatin1Char(' '));
        for (auto d = desvios_.cbegin(); d != desvios_.cend(); ++d) {
            if (d.key() < esperado.size())
                esperado[d.key()] = d.value();
        }
        if (j_.digitado == esperado)
            return;
        ++surpresas;
        qsizetype comum = 0;
        while (comum < j_.digitado.size() && comum < texto_.size() &&
               j_.digitado[comum] == texto_[comum])
            ++comum;
        while (j_.digitado.size() > comum)
            clicar_tecla(APAGAR);
        pos_ = j_.digitado.size();
        desvios_.clear();
    }

    // The bare letter of an accented one, as the user would type it with the accent left out.
    static QString sem_acento(QChar c) {
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        return d.size() > 1 && d[0].unicode() < 0x80 ? QString(d[0]) : QString();
    }

    // The word a suggestion `s` makes of the letters typed, `atual`: the letters typed kept up
    // to the first that differs, the rest of the suggestion in the case of the letters typed.
    QString aplicada(const QString &s, const QString &atual) const {
        const ModeloTeclado &m = j_.modelo();
        QString saida;
        qsizetype i = 0;
        while (i < atual.size() && i < s.size() && atual[i].toLower() == s[i].toLower()) {
            saida += atual[i];
            ++i;
        }
        for (qsizetype k = i; k < s.size(); ++k) {
            QChar c = s[k];
            if (k < atual.size())
                c = atual[k].isUpper() ? c.toUpper() : c.toLower();
            else if (m.caps || m.shift_travado)
                c = c.toUpper();
            saida += c;
        }
        return saida;
    }

    // The source's word from the letters typed so far, had the user typed `digitado` instead.
    bool oferece_palavra(const QString &digitado) const {
        const ModeloTeclado &m = j_.modelo();
        const qsizetype inicio = pos_ - m.palavra_atual.size();
        qsizetype fim = pos_;
        while (fim < texto_.size() && !fim_de_palavra(texto_[fim]))
            ++fim;
        const QString palavra = texto_.mid(inicio, fim - inicio);
        if (fim >= texto_.size() || texto_[fim] != QLatin1Char(' '))
            return false;
        const QStringList barra =
            m.suggestion_engine->obter_sugestoes_na_frase(m.frase_atual, digitado, 5);
        return std::any_of(barra.cbegin(), barra.cend(), [&](const QString &s) {
            return casa_prefixo(s.toLower(), digitado.toLower()) && aplicada(s, digitado) == palavra;
        });
    }

    // A word chosen before any letter: the case of its place, then Caps or a locked Shift for
    // all of it, a one-shot Shift for its first letter.
    QString caso(const QString &palavra, bool inicio_de_frase) const {
        const ModeloTeclado &m = j_.modelo();
        QString saida = palavra;
        if (caixa_do_texto && !inicio_de_frase &&
            !m.suggestion_engine->escrita_com_maiuscula(palavra))
            saida = palavra.toLower();
        if (m.caps || m.shift_travado)
            return saida.toUpper();
        if (m.shift)
            return saida.left(1).toUpper() + saida.mid(1);
        return saida;
    }

    // Takes the suggestion that types most of what comes next; false when none does.
    bool sugestao() {
        const ModeloTeclado &m = j_.modelo();
        const QString atual = m.palavra_atual;
        if (!m.acento_armado.isEmpty())
            return false;
        qsizetype fim = pos_;
        while (fim < texto_.size() && !fim_de_palavra(texto_[fim]))
            ++fim;
        const qsizetype inicio = pos_ - atual.size();
        const QString palavra = texto_.mid(inicio, fim - inicio);
        const QChar depois = fim < texto_.size() ? texto_[fim] : QChar();
        const bool inicio_de_frase = aparar(m.frase_atual).isEmpty();

        std::optional<Clique> melhor;
        qsizetype avanco = 0;
        bool com_branco_pendente = false;
        qint64 poupa = 1;
        for (qsizetype i = 0; i < m.palavras_sugeridas.size(); ++i) {
            const QString s = m.palavras_sugeridas[i];
            if (atual.isEmpty() && fim == pos_)
                break;
            // What goes out after the letters typed, as the source has it.
            QString saida;
            if (!atual.isEmpty()) {
                if (!casa_prefixo(s.toLower(), atual.toLower()) || aplicada(s, atual) != palavra)
                    continue;
                saida = palavra.mid(atual.size());
            } else {
                saida = caso(s, inicio_de_frase);
                if (saida != palavra)
                    continue;
            }
            // With an accent left out the word is taken even when all its letters are in.
            if (saida.isEmpty() && desvios_.isEmpty())
                continue;
            const bool branco = depois == QLatin1Char(' ');
            const bool sinal =
                sinal_toma_branco && !depois.isNull() &&
                SINAIS_SEM_BRANCO.find(depois.unicode()) != std::u16string_view::npos;
            if (!branco && !sinal)
                continue;
            bool estado = j_.maiusculas();
            const qint64 teclas = cliques_das_teclas(
                saida + (branco ? QStringLiteral(" ") : QString()), planos_, estado);
            if (teclas > poupa || (!desvios_.isEmpty() && !melhor)) {
                poupa = teclas;
                melhor = Clique{Clique::Palavra, int(i)};
                avanco = fim + (branco ? 1 : 0) - pos_;
                com_branco_pendente = !branco;
            }
        }
        // A phrase: from the start of a sentence, or the rest of one begun.
        const QString frase_digitada = aparar(m.frase_atual + atual);
        for (qsizetype i = 0; i < m.frases_sugeridas.size(); ++i) {
            const QString &f = m.frases_sugeridas[i];
            QString saida;
            if (frase_digitada.isEmpty() && atual.isEmpty())
                saida = f + QLatin1Char(' ');
            else if (completa_frase && f.toLower().startsWith(frase_digitada.toLower()))
                saida = f.mid(frase_digitada.size()) + QLatin1Char(' ');
            // The rest of a sentence from the word begun, in the middle of one.
            else if (f.toLower().startsWith(atual.toLower()))
                saida = (m.caps || m.shift_travado ? f.mid(atual.size()).toUpper()
                                                   : f.mid(atual.size())) +
                        QLatin1Char(' ');
            else
                continue;
            if (!QStringView(texto_).mid(pos_).startsWith(saida))
                continue;
            bool estado = j_.maiusculas();
            const qint64 teclas = cliques_das_teclas(saida, planos_, estado);
            if (teclas > poupa) {
                poupa = teclas;
                melhor = Clique{Clique::Frase, int(i)};
                avanco = saida.size();
                com_branco_pendente = false;
            }
        }
        if (!melhor)
            return false;
        clicar(*melhor);
        if (melhor->tipo == Clique::Frase) {
            ++frases_tomadas;
            caracteres_de_frases += avanco;
        }
        pos_ += avanco;
        desvios_.clear();
        if (com_branco_pendente) {
            // The mark goes out next and takes the blank.
            conferir(1);
            tecla();
            return true;
        }
        conferir();
        return true;
    }

    Frente &j_;
    const Planos &planos_;
    QString texto_;
    qsizetype pos_ = 0;
    qsizetype visto_ = 0;
    // Where the letters typed differ from the source: accents left out, until a word is taken.
    QHash<qsizetype, QChar> desvios_;
};

// `teto`: with the base counted from the text itself instead of the installed one, which shows
// how far any base vocabulary could take the savings under the ranking rules.
void registrar_caso(const QString &raiz, const char *pacote, QStringList (*ler)(const Planos &),
                    bool teto = false) {
    const std::string nome = std::string("economia/") + pacote + (teto ? "/teto" : "");
    caso_unico(nome, [=](benchmark::State &st) {
        for (auto _ : st) {
            const Planos planos = montar_planos();
            PeloModelo j(raiz);
            const QStringList textos = ler(planos);
            if (textos.isEmpty()) {
                const std::string erro = std::string(pacote) + " missing: run ./scripts/bench.sh";
                st.SkipWithError(erro.c_str());
                return;
            }
            const QString texto = textos.join(QString());
            QTemporaryDir pasta_do_teto;
            if (teto) {
                const QString base = base_do_proprio_texto(texto, pasta_do_teto.path());
                if (base.isEmpty()) {
                    st.SkipWithError("could not write the text's own base vocabulary");
                    return;
                }
                const CasaApontada apontada(j.casa.path());
                ModeloTeclado &m = j.modelo();
                m.suggestion_engine = std::make_unique<WordSuggestionEngine>(PALAVRAS_PATH(), base,
                                                                             true, Carga::Agora);
                m.suggestion_engine->acompanhar_frases(&m.phrase_engine->frases);
                m._atualizar_sugestoes();
            }
            Simulacao sim(j, planos, texto);
            sim.sondar(raiz, fazer<PeloModelo>);
            QList<qint64> por_palavra;
            QElapsedTimer relogio;
            relogio.start();
            sim.digitar(por_palavra);
            const double ms = relogio.nsecsElapsed() / 1e6;

            // The keys alone: the same text on a keyboard of its own, no suggestion taken.
            QList<qint64> teclas_por_palavra;
            PeloModelo sozinho(raiz);
            Simulacao so_teclas(sozinho, planos, texto);
            so_teclas.caixa_do_texto = sim.caixa_do_texto;
            so_teclas.com_sugestoes = false;
            so_teclas.acentos_opcionais = false;
            so_teclas.digitar(teclas_por_palavra);
            const qint64 teclas = so_teclas.cliques;
            const bool exato = j.digitado == texto && sozinho.digitado == texto;
            const qsizetype primeiras = std::min<qsizetype>(PRIMEIRAS, por_palavra.size());
            Resultado inicio{primeiras, teclas_por_palavra.value(primeiras - 1),
                             por_palavra.value(primeiras - 1), 0};
            Resultado todo{qint64(por_palavra.size()), teclas, sim.cliques, ms};
            std::printf("\nkeystroke savings on %s (%s)\n%-22s %8s %12s %12s %8s\n", pacote,
                        teto ? "ceiling: the base counted from this very text"
                             : "held out from the base vocabulary",
                        "", "words", "keys alone", "with sugg.", "savings");
            for (const auto &[nome, r] :
                 {std::pair{"first 1,000 words", inicio}, std::pair{"whole text", todo}})
                std::printf("%-22s %8lld %12lld %12lld %7.1f%%\n", nome,
                            static_cast<long long>(r.palavras), static_cast<long long>(r.teclas),
                            static_cast<long long>(r.com_sugestoes), 100 * r.economia());
            std::printf("per character of text (%lld): %.3f clicks with the keys alone, %.3f "
                        "with suggestions\n",
                        static_cast<long long>(texto.size()),
                        double(teclas) / double(std::max<qsizetype>(1, texto.size())),
                        double(sim.cliques) / double(std::max<qsizetype>(1, texto.size())));
            std::printf("phrase bar: %lld clicks typed %lld characters\n",
                        static_cast<long long>(sim.frases_tomadas),
                        static_cast<long long>(sim.caracteres_de_frases));
            std::printf(
                "%.3f ms per word on the model; typed text %s; %lld surprises taken back; "
                "keyboard: case of the text %s, marks take the blank %s, phrases "
                "complete %s\n\n",
                ms / double(std::max<qsizetype>(1, por_palavra.size())),
                exato ? "exact" : "DIFFERENT", static_cast<long long>(sim.surpresas),
                sim.caixa_do_texto ? "yes" : "no", sim.sinal_toma_branco ? "yes" : "no",
                sim.completa_frase ? "yes" : "no");
            if (!exato) {
                st.SkipWithError("the typed text is not the source text");
                return;
            }
            st.counters["economia_1000"] = inicio.economia();
            st.counters["economia_total"] = todo.economia();
            st.counters["cliques_por_caractere"] =
                double(sim.cliques) / double(std::max<qsizetype>(1, texto.size()));
            st.counters["ms_por_palavra"] = ms / double(std::max<qsizetype>(1, por_palavra.size()));
            st.counters["palavras"] = double(por_palavra.size());
        }
    });
}

// The first 1,000 words of the fortunes typed on the model alone and on the window: the same
// clicks must go to the same keys and bar entries and type the same text; the time per word of
// each tells what the window costs.
void registrar_janela_e_modelo(const QString &raiz) {
    caso_unico("economia/fortunes-br/janela-e-modelo", [=](benchmark::State &st) {
        for (auto _ : st) {
            const Planos planos = montar_planos();
            const QString texto = fortunas(planos).join(QString());
            if (texto.isEmpty()) {
                st.SkipWithError("fortunes-br missing: run ./scripts/bench.sh");
                return;
            }
            struct Vez {
                QList<Clique> cliques;
                QString digitado;
                double ms_por_palavra = 0;
            };
            const auto digitar = [&](FazerFrente fazer_frente) {
                Vez vez;
                const std::unique_ptr<Frente> j = fazer_frente(raiz);
                Simulacao sim(*j, planos, texto);
                sim.sondar(raiz, fazer_frente);
                sim.registro = &vez.cliques;
                QList<qint64> por_palavra;
                QElapsedTimer relogio;
                relogio.start();
                sim.digitar(por_palavra, PRIMEIRAS);
                vez.ms_por_palavra = relogio.nsecsElapsed() / 1e6 /
                                     double(std::max<qsizetype>(1, por_palavra.size()));
                vez.digitado = j->digitado;
                if (vez.digitado != sim.feito())
                    vez.digitado += QStringLiteral(" (DIFFERENT from the source)");
                return vez;
            };
            const Vez modelo = digitar(fazer<PeloModelo>);
            const Vez janela = digitar(fazer<PelaJanela>);
            const bool iguais =
                modelo.cliques == janela.cliques && modelo.digitado == janela.digitado;
            if (!iguais) {
                // Where they part, for whoever has to find out why.
                qsizetype i = 0;
                while (i < modelo.cliques.size() && i < janela.cliques.size() &&
                       modelo.cliques[i] == janela.cliques[i])
                    ++i;
                qsizetype t = 0;
                while (t < modelo.digitado.size() && t < janela.digitado.size() &&
                       modelo.digitado[t] == janela.digitado[t])
                    ++t;
                std::printf("they part at click %lld; the texts at \"%s\"\n",
                            static_cast<long long>(i),
                            qPrintable(modelo.digitado.mid(std::max<qsizetype>(0, t - 40), 60)));
            }
            std::printf(
                "\nthe first %lld words of fortunes-br: %lld clicks on the model, %lld on "
                "the window, %s; %.3f ms per word on the model, %.3f on the window "
                "(%.1f times faster)\n\n",
                static_cast<long long>(PRIMEIRAS), static_cast<long long>(modelo.cliques.size()),
                static_cast<long long>(janela.cliques.size()),
                iguais ? "the same, click for click" : "DIFFERENT", modelo.ms_por_palavra,
                janela.ms_por_palavra,
                janela.ms_por_palavra / std::max(1e-9, modelo.ms_por_palavra));
            if (!iguais) {
                st.SkipWithError("the window and the model did not type the same clicks");
                return;
            }
            st.counters["cliques"] = double(modelo.cliques.size());
            st.counters["ms_por_palavra_modelo"] = modelo.ms_por_palavra;
            st.counters["ms_por_palavra_janela"] = janela.ms_por_palavra;
        }
    });
}
}  // namespace

void registrar_economia() {
    const QString raiz =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QString();
    registrar_caso(raiz, "fortunes-br", fortunas);
    registrar_caso(raiz, "debian-reference-pt-br", referencia);
    registrar_caso(raiz, "fortunes-br", fortunas, true);
    registrar_caso(raiz, "debian-reference-pt-br", referencia, true);
    registrar_janela_e_modelo(raiz);
}
