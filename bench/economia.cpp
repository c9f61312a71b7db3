// Keystroke savings: a pointer user types a held-out text on the real window, offscreen on the
// recording input facility, from empty stores. Before each click the user takes a suggestion
// when it types exactly what comes next, else clicks the next key; the text the facility saw
// must be the source, character for character.
//
// Two texts are typed, each on a window of its own: the fortunes of fortunes-br (everyday
// sayings and jokes) and the chapters of the Debian Reference in Portuguese (prose about a
// system). Both are held out: the base vocabulary is counted from other packaged texts
// (scripts/make-base-vocabulary.py), never from these.

#include "bancada.h"

#include "config/accents.h"
#include "config/constants.h"
#include "config/key_grid.h"
#include "config/special_keys.h"
#include "engine/digitacao.h"
#include "engine/frequencia.h"
#include "engine/pares_palavras.h"
#include "engine/phrase_suggestion.h"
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

// One click of the plan: a key, and the case it needs (none: either).
struct Passo {
    DwellButton *tecla;
    std::optional<bool> maiusculas;
};

struct Janela {
    QTemporaryDir casa;
    RecordingInputSynthesizer *rec = nullptr;
    std::unique_ptr<TecladoAjustado> w;
    QHash<QChar, QList<Passo>> planos;
    DwellButton *apagar = nullptr;
    DwellButton *enter = nullptr;
    qsizetype lidos = 0;
    // What the application received: the facility's texts, with ⌫ applied.
    QString digitado;

    // Its home in memory where the machine has it: the saves sync, and the time per word is to
    // measure the window, not the disk.
    explicit Janela(const QString &raiz)
        : casa(raiz.isEmpty() ? QDir::tempPath() + QStringLiteral("/economia-XXXXXX")
                              : raiz + QStringLiteral("/economia-XXXXXX")) {
        const CasaApontada apontada(casa.path());
        auto entrada = std::make_unique<RecordingInputSynthesizer>();
        rec = entrada.get();
        w = std::make_unique<TecladoAjustado>(std::move(entrada));
        w->show();
        QApplication::processEvents();
        w->suggestion_engine->usar_vocabulario_base(true);
        w->_atualizar_sugestoes();
        montar_planos();
    }

    void montar_planos() {
        QHash<QString, DwellButton *> por_texto;
        for (qsizetype i = 0; i < w->teclas.size(); ++i) {
            const KeyGridEntry &k = KEY_GRID[size_t(i)];
            if (k.action == KeyAction::Character || k.action == KeyAction::TwoCharacter)
                por_texto.insert(k.text(), w->teclas[i]);
            if (k.action == KeyAction::Backspace)
                apagar = w->teclas[i];
            if (k.action == KeyAction::Enter)
                enter = w->teclas[i];
        }
        planos.insert(QLatin1Char('\n'), {{enter, std::nullopt}});
        QHash<QString, Passo> acentos;
        for (auto it = por_texto.cbegin(); it != por_texto.cend(); ++it) {
            const QString &t = it.key();
            if (t == QLatin1String(" ")) {
                planos.insert(QLatin1Char(' '), {{it.value(), std::nullopt}});
            } else if (w->botoes_letras.contains(t)) {
                planos.insert(t[0], {{it.value(), false}});
                planos.insert(t.toUpper()[0], {{it.value(), true}});
            } else {
                const QString de_cima = shift_of(t);
                for (const auto &[c, maiuscula] : {std::pair{t, false}, std::pair{de_cima, true}}) {
                    if (c.size() != 1)
                        continue;
                    if (is_accent(c))
                        acentos.insert(c, {it.value(), maiuscula});
                    else
                        planos.insert(c[0], {{it.value(), maiuscula}});
                }
            }
        }
        for (auto a = acentos.cbegin(); a != acentos.cend(); ++a) {
            for (const QString &letra : w->botoes_letras.keys()) {
                const QString composta = compose(a.key(), letra);
                if (composta.size() != 1 || planos.contains(composta[0]))
                    continue;
                DwellButton *tecla = w->botoes_letras.value(letra);
                planos.insert(composta[0], {a.value(), {tecla, false}});
                planos.insert(composta.toUpper()[0], {a.value(), {tecla, true}});
            }
        }
    }

    bool maiusculas() const {
        return (w->btn_caps && w->btn_caps->isChecked()) ||
               (w->btn_shift && w->btn_shift->isChecked());
    }

