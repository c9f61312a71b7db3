/*
 * Types into a test window, sometimes with learned words and phrases stored beforehand, and
 * compares the suggestion buttons, the text sent out, the learned counts and the files. Stored
 * files have to be written before the restart that loads them, and the window is then taken from
 * atual(). Ending a word with a blank and a phrase with Enter is what adds to the counts; choosing
 * a suggestion sends the rest of it. One test uses its own synthesizer to see the order of output
 * and saving.
 */
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "janela_teste.h"
#include "ui/buttons.h"

#include <QLayout>

// Tracking of the word and phrase being typed, learning, and the two suggestion bars.
class TestTecladoSugestoes : public QObject {
    Q_OBJECT

private slots:
    void tecla_antes_da_gravacao();
    void barras_data();
    void barras();
    void escolher_frase();
    void falha_ao_escolher_nao_muda_nada_data();
    void falha_ao_escolher_nao_muda_nada();
    void aprendido_sobrevive_ao_reinicio();
    void entrada_longa_nao_alarga_a_janela();
};

namespace {
// The list keeps the dictionary's iteration order, so a comparison checks order and counts
// together.
QStringList contagens(const DicionarioFrequencia &d) {
    QStringList out;
    for (const auto &[chave, n] : d)
        out << QStringLiteral("%1=%2").arg(chave).arg(n);
    return out;
}

// Labels in button order, empty slots included as "...", so a comparison also fixes each
// suggestion's place in the bar.
QStringList rotulos(const QList<DwellButton *> &botoes) {
    QStringList out;
    for (auto *b : botoes)
        out << b->text();
    return out;
}

// Clicks, where "abc" types letters and blanks, and a key label in brackets clicks that key.
void tocar(Janela &j, const QStringList &passos) {
    for (const QString &p : passos) {
        // The brackets are cut off before the click: "[Enter]" has 7 characters, and mid(1, 5)
        // leaves "Enter".
        if (p.startsWith(QLatin1Char('[')) && p.endsWith(QLatin1Char(']')))
            j.clicar(p.mid(1, p.size() - 2));
        else
            j.digitar(p);
    }
}
}  // namespace

