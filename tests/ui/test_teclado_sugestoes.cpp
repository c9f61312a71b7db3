#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "janela_teste.h"
#include "ui/buttons.h"

#include <QLayout>

// Tracking of the word and phrase being typed, learning, and the two suggestion bars.
class TestTecladoSugestoes : public QObject {
    Q_OBJECT

private slots:
    void rastreamento_data();
    void rastreamento();
    void tecla_antes_da_gravacao();
    void barras_data();
    void barras();
    void escolher_palavra_data();
    void escolher_palavra();
    void escolher_frase();
    void caixa_e_pontuacao_data();
    void caixa_e_pontuacao();
    void falha_ao_escolher_nao_muda_nada_data();
    void falha_ao_escolher_nao_muda_nada();
    void aprendido_sobrevive_ao_reinicio();
    void entrada_longa_nao_alarga_a_janela();
};

namespace {
QStringList contagens(const DicionarioFrequencia &d) {
    QStringList out;
    for (const auto &[chave, n] : d)
        out << QStringLiteral("%1=%2").arg(chave).arg(n);
    return out;
}

QStringList rotulos(const QList<DwellButton *> &botoes) {
    QStringList out;
    for (auto *b : botoes)
        out << b->text();
    return out;
}

// Clicks, where "abc" types letters and blanks, and a key label in brackets clicks that key.
void tocar(Janela &j, const QStringList &passos) {
    for (const QString &p : passos) {
        if (p.startsWith(QLatin1Char('[')) && p.endsWith(QLatin1Char(']')))
            j.clicar(p.mid(1, p.size() - 2));
        else
            j.digitar(p);
    }
}
}  // namespace

void TestTecladoSugestoes::rastreamento_data() {
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QString>("palavra");
    QTest::addColumn<QString>("frase");
    QTest::addColumn<QStringList>("palavras");
    QTest::addColumn<QStringList>("frases");

    const QStringList nada;
    QTest::newRow("letters grow the word") << QStringList{"ca"} << "ca"
                                           << "" << nada << nada;
    QTest::newRow("space ends and counts the word") << QStringList{"casa "} << ""
                                                    << "casa " << QStringList{"Casa=1"} << nada;
    QTest::newRow("a one-letter word is not counted but enters the phrase")
        << QStringList{"a "} << ""
        << "a " << nada << nada;
    QTest::newRow("two blanks stay two blanks") << QStringList{"oi  "} << ""
                                                << "oi  " << QStringList{"Oi=1"} << nada;
    QTest::newRow("enter ends the word and the phrase, blanks collapsed")
        << QStringList{"bom  dia", "[Enter]"} << ""
        << "" << QStringList{"Bom=1", "Dia=1"} << QStringList{"Bom dia=1"};
    QTest::newRow("enter with nothing typed counts nothing") << QStringList{"[Enter]"} << ""
                                                             << "" << nada << nada;
    QTest::newRow("enter after blanks only counts nothing") << QStringList{"  ", "[Enter]"} << ""
                                                            << "" << nada << nada;
    QTest::newRow("backspace in a word drops its last letter")
        << QStringList{"cas", "[\u232B]"} << "ca"
        << "" << nada << nada;
    QTest::newRow("backspace after a word end takes the blank, not the word back")
        << QStringList{"oi ", "[\u232B]", "x"} << "x"
        << "oi" << QStringList{"Oi=1"} << nada;
    QTest::newRow("caps letters are tracked in upper case and learned normalised")
        << QStringList{"[Caps]", "ca"} << "CA"
        << "" << nada << nada;
    QTest::newRow("caps word counted in its normal form")
        << QStringList{"[Caps]", "casa "} << ""
        << "CASA " << QStringList{"Casa=1"} << nada;
    QTest::newRow("a letter with ctrl is not tracked") << QStringList{"ab", "[Ctrl]", "c"} << "ab"
                                                       << "" << nada << nada;
    QTest::newRow("space with ctrl does not end the word")
        << QStringList{"ab", "[Ctrl]", " "} << "ab"
        << "" << nada << nada;
    QTest::newRow("backspace with ctrl keeps the tracked text")
        << QStringList{"ab", "[Ctrl]", "[\u232B]"} << "ab"
        << "" << nada << nada;
    QTest::newRow("enter with alt counts nothing") << QStringList{"ab", "[Alt]", "[Enter]"} << "ab"
                                                   << "" << nada << nada;
    QTest::newRow("a digit ends the word and goes into the phrase")
        << QStringList{"ab", "[#1]", "c"} << "c"
        << "ab1" << QStringList{"Ab=1"} << nada;
    QTest::newRow("a mark inside a word ends it: no run-together word is learned")
        << QStringList{"zy", "[_\n-]", "qa", "[+\n=]", "wm", "[<\n,]", "zy"} << "zy"
        << "zy-qa=wm," << QStringList{"Zy=1", "Qa=1", "Wm=1"} << nada;
    QTest::newRow("a full stop ends the phrase, kept without it")
        << QStringList{"oi", "[<\n,]", " tudo bem", "[>\n.]", "[Tab]", "c"} << "c"
        << "" << QStringList{"Oi=1", "Tudo=1", "Bem=1"} << QStringList{"Oi, tudo bem=1"};
    QTest::newRow("a question mark ends the phrase")
        << QStringList{"tudo bem", "[/\n?]"} << ""
        << "" << QStringList{"Tudo=1", "Bem=1"} << QStringList{"Tudo bem=1"};
    QTest::newRow("the same word in any case is one entry")
        << QStringList{"casa ", "[Caps]", "casa ", "[Caps]", "[Shift]", "c", "[Shift]", "asa "}
        << ""
        << "casa CASA Casa " << QStringList{"Casa=3"} << nada;
}