    // Clicks once and reads what went out.
    void clicar(DwellButton *tecla) {
        tecla->click();
        QElapsedTimer espera;
        espera.start();
        while (w->digitacao->em_andamento() && espera.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        const QString apagar_nome =
            QStringLiteral("down ") + special_key_name(SpecialKey::Backspace);
        const QString enter_nome = QStringLiteral("down ") + special_key_name(SpecialKey::Enter);
        for (; lidos < rec->events.size(); ++lidos) {
            const QString &e = rec->events[lidos];
            if (e.startsWith(QLatin1String("type ")))
                digitado += e.mid(5);
            else if (e == apagar_nome)
                digitado.chop(1);
            else if (e == enter_nome)
                digitado += QLatin1Char('\n');
        }
        if (rec->events.size() > 4096) {
            rec->events.clear();
            lidos = 0;
        }
    }
};

using Planos = QHash<QChar, QList<Passo>>;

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

// Clicks of the keys alone for a text, from a state of the case.
qint64 cliques_das_teclas(const QString &texto, const QHash<QChar, QList<Passo>> &planos,
                          bool &maiusculas) {
    qint64 n = 0;
    for (const QChar c : texto) {
        for (const Passo &p : planos.value(c)) {
            if (p.maiusculas && *p.maiusculas != maiusculas) {
                maiusculas = *p.maiusculas;
                ++n;
            }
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
    Simulacao(Janela &j, QString texto) : j_(j), texto_(std::move(texto)) {}

    // What the window is seen to do with a chosen word, asked of windows of their own: the case
    // of a word chosen before any letter, and whether a mark after it takes its blank.
    static void sondar(const QString &raiz, bool &caixa_do_texto, bool &sinal_toma_branco,
                       bool &completa_frase) {
        Janela j(raiz);
        for (int i = 0; i < 9; ++i)
            j.w->suggestion_engine->registrar_palavra(QStringLiteral("Zabumba"));
        for (const QChar c : QStringLiteral("xy "))
            j.clicar(j.planos.value(c).first().tecla);
        j.w->_atualizar_sugestoes();
        const qsizetype i = j.w->palavras_sugeridas.indexOf(QStringLiteral("Zabumba"));
        if (i >= 0)
            j.clicar(j.w->botoes_sugestao[i]);
        caixa_do_texto = j.digitado == QStringLiteral("xy zabumba ");
        j.clicar(j.planos.value(QLatin1Char(',')).first().tecla);
        sinal_toma_branco = j.digitado.endsWith(QLatin1String("zabumba,"));

        Janela f(raiz);
        for (int i = 0; i < 9; ++i)
            f.w->phrase_engine->registrar_frase(QStringLiteral("Zabumba toca alto"));
        for (const QChar c : QStringLiteral("zab"))
            f.clicar(f.planos.value(c).first().tecla);
        for (DwellButton *b : std::as_const(f.w->botoes_sugestao_frases)) {
            if (b->toolTip() == QLatin1String("Zabumba toca alto")) {
                f.clicar(b);
                break;
            }
        }
        completa_frase = f.digitado == QStringLiteral("zabumba toca alto ");
    }

    bool caixa_do_texto = false;
    bool sinal_toma_branco = false;
    bool completa_frase = false;
    qint64 cliques = 0;
    qint64 surpresas = 0;

    // Types the text from where it stands; returns the clicks at each word end.
    void digitar(QList<qint64> &por_palavra) {
        while (pos_ < texto_.size()) {
            if (!sugestao())
                tecla();
            // Words ended: a blank or an Enter typed.
            for (; visto_ < pos_; ++visto_) {
                if (texto_[visto_] == QLatin1Char(' ') || texto_[visto_] == QLatin1Char('\n'))
                    por_palavra.append(cliques);
            }
        }
    }

private:
    void clicar(DwellButton *b) {
        j_.clicar(b);
        ++cliques;
    }

    void tecla() {
        const QList<Passo> passos = j_.planos.value(texto_[pos_]);
        for (const Passo &p : passos) {
            if (p.maiusculas && *p.maiusculas != j_.maiusculas())
                clicar(j_.w->btn_shift->isChecked() || !j_.w->btn_caps->isChecked()
                           ? j_.w->btn_shift
                           : j_.w->btn_caps);
            clicar(p.tecla);
        }
        ++pos_;
        conferir();
    }

    // The typed text must be the source so far; when it is not (the window did something the
    // user did not foresee), the user takes it back with ⌫, and that counts.
    void conferir(qsizetype branco_pendente = 0) {
        const QString esperado = texto_.first(pos_) + QString(branco_pendente, QLatin1Char(' '));
        if (j_.digitado == esperado)
            return;
        ++surpresas;
        qsizetype comum = 0;
        while (comum < j_.digitado.size() && comum < texto_.size() &&
               j_.digitado[comum] == texto_[comum])
            ++comum;
        while (j_.digitado.size() > comum)
            clicar(j_.apagar);
        pos_ = j_.digitado.size();
    }

    QString caso(const QString &palavra, bool inicio_de_frase) const {
        if (j_.maiusculas())
            return palavra.toUpper();
        if (!caixa_do_texto || inicio_de_frase ||
            j_.w->suggestion_engine->escrita_com_maiuscula(palavra))
            return palavra;
        return palavra.toLower();
    }

    // Takes the suggestion that types most of what comes next; false when none does.
    bool sugestao() {
        const QString atual = j_.w->palavra_atual;
        if (!j_.w->acento_armado.isEmpty())
            return false;
        qsizetype fim = pos_;
        while (fim < texto_.size() && !fim_de_palavra(texto_[fim]))
            ++fim;
        const qsizetype inicio = pos_ - atual.size();
        const QString palavra = texto_.mid(inicio, fim - inicio);
        const QChar depois = fim < texto_.size() ? texto_[fim] : QChar();
        const bool inicio_de_frase = aparar(j_.w->frase_atual).isEmpty();

        DwellButton *melhor = nullptr;
        qsizetype avanco = 0;
        bool com_branco_pendente = false;
        qint64 poupa = 1;
        for (qsizetype i = 0;
             i < j_.w->palavras_sugeridas.size() && i < j_.w->botoes_sugestao.size(); ++i) {
            const QString s = j_.w->palavras_sugeridas[i];
            if (atual.isEmpty() && fim == pos_)
                break;
            QString saida;
            if (!atual.isEmpty() && s.toLower().startsWith(atual.toLower()))
                saida = j_.maiusculas() ? s.mid(atual.size()).toUpper() : s.mid(atual.size());
            else if (atual.isEmpty())
                saida = caso(s, inicio_de_frase);
            else
                continue;
            if (saida.isEmpty() || atual + saida != palavra)
                continue;
            const bool branco = depois == QLatin1Char(' ');
            const bool sinal =
                sinal_toma_branco && !depois.isNull() &&
                SINAIS_SEM_BRANCO.find(depois.unicode()) != std::u16string_view::npos;
            if (!branco && !sinal)
                continue;
            bool estado = j_.maiusculas();
            const qint64 teclas = cliques_das_teclas(
                saida + (branco ? QStringLiteral(" ") : QString()), j_.planos, estado);
            if (teclas > poupa) {
                poupa = teclas;
                melhor = j_.w->botoes_sugestao[i];
                avanco = fim + (branco ? 1 : 0) - pos_;
                com_branco_pendente = !branco;
            }
        }
        // A phrase: from the start of a sentence, or the rest of one begun.
        const QString frase_digitada = aparar(j_.w->frase_atual + atual);
        for (DwellButton *b : std::as_const(j_.w->botoes_sugestao_frases)) {
            const QString f = b->toolTip().isEmpty() ? b->text() : b->toolTip();
            if (!b->isEnabled() || f.isEmpty() || f.endsWith(QLatin1String("...")))
                continue;
            QString saida;
            if (frase_digitada.isEmpty() && atual.isEmpty())
                saida = f + QLatin1Char(' ');
            else if (completa_frase && f.toLower().startsWith(frase_digitada.toLower()))
                saida = f.mid(frase_digitada.size()) + QLatin1Char(' ');
            else
                continue;
            if (!QStringView(texto_).mid(pos_).startsWith(saida))
                continue;
            bool estado = j_.maiusculas();
            const qint64 teclas = cliques_das_teclas(saida, j_.planos, estado);
            if (teclas > poupa) {
                poupa = teclas;
                melhor = b;
                avanco = saida.size();
                com_branco_pendente = false;
            }
        }
        if (!melhor)
            return false;
        clicar(melhor);
        if (com_branco_pendente) {
            // The mark goes out next and takes the blank.
            pos_ += avanco;
            conferir(1);
            tecla();
            return true;
        }
        pos_ += avanco;
        conferir();
        return true;
    }

    Janela &j_;
    QString texto_;
    qsizetype pos_ = 0;
    qsizetype visto_ = 0;
};

// `teto`: with the base counted from the text itself instead of the installed one, which shows
// how far any base vocabulary could take the savings under the ranking rules.
void registrar_caso(const QString &raiz, const char *pacote, QStringList (*ler)(const Planos &),
                    bool teto = false) {
    const std::string nome = std::string("economia/") + pacote + (teto ? "/teto" : "");
    caso_unico(nome, [=](benchmark::State &st) {
        for (auto _ : st) {
            Janela j(raiz);
            const QStringList textos = ler(j.planos);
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
                j.w->suggestion_engine = std::make_unique<WordSuggestionEngine>(
                    PALAVRAS_PATH(), base, true, Carga::Agora);
                j.w->suggestion_engine->acompanhar_frases(&j.w->phrase_engine->frases);
                j.w->_atualizar_sugestoes();
            }
            Simulacao sim(j, texto);
            Simulacao::sondar(raiz, sim.caixa_do_texto, sim.sinal_toma_branco, sim.completa_frase);
            QList<qint64> por_palavra;
            QElapsedTimer relogio;
            relogio.start();
            sim.digitar(por_palavra);
            const double ms = relogio.nsecsElapsed() / 1e6;

            // The keys alone, counted word by word from the same state.
            QList<qint64> teclas_por_palavra;
            bool maiusculas = false;
            qint64 teclas = 0;
            for (const QChar c : texto) {
                teclas += cliques_das_teclas(QString(c), j.planos, maiusculas);
                if (c == QLatin1Char(' ') || c == QLatin1Char('\n'))
                    teclas_por_palavra.append(teclas);
            }
            const bool exato = j.digitado == texto;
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
            std::printf(
                "%.3f ms per word; typed text %s; %lld surprises taken back; "
                "window: case of the text %s, marks take the blank %s, phrases "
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
            st.counters["ms_por_palavra"] = ms / double(std::max<qsizetype>(1, por_palavra.size()));
            st.counters["palavras"] = double(por_palavra.size());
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
}