namespace {
// Reads the word file at the moment a blank goes out.
class Espiao final : public InputSynthesizer {
public:
    explicit Espiao(QString arquivo) : arquivo_(std::move(arquivo)) {}
    // Reporting success lets the window carry on as if the key had really gone out.
    bool key_down(const Key &) override { return true; }
    bool key_up(const Key &) override { return true; }
    bool click_mouse(MouseButton, int) override { return true; }
    bool type_text(const QString &t) override {
        if (t == QLatin1String(" ")) {
            QFile f(arquivo_);
            // "(none)" records that the file could not be opened, which differs from an empty file
            // and from no blank sent at all.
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
    // Declared before the window, so the temporary home outlives it and anything the window writes
    // while closing.
    TemporaryHome home;
    const QString arquivo = home.file_path(".teclado_palavras.json");
    // The window takes ownership through the unique_ptr below; this raw pointer is only for
    // reading the result while the window lives.
    auto *espiao = new Espiao(arquivo);
    TecladoAjustado w(std::unique_ptr<InputSynthesizer>{espiao});
    for (const char *c : {"c", "a", "s", "a"})
        w.botoes_letras.value(QString::fromLatin1(c))->click();
    w.escrever(QStringLiteral(" "));
    // When the blank went out, the word it ended had not yet been written.
    QCOMPARE(espiao->visto, QByteArray("(none)"));
    // Runs the event loop until the deferred write creates the file, for 10 seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(arquivo), 10000);
    // Saves directly before reading, since the file's existence alone does not show that its
    // content is complete.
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
    // The phrase buttons' tooltips: the whole phrase even where the label is shortened, and empty
    // for an empty slot.
    QTest::addColumn<QStringList>("dicas");

    // Six words for five buttons, so at least one has to be left out.
    const QByteArray seis =
        R"({"Bola": 5, "Casa": 2, "Caminho": 2, "Dado": 9, "Ema": 1, "Fada": 3})";
    // "Bom", "Obrigado" and "Tenha" are missing from the words above, so the word bar can only
    // take them from these phrases. "Bom" begins two of them, 2 + 5 = 7, which equals the 7 of
    // "Obrigado".
    const QByteArray quatro =
        R"({"Bom dia pessoal": 2, "Bom trabalho": 5, "Tenha um bom dia": 1, "Obrigado": 7})";
    const QString r = QStringLiteral("...");
    QTest::newRow("empty files: every button empty")
        << QByteArray() << QByteArray() << QStringList{} << QStringList{r, r, r, r, r}
        << QStringList{r, r, r} << QStringList{"", "", ""};
    // A sentence's first word: the words the phrases begin with weigh as much as the counts.
    QTest::newRow("at start the words that begin phrases and the most used, ties by the alphabet")
        << seis << quatro << QStringList{} << QStringList{"Bom", "Obrigado", "Dado", "Bola", "Tenha"}
        << QStringList{"Obrigado", "Bom trabalho", "Bom dia pessoal"}
        << QStringList{"Obrigado", "Bom trabalho", "Bom dia pessoal"};
    // No stored phrase begins with "ca", so the phrase bar goes by count, 7, 5, 2, and the phrase
    // with 1 finds no room.
    QTest::newRow("a prefix narrows the word bar; the phrase bar fills up by count")
        << seis << quatro << QStringList{"ca"} << QStringList{"Casa", "Caminho", r, r, r}
        << QStringList{"Obrigado", "Bom trabalho", "Bom dia pessoal"}
        << QStringList{"Obrigado", "Bom trabalho", "Bom dia pessoal"};
    // "Bom trabalho" (5) and "Bom dia pessoal" (2) pass "Obrigado" (7), because matching the typed
    // letters outranks the count.
    QTest::newRow("the first letters of a phrase put the phrases that begin so first")
        << seis << quatro << QStringList{"bo"} << QStringList{"Bom", "Bola", r, r, r}
        << QStringList{"Bom trabalho", "Bom dia pessoal", "Obrigado"}
        << QStringList{"Bom trabalho", "Bom dia pessoal", "Obrigado"};
    // "Dia" is not among the stored words; it is offered because it follows "Bom" in the phrases.
    // "Bom dia pessoal" (2) now passes "Bom trabalho" (5), and "Tenha um bom dia" (1) takes the
    // last place from "Obrigado" (7).
    QTest::newRow("context of the words already ended")
        << seis << quatro << QStringList{"bom di"} << QStringList{"Dia", r, r, r, r}
        << QStringList{"Bom dia pessoal", "Bom trabalho", "Tenha um bom dia"}
        << QStringList{"Bom dia pessoal", "Bom trabalho", "Tenha um bom dia"};
    // The first phrase has 10 + 1 + 10 + 1 + 8 = 30 characters. The second has 31, so its label
    // keeps 27 and adds "...", which makes 30 again.
    QTest::newRow("a phrase of 30 characters is shown whole, 31 are shortened")
        << QByteArray()
        << QByteArray(
               R"({"Abcdefghij abcdefghij abcdefgh": 2, "Abcdefghij abcdefghij abcdefghi": 1})")
        << QStringList{} << QStringList{"Abcdefghij", r, r, r, r}
        << QStringList{"Abcdefghij abcdefghij abcdefgh", "Abcdefghij abcdefghij abcde...", r}
        << QStringList{"Abcdefghij abcdefghij abcdefgh", "Abcdefghij abcdefghij abcdefghi", ""};
    // Seven words of 4 characters and 6 blanks make 34 characters, cut to 27 plus "...". In UTF-8
    // each word takes 6 bytes, so cutting at 27 bytes would end the label sooner.
    QTest::newRow("shortening counts characters, not bytes")
        << QByteArray()
        << QString::fromUtf8(R"({"Ação ação ação ação ação ação ação": 1})").toUtf8()
        << QStringList{} << QStringList{QString::fromUtf8("Ação"), r, r, r, r}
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
    // A row with empty data writes no file, so the window starts without one.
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
        // Word buttons carry no tooltip; this loop looks at the first three of the five.
        QVERIFY(w.botoes_sugestao[i]->toolTip().isEmpty());
    }
}

void TestTecladoSugestoes::escolher_frase() {
    Janela j;
    const QByteArray longa = R"({"Abcdefghij abcdefghij abcdefghi xyz": 1})";
    QVERIFY(j.home.write(".teclado_frases_sugeridas.json", longa));
    j.reiniciar();
    j.digitar("ab");
    TecladoAjustado &w = j.atual();
    // Drops the events of "ab", so that only what the choice sends is compared.
    j.rec->events.clear();
    QCOMPARE(w.botoes_sugestao_frases[0]->text(), QStringLiteral("Abcdefghij abcdefghij abcde..."));
    w.botoes_sugestao_frases[0]->click();
    // The rest of the whole phrase, not of the shortened label, after what was already typed.
    QCOMPARE(j.rec->events, QStringList{"type cdefghij abcdefghij abcdefghi xyz "});
    // Choosing a phrase ends both the word and the phrase in progress, so the next letter starts
    // afresh.
    QCOMPARE(w.palavra_atual(), QString());
    QCOMPARE(w.frase_atual(), QString());
    // The choice counts as one more use, from 1 to 2, under the whole phrase and not its shortened
    // label.
    QCOMPARE(contagens(w.phrase_engine()->frases),
             QStringList{"Abcdefghij abcdefghij abcdefghi xyz=2"});
    // Neither the typed "ab" nor the words inside the chosen phrase are learned as words.
    QVERIFY(w.suggestion_engine()->palavras.empty());
    // Disabled empty slots do nothing, even when asked directly. The phrase's first word fills
    // the word bar's first.
    j.rec->events.clear();
    QVERIFY(!w.botoes_sugestao[1]->isEnabled());
    // Calling the handlers directly goes round the disabled buttons: slot 1 is empty in both bars,
    // and 7 lies beyond the five word buttons.
    w._on_sugestao_frase_click(1);
    w._on_sugestao_click(1);
    w._on_sugestao_click(7);
    QCOMPARE(j.rec->events, QStringList{});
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
    // The blank ends and learns "Oi"; "ca" stays open as the current word, so both bars have
    // something to complete.
    j.digitar("oi ca");
    TecladoAjustado &w = j.atual();
    const QStringList antes_p = rotulos(w.botoes_sugestao);
    const QStringList antes_f = rotulos(w.botoes_sugestao_frases);
    const QByteArray arquivo_p = j.home.read(".teclado_palavras.json");
    // Calls are numbered from 0, so the number made so far is the index of the next one: the
    // click's own output fails.
    j.rec->fail_at(j.rec->calls);
    (frase ? w.botoes_sugestao_frases[0] : w.botoes_sugestao[0])->click();
    // The typed state must survive, so that the user can simply choose again.
    QCOMPARE(w.palavra_atual(), QStringLiteral("ca"));
    QCOMPARE(w.frase_atual(), QStringLiteral("oi "));
    // "Oi" was learned before the failure and stays; "Casa" keeps its 1 because the choice never
    // went out.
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
    // Ends "bom" a second time but leaves its phrase open, so the word reaches 2 while "Bom dia"
    // stays at 1.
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
    // The final "z" lies far beyond the shortened label, so typing only part of the word would
    // show.
    const QString longa = QStringLiteral("a").repeated(2999) + QStringLiteral("z");
    Janela j;
    QVERIFY(j.home.write(".teclado_palavras.json", "{\"" + longa.toUtf8() + "\": 9}"));
    QVERIFY(j.home.write(".teclado_frases_sugeridas.json", "{\"" + longa.toUtf8() + " b\": 9}"));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    w.show();
    // Sizes are compared only once the window is really on screen and its layout has been brought
    // up to date.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.layout()->activate();
    QCOMPARE(w.size(), QSize(680, 256));
    // The minimum is checked as well, since a long label could demand more width than the window
    // now has.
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