void TestTecladoSugestoes::rastreamento() {
    QFETCH(QStringList, passos);
    QFETCH(QString, palavra);
    QFETCH(QString, frase);
    QFETCH(QStringList, palavras);
    QFETCH(QStringList, frases);

    Janela j;
    tocar(j, passos);
    QCOMPARE(j.w.palavra_atual(), palavra);
    QCOMPARE(j.w.frase_atual(), frase);
    QCOMPARE(contagens(j.w.suggestion_engine()->palavras), palavras);
    QCOMPARE(contagens(j.w.phrase_engine()->frases), frases);
}

namespace {
// Reads the word file at the moment a blank goes out.
class Espiao final : public InputSynthesizer {
public:
    explicit Espiao(QString arquivo) : arquivo_(std::move(arquivo)) {}
    bool key_down(const Key &) override { return true; }
    bool key_up(const Key &) override { return true; }
    bool click_mouse(MouseButton, int) override { return true; }
    bool type_text(const QString &t) override {
        if (t == QLatin1String(" ")) {
            QFile f(arquivo_);
            visto = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
        }
        return true;
    }
    QByteArray visto;

private:
    QString arquivo_;
};
}  // namespace

// The blank goes out before the word file is rewritten, which follows from the event loop.
void TestTecladoSugestoes::tecla_antes_da_gravacao() {
    TemporaryHome home;
    const QString arquivo = home.file_path(".teclado_palavras.json");
    auto *espiao = new Espiao(arquivo);
    TecladoAjustado w(std::unique_ptr<InputSynthesizer>{espiao});
    for (const char *c : {"c", "a", "s", "a"})
        w.botoes_letras.value(QString::fromLatin1(c))->click();
    w.escrever(QStringLiteral(" "));
    QCOMPARE(espiao->visto, QByteArray("(none)"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(arquivo), 10000);
    w.salvar_aprendido();
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("{\n  \"Casa\": 1\n}"));
}

// The bars from stored files at start and after some typing.
void TestTecladoSugestoes::barras_data() {
    QTest::addColumn<QByteArray>("palavras");
    QTest::addColumn<QByteArray>("frases");
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("barra_palavras");
    QTest::addColumn<QStringList>("barra_frases");
    QTest::addColumn<QStringList>("dicas");

    const QByteArray seis =
        R"({"Bola": 5, "Casa": 2, "Caminho": 2, "Dado": 9, "Ema": 1, "Fada": 3})";
    const QByteArray quatro =
        R"({"Bom dia pessoal": 2, "Bom trabalho": 5, "Tenha um bom dia": 1, "Obrigado": 7})";
    const QString r = QStringLiteral("...");
    QTest::newRow("empty files: every button empty")
        << QByteArray() << QByteArray() << QStringList{} << QStringList{r, r, r, r, r}
        << QStringList{r, r, r} << QStringList{"", "", ""};
    QTest::newRow("at start the most frequent words and phrases, ties by learning")
        << seis << quatro << QStringList{} << QStringList{"Dado", "Bola", "Fada", "Casa", "Caminho"}
        << QStringList{"Obrigado", "Bom trabalho", "Bom dia pessoal"}
        << QStringList{"Obrigado", "Bom trabalho", "Bom dia pessoal"};
    QTest::newRow("a prefix narrows the word bar; the phrase bar fills up by count")
        << seis << quatro << QStringList{"ca"} << QStringList{"Casa", "Caminho", r, r, r}
        << QStringList{"Obrigado", "Bom trabalho", "Bom dia pessoal"}
        << QStringList{"Obrigado", "Bom trabalho", "Bom dia pessoal"};
    QTest::newRow("the first letters of a phrase put the phrases that begin so first")
        << seis << quatro << QStringList{"bo"} << QStringList{"Bola", r, r, r, r}
        << QStringList{"Bom trabalho", "Bom dia pessoal", "Obrigado"}
        << QStringList{"Bom trabalho", "Bom dia pessoal", "Obrigado"};
    QTest::newRow("context of the words already ended")
        << seis << quatro << QStringList{"bom di"} << QStringList{r, r, r, r, r}
        << QStringList{"Bom dia pessoal", "Bom trabalho", "Tenha um bom dia"}
        << QStringList{"Bom dia pessoal", "Bom trabalho", "Tenha um bom dia"};
    QTest::newRow("a phrase of 30 characters is shown whole, 31 are shortened")
        << QByteArray()
        << QByteArray(
               R"({"Abcdefghij abcdefghij abcdefgh": 2, "Abcdefghij abcdefghij abcdefghi": 1})")
        << QStringList{} << QStringList{r, r, r, r, r}
        << QStringList{"Abcdefghij abcdefghij abcdefgh", "Abcdefghij abcdefghij abcde...", r}
        << QStringList{"Abcdefghij abcdefghij abcdefgh", "Abcdefghij abcdefghij abcdefghi", ""};
    QTest::newRow("shortening counts characters, not bytes")
        << QByteArray()
        << QString::fromUtf8(R"({"Ação ação ação ação ação ação ação": 1})").toUtf8()
        << QStringList{} << QStringList{r, r, r, r, r}
        << QStringList{QString::fromUtf8("Ação ação ação ação ação aç..."), r, r}
        << QStringList{QString::fromUtf8("Ação ação ação ação ação ação ação"), "", ""};
}

void TestTecladoSugestoes::barras() {
    QFETCH(QByteArray, palavras);
    QFETCH(QByteArray, frases);
    QFETCH(QStringList, passos);
    QFETCH(QStringList, barra_palavras);
    QFETCH(QStringList, barra_frases);
    QFETCH(QStringList, dicas);

    Janela j;
    if (!palavras.isEmpty())
        QVERIFY(j.home.write(".teclado_palavras.json", palavras));
    if (!frases.isEmpty())
        QVERIFY(j.home.write(".teclado_frases_sugeridas.json", frases));
    j.reiniciar();
    tocar(j, passos);
    TecladoAjustado &w = j.atual();
    QCOMPARE(rotulos(w.botoes_sugestao), barra_palavras);
    QCOMPARE(rotulos(w.botoes_sugestao_frases), barra_frases);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(w.botoes_sugestao[i]->isEnabled(), barra_palavras[i] != QLatin1String("..."));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(w.botoes_sugestao_frases[i]->toolTip(), dicas[i]);
        QCOMPARE(w.botoes_sugestao_frases[i]->isEnabled(), !dicas[i].isEmpty());
        QVERIFY(w.botoes_sugestao[i]->toolTip().isEmpty());
    }
}

void TestTecladoSugestoes::escolher_palavra_data() {
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("frase");

    QTest::newRow("completes the word begun, which enters the phrase as it went out")
        << QStringList{"ca"} << "sa "
        << "casa ";
    QTest::newRow("with nothing begun types the whole word") << QStringList{} << "Casa "
                                                             << "Casa ";
    QTest::newRow("after an ended word") << QStringList{"oi ", "c"} << "asa "
                                         << "oi casa ";
    QTest::newRow("with caps the rest goes out in upper case")
        << QStringList{"[Caps]", "ca"} << "SA "
        << "CASA ";
    QTest::newRow("with shift and nothing begun the whole word in upper case")
        << QStringList{"[Shift]"} << "CASA "
        << "CASA ";
    QTest::newRow("sticky modifiers are neither applied nor released")
        << QStringList{"ca", "[Ctrl]"} << "sa "
        << "casa ";
}

void TestTecladoSugestoes::escolher_palavra() {
    QFETCH(QStringList, passos);
    QFETCH(QString, digitado);
    QFETCH(QString, frase);

    Janela j;
    QVERIFY(j.home.write(".teclado_palavras.json", R"({"Casa": 1})"));
    j.reiniciar();
    tocar(j, passos);
    TecladoAjustado &w = j.atual();
    const bool ctrl = w.btn_ctrl->isChecked();
    j.rec->events.clear();
    QCOMPARE(w.botoes_sugestao[0]->text(), QStringLiteral("Casa"));
    w.botoes_sugestao[0]->click();
    QCOMPARE(j.rec->events, QStringList{QStringLiteral("type ") + digitado});
    QCOMPARE(w.palavra_atual(), QString());
    QCOMPARE(w.frase_atual(), frase);
    QCOMPARE(contagens(w.suggestion_engine()->palavras).value(0), QStringLiteral("Casa=2"));
    QCOMPARE(w.btn_ctrl->isChecked(), ctrl);
    // The bars are refreshed: the phrase context now holds the chosen word.
    QCOMPARE(w.botoes_sugestao[0]->text(), QStringLiteral("Casa"));
}

void TestTecladoSugestoes::escolher_frase() {
    Janela j;
    const QByteArray longa = R"({"Abcdefghij abcdefghij abcdefghi xyz": 1})";
    QVERIFY(j.home.write(".teclado_frases_sugeridas.json", longa));
    j.reiniciar();
    j.digitar("ab");
    TecladoAjustado &w = j.atual();
    j.rec->events.clear();
    QCOMPARE(w.botoes_sugestao_frases[0]->text(), QStringLiteral("Abcdefghij abcdefghij abcde..."));
    w.botoes_sugestao_frases[0]->click();
    // The rest of the whole phrase, not of the shortened label, after what was already typed.
    QCOMPARE(j.rec->events, QStringList{"type cdefghij abcdefghij abcdefghi xyz "});
    QCOMPARE(w.palavra_atual(), QString());
    QCOMPARE(w.frase_atual(), QString());
    QCOMPARE(contagens(w.phrase_engine()->frases),
             QStringList{"Abcdefghij abcdefghij abcdefghi xyz=2"});
    QVERIFY(w.suggestion_engine()->palavras.empty());
    // Disabled empty slots do nothing, even when asked directly.
    j.rec->events.clear();
    w._on_sugestao_frase_click(1);
    w._on_sugestao_click(0);
    w._on_sugestao_click(7);
    QCOMPARE(j.rec->events, QStringList{});
}

// The case a chosen word takes from its place in the text, the blank a mark takes back, and a
// phrase that goes on from what is typed. "(palavra)" and "(frase)" choose the first word and
// phrase suggestion.
void TestTecladoSugestoes::caixa_e_pontuacao_data() {
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("eventos");

    const QString bs = QStringLiteral("down Backspace"), bs_up = QStringLiteral("up Backspace");
    QTest::newRow("in the middle of a sentence a word learned capitalised goes out in lower case")
        << QStringList{"oi ", "(palavra)"}
        << QStringList{"type o", "type i", "type  ", "type casa "};
    QTest::newRow("a name the phrases write with a capital keeps it there")
        << QStringList{"oi ", "(Pedro)"}
        << QStringList{"type o", "type i", "type  ", "type Pedro "};
    QTest::newRow("after a full stop and a blank it goes out capitalised")
        << QStringList{"oi", "[>\n.]", " ", "(palavra)"}
        << QStringList{"type o", "type i", "type .", "type  ", "type Casa "};
    QTest::newRow("after Enter it goes out capitalised")
        << QStringList{"oi", "[Enter]", "(palavra)"}
        << QStringList{"type o", "type i", "down Enter", "up Enter", "type Casa "};
    QTest::newRow("with Shift on, in upper case")
        << QStringList{"oi ", "[Shift]", "(palavra)"}
        << QStringList{"type o", "type i", "type  ", "type CASA "};
    QTest::newRow("a comma right after a chosen word takes its blank")
        << QStringList{"oi ", "(palavra)", "[<\n,]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", bs, bs_up, "type ,"};
    QTest::newRow("a question mark: the same")
        << QStringList{"oi ", "(palavra)", "[/\n?]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", bs, bs_up, "type ?"};
    QTest::newRow("an exclamation mark through Shift: the blank still taken")
        << QStringList{"oi ", "(palavra)", "[Shift]", "[#1]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", bs, bs_up, "type !"};
    QTest::newRow("a closing parenthesis: the same")
        << QStringList{"oi ", "(palavra)", "[Shift]", "[#0]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", bs, bs_up, "type )"};
    QTest::newRow("an opening parenthesis may begin the next word: the blank stays")
        << QStringList{"oi ", "(palavra)", "[Shift]", "[#9]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", "type ("};
    QTest::newRow("Enter: no blank is left at the end of the line")
        << QStringList{"oi ", "(palavra)", "[Enter]"}
        << QStringList{"type o", "type i", "type  ",     "type casa ",
                       bs,       bs_up,    "down Enter", "up Enter"};
    QTest::newRow("Enter with Ctrl is a shortcut: the blank stays")
        << QStringList{"oi ", "(palavra)", "[Ctrl]", "[Enter]"}
        << QStringList{"type o",    "type i",     "type  ",   "type casa ",
                       "down Ctrl", "down Enter", "up Enter", "up Ctrl"};
    QTest::newRow("a mark after another key keeps the blank")
        << QStringList{"oi ", "(palavra)", "x", "[<\n,]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", "type x", "type ,"};
    QTest::newRow("a digit or a hyphen after a chosen word keeps the blank")
        << QStringList{"oi ", "(palavra)", "[#-]"}
        << QStringList{"type o", "type i", "type  ", "type casa ", "type -"};
    QTest::newRow("a phrase that begins as the sentence typed types only the rest")
        << QStringList{"bom d", "(frase)"}
        << QStringList{"type b", "type o", "type m", "type  ", "type d", "type ia a todos "};
    QTest::newRow("its beginning in another case is still its beginning")
        << QStringList{"[Caps]", "bom ", "[Caps]", "(frase)"}
        << QStringList{"type B", "type O", "type M", "type  ", "type dia a todos "};
    QTest::newRow("a phrase that does not go on from the sentence is typed whole")
        << QStringList{"oi ", "(frase)"}
        << QStringList{"type o", "type i", "type  ", "type Bom dia a todos "};
    QTest::newRow("a comma right after a chosen phrase takes its blank")
        << QStringList{"(frase)", "[<\n,]"}
        << QStringList{"type Bom dia a todos ", bs, bs_up, "type ,"};
}

void TestTecladoSugestoes::caixa_e_pontuacao() {
    QFETCH(QStringList, passos);
    QFETCH(QStringList, eventos);

    Janela j;
    QVERIFY(j.home.write(".teclado_palavras.json", R"({"Casa": 9, "Pedro": 1})"));
    QVERIFY(j.home.write(".teclado_frases_sugeridas.json",
                         R"({"Bom dia a todos": 9, "Ontem vi o Pedro": 1})"));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    for (const QString &p : passos) {
        if (p == u"(palavra)") {
            QCOMPARE(w.palavras_sugeridas().value(0), QStringLiteral("Casa"));
            w.botoes_sugestao[0]->click();
        } else if (p == u"(Pedro)") {
            const qsizetype i = w.palavras_sugeridas().indexOf(QStringLiteral("Pedro"));
            QVERIFY(i >= 0);
            w.botoes_sugestao[i]->click();
        } else if (p == u"(frase)") {
            QCOMPARE(w.botoes_sugestao_frases[0]->toolTip(), QStringLiteral("Bom dia a todos"));
            w.botoes_sugestao_frases[0]->click();
        } else {
            tocar(j, {p});
        }
    }
    QCOMPARE(j.rec->events, eventos);
}

void TestTecladoSugestoes::falha_ao_escolher_nao_muda_nada_data() {
    QTest::addColumn<bool>("frase");
    QTest::newRow("word") << false;
    QTest::newRow("phrase") << true;
}

void TestTecladoSugestoes::falha_ao_escolher_nao_muda_nada() {
    QFETCH(bool, frase);

    Janela j;
    QVERIFY(j.home.write(".teclado_palavras.json", R"({"Casa": 1})"));
    QVERIFY(j.home.write(".teclado_frases_sugeridas.json", R"({"Casa nova": 1})"));
    j.reiniciar();
    j.digitar("oi ca");
    TecladoAjustado &w = j.atual();
    const QStringList antes_p = rotulos(w.botoes_sugestao);
    const QStringList antes_f = rotulos(w.botoes_sugestao_frases);
    const QByteArray arquivo_p = j.home.read(".teclado_palavras.json");
    j.rec->fail_at(j.rec->calls);
    (frase ? w.botoes_sugestao_frases[0] : w.botoes_sugestao[0])->click();
    QCOMPARE(w.palavra_atual(), QStringLiteral("ca"));
    QCOMPARE(w.frase_atual(), QStringLiteral("oi "));
    QCOMPARE(contagens(w.suggestion_engine()->palavras), (QStringList{"Casa=1", "Oi=1"}));
    QCOMPARE(contagens(w.phrase_engine()->frases), QStringList{"Casa nova=1"});
    QCOMPARE(rotulos(w.botoes_sugestao), antes_p);
    QCOMPARE(rotulos(w.botoes_sugestao_frases), antes_f);
    QCOMPARE(j.home.read(".teclado_palavras.json"), arquivo_p);
}

void TestTecladoSugestoes::aprendido_sobrevive_ao_reinicio() {
    Janela j;
    j.digitar("bom dia");
    j.clicar("Enter");
    j.digitar("bom ");
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    QCOMPARE(rotulos(w.botoes_sugestao), (QStringList{"Bom", "Dia", "...", "...", "..."}));
    QCOMPARE(rotulos(w.botoes_sugestao_frases), (QStringList{"Bom dia", "...", "..."}));
    QCOMPARE(j.home.read(".teclado_palavras.json"),
             QByteArray("{\n  \"Bom\": 2,\n  \"Dia\": 1\n}"));
    QCOMPARE(j.home.read(".teclado_frases_sugeridas.json"), QByteArray("{\n  \"Bom dia\": 1\n}"));
}

// A 3,000-letter word and phrase planted in the files: shown cut short, the window keeps its
// size, and choosing the word still types all of it.
void TestTecladoSugestoes::entrada_longa_nao_alarga_a_janela() {
    const QString longa = QStringLiteral("a").repeated(2999) + QStringLiteral("z");
    Janela j;
    QVERIFY(j.home.write(".teclado_palavras.json", "{\"" + longa.toUtf8() + "\": 9}"));
    QVERIFY(j.home.write(".teclado_frases_sugeridas.json", "{\"" + longa.toUtf8() + " b\": 9}"));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.layout()->activate();
    QCOMPARE(w.size(), QSize(680, 256));
    QCOMPARE_LE(w.minimumSizeHint().width(), 680);
    QCOMPARE(w.botoes_sugestao[0]->text(), QStringLiteral("a").repeated(27) + "...");
    QCOMPARE(w.botoes_sugestao_frases[0]->text(), QStringLiteral("a").repeated(27) + "...");
    w.botoes_sugestao[0]->click();
    // The whole word, capitalised at the start of the text.
    QCOMPARE(j.rec->events,
             QStringList{QStringLiteral("type A") + longa.mid(1) + QLatin1Char(' ')});
}

QTEST_MAIN(TestTecladoSugestoes)
#include "test_teclado_sugestoes.moc"
