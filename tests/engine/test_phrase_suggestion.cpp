/*
 * Checks the phrase store from counting to ranking. Each table slot, named with _data, feeds rows
 * to the slot of the same name, which builds its own engine on one path in a temporary directory;
 * the file is removed after each row, so no count passes from one row to the next. The later tests
 * go through that file instead: a restart, two stores saving in turn, and a load that ends after
 * counting has begun. There the order of calls matters, since a save must be finished before the
 * file is read.
 */
#include "engine/phrase_suggestion.h"
#include "test_arquivos.h"

#include <QTemporaryDir>
#include <QtTest>

// Learning phrases, reading the context from the text typed, and ranking phrases by tier.

namespace {
// Writes at every count, as a store does once its second has passed.
struct FrasesGravadas : PhraseSuggestionEngine {
    using PhraseSuggestionEngine::PhraseSuggestionEngine;
    // Finishing the save after each phrase makes the next count start from a written file, so a
    // row of several phrases also covers repeated saves.
    void registrar_e_gravar(const QString &frase) {
        registrar_frase(frase);
        concluir_salvamentos();
    }
};
}  // namespace

class TestPhraseSuggestion : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir_.isValid()); }
    // Runs after each row, a failed one too. Removing a file that was never written just returns
    // false, which is ignored.
    void cleanup() { QFile::remove(caminho()); }

    void registrar_data();
    void registrar();
    void analisar_contexto_data();
    void analisar_contexto();
    void sugestoes_data();
    void sugestoes();
    void empate_sobrevive_ao_reinicio();
    void duas_lojas_no_mesmo_arquivo_data();
    void duas_lojas_no_mesmo_arquivo();
    void carga_em_segundo_plano();

private:
    QTemporaryDir dir_;
    // The same path on each call, which is how two engines in one test come to share a file.
    QString caminho() const { return dir_.filePath(QStringLiteral("frases.json")); }
};

void TestPhraseSuggestion::registrar_data() {
    QTest::addColumn<QStringList>("frases");
    QTest::addColumn<QStringList>("esperado");

    const QString espacos = todos_os_espacos();
    const auto u = [](const char *s) { return QString::fromUtf8(s); };

    QTest::newRow("two characters not counted") << QStringList{"ok"} << QStringList{};
    // The length is taken after trimming: eight characters here, but only the two of "ok" count.
    // The row with "ok!" shows that three are enough.
    QTest::newRow("two characters inside blanks not counted")
        << QStringList{"   ok   "} << QStringList{};
    QTest::newRow("white space alone not counted") << QStringList{espacos} << QStringList{};
    // The phrase is dropped whole, not stripped of its escape, and the next one is still counted.
    QTest::newRow("a phrase holding an escape not counted")
        << QStringList{"oi \x1b[31m tudo", "bom dia"} << QStringList{"Bom dia=1"};
    QTest::newRow("three characters counted, first upper-cased")
        << QStringList{"ok!"} << QStringList{"Ok!=1"};
    QTest::newRow("tab and several blanks become one blank")
        << QStringList{"bom\tdia", "bom    dia"} << QStringList{"Bom dia=2"};
    QTest::newRow("runs of all 29 kinds of white space become one blank, ends trimmed")
        << QStringList{espacos + "bom" + espacos + "dia" + espacos} << QStringList{"Bom dia=1"};
    // "bom dia" and "Bom dia" meet in one key and give 2. "Bom Dia" keeps its inner capital and
    // stays apart, and "bOM" becomes "BOM".
    QTest::newRow("only the first character changes case")
        << QStringList{"bom dia", "Bom dia", "Bom Dia", "bOM"}
        << QStringList{"Bom dia=2", "Bom Dia=1", "BOM=1"};
    QTest::newRow("cedilla takes its capital")
        << QStringList{u("ção feita")} << QStringList{u("Ção feita=1")};
    // Dictionary order is the order of first counting, which later settles ties between equal
    // counts.
    QTest::newRow("counting again keeps the first place")
        << QStringList{"tchau", "oi tudo", "tchau"} << QStringList{"Tchau=2", "Oi tudo=1"};
}

void TestPhraseSuggestion::registrar() {
    QFETCH(QStringList, frases);
    QFETCH(QStringList, esperado);
    conferir_aprendidas<FrasesGravadas>(caminho(), frases, &FrasesGravadas::registrar_e_gravar,
                                        &FrasesGravadas::frases, esperado);
}

void TestPhraseSuggestion::analisar_contexto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("contexto");

    QTest::newRow("last three words") << "eu vou para casa agora"
                                      << "para casa agora";
    // With fewer than three words the context is what there is.
    QTest::newRow("one word lower-cased") << "Eu"
                                          << "eu";
    QTest::newRow("empty text") << QString() << QString();
    QTest::newRow("blanks alone") << "   " << QString();
    QTest::newRow("white space of all kinds between and around words")
        << todos_os_espacos() + "Bom" + todos_os_espacos() + "DIA" + todos_os_espacos()
        << "bom dia";
    QTest::newRow("punctuation stays with its word") << "Oi, tudo bem?"
                                                     << "oi, tudo bem?";
}

void TestPhraseSuggestion::analisar_contexto() {
    QFETCH(QString, texto);
    QFETCH(QString, contexto);
    // No file exists here, so the result can depend only on the text given.
    QCOMPARE(PhraseSuggestionEngine(caminho()).analisar_contexto(texto), contexto);
}

void TestPhraseSuggestion::sugestoes_data() {
    // "phrase=count" in dictionary order.
    QTest::addColumn<QStringList>("dicionario");
    QTest::addColumn<QString>("contexto");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("esperado");

    const QStringList exemplo{"Bom dia pessoal=2", "Bom trabalho=5", "Tenha um bom dia=1",
                              "Obrigado=7"};
    // "Bom dia pessoal" begins with the whole context, "Bom trabalho" with its first word, and
    // "Tenha um bom dia" merely holds its words. "Obrigado" has the highest count, 7, but matches
    // nothing and falls outside the three places.
    QTest::newRow("worked example: tiers 3, 2 and 1")
        << exemplo << "bom dia" << 3
        << QStringList{"Bom dia pessoal", "Bom trabalho", "Tenha um bom dia"};
    // Only "Obrigado" matches; the two free places go by count to 5 and 2, leaving out the phrase
    // counted once.
    QTest::newRow("worked example: one candidate, filled up by count")
        << exemplo << "obr" << 3 << QStringList{"Obrigado", "Bom trabalho", "Bom dia pessoal"};
    QTest::newRow("worked example: empty context ranks by count")
        << exemplo << QString() << 3 << QStringList{"Obrigado", "Bom trabalho", "Bom dia pessoal"};
    QTest::newRow("context matching nothing gives the most used")
        << exemplo << "xyz" << 3 << QStringList{"Obrigado", "Bom trabalho", "Bom dia pessoal"};
    QTest::newRow("fewer phrases than n gives each once")
        << QStringList{"Oi=1", "Tchau=3"} << "oi" << 3 << QStringList{"Oi", "Tchau"};
    // "Bom dia" also begins with "bom", so it fits tier 2 as well and must not come back there.
    QTest::newRow("tier 3 outranks a higher count in tier 2, phrase listed once")
        << QStringList{"Bom trabalho=9", "Bom dia=1"} << "bom dia" << 3
        << QStringList{"Bom dia", "Bom trabalho"};
    QTest::newRow("part of a word already matches the whole context")
        << QStringList{"Obrigado=9", "Bom dia pessoal=1"} << "bom di" << 1
        << QStringList{"Bom dia pessoal"};
    // Nothing begins with "a b", so the letter "a" alone decides: counts 2 and 1 fill both places
    // ahead of "Oi" with 9.
    QTest::newRow("first context word of one letter puts phrases starting with it in tier 2")
        << QStringList{"Oi=9", "Amanhã cedo=1", "Ah sim=2"} << "a b" << 2
        << QStringList{"Ah sim", "Amanhã cedo"};
    QTest::newRow("context word inside a longer word puts it in tier 1")
        << QStringList{"Oi=9", "Bom diagnóstico=1"} << "um dia" << 1
        << QStringList{"Bom diagnóstico"};
    // "de" is a whole word of the phrase, yet too short to count as a match, so the count of 9
    // wins.
    QTest::newRow("context words of two characters never give tier 1")
        << QStringList{"Oi=9", "Vou de ônibus=1"} << "eu de" << 1 << QStringList{"Oi"};
    QTest::newRow("tier 1 against a phrase in capitals")
        << QStringList{"Oi=9", "ESTOU EM CASA=1"} << "na casa" << 1 << QStringList{"ESTOU EM CASA"};
    QTest::newRow("context in capitals compared in lower case")
        << QStringList{"Oi=9", "Bom dia=1"} << "BOM DIA" << 1 << QStringList{"Bom dia"};
    // Enough ties that an unstable sort would show.
    QStringList empatadas;
    QStringList ordem;
    // 7 and 30 share no factor, so the names run through 0 to 29 once each, in the order 0, 7, 14,
    // 21, 28, 5. Sorting by name would therefore give another order than learning.
    for (int i = 0; i < 30; ++i) {
        const QString frase = QStringLiteral("Casa %1").arg((i * 7) % 30);
        empatadas << frase + "=2";
        ordem << frase;
    }
    QTest::newRow("same tier and count: learned first comes first")
        << QStringList{"Bola=5"} + empatadas << "casa" << 30 << ordem;
    QTest::newRow("n 0 gives an empty list") << exemplo << "bom" << 0 << QStringList{};
    QTest::newRow("empty dictionary") << QStringList{} << "bom" << 3 << QStringList{};
}

void TestPhraseSuggestion::sugestoes() {
    QFETCH(QStringList, dicionario);
    QFETCH(QString, contexto);
    QFETCH(int, n);
    QFETCH(QStringList, esperado);
    PhraseSuggestionEngine engine(caminho());
    for (const QString &entrada : dicionario) {
        // The last equals sign parts phrase and count, so a phrase may hold one itself.
        const qsizetype igual = entrada.lastIndexOf(QLatin1Char('='));
        // Filling the map directly skips the counting rules and sets a count such as 9 in one
        // step; insertion order stands for learning order.
        engine.frases.insert(entrada.left(igual), entrada.mid(igual + 1).toLongLong());
    }
    QCOMPARE(engine.obter_sugestoes_contextuais(contexto, n), esperado);
}

void TestPhraseSuggestion::empate_sobrevive_ao_reinicio() {
    {
        // The block ends the first engine before the second is built, so the ranking can come only
        // from the file. "Volto logo" and "Bom dia" both have 2, and the one counted first must
        // still lead.
        PhraseSuggestionEngine engine(caminho());
        for (const char *f : {"volto logo", "bom dia", "até mais", "bom dia", "volto logo"})
            engine.registrar_frase(QString::fromUtf8(f));
    }
    QCOMPARE(PhraseSuggestionEngine(caminho()).obter_sugestoes_contextuais(QString()),
             (QStringList{"Volto logo", "Bom dia", QString::fromUtf8("Até mais")}));
}

void TestPhraseSuggestion::duas_lojas_no_mesmo_arquivo_data() {
    // Two keyboards on one home: "A bom dia" is store A counting the phrase, which saves. The
    // last phrase goes to B, whose ranking is asked.
    QTest::addColumn<QStringList>("operacoes");
    // Expected both in the file and in B's own map, in this order: B's phrases come before those
    // it merged.
    QTest::addColumn<QStringList>("arquivo");
    QTest::addColumn<QString>("contexto");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("esperado");

    const auto u = [](const char *s) { return QString::fromUtf8(s); };
    // Found only through the word index, which must have taken in the merged phrase.
    QTest::newRow("a phrase the other store saved is offered for a word it holds")
        << QStringList{"A bom dia", "B boa noite", u("B até logo")}
        << QStringList{"Boa noite=1", "Bom dia=1", u("Até logo=1")} << "que dia" << 1
        << QStringList{"Bom dia"};
    // A leaves "Bom dia=2" in the file and B adds its single use to reach 3. Writing B's own count
    // over the file would lose A's two.
    QTest::newRow("the larger count ranks the merged phrase first")
        << QStringList{"A bom dia", "A bom dia", "B boa noite", "B bom dia"}
        << QStringList{"Boa noite=1", "Bom dia=3"} << QString() << 2
        << QStringList{"Bom dia", "Boa noite"};
}

void TestPhraseSuggestion::duas_lojas_no_mesmo_arquivo() {
    QFETCH(QStringList, operacoes);
    QFETCH(QStringList, arquivo);
    QFETCH(QString, contexto);
    QFETCH(int, n);
    QFETCH(QStringList, esperado);
    // Both are built while there is no file, so B can learn of A's phrases only when it saves.
    PhraseSuggestionEngine a(caminho());
    PhraseSuggestionEngine b(caminho());
    for (const QString &op : operacoes) {
        PhraseSuggestionEngine &loja = op.startsWith('A') ? a : b;
        // Skips the store's letter and the blank after it.
        loja.registrar_frase(op.mid(2));
        loja.concluir_salvamentos();
    }
    // Starts as true so that the check below proves the reader cleared it.
    bool danificado = true;
    QCOMPARE(descrever(carregar_contagens(caminho(), danificado)), arquivo);
    QVERIFY(!danificado);
    // This holds because the last operation is B's; A's map may lack what B merged since.
    QCOMPARE(descrever(b.frases), arquivo);
    QCOMPARE(b.obter_sugestoes_contextuais(contexto, n), esperado);
}

// The file read on the worker, with its word index: a phrase counted before it was in is found
// by a word it holds, beside the file's, and the sum is what the next save writes.
void TestPhraseSuggestion::carga_em_segundo_plano() {
    QVERIFY(escrever_arquivo(caminho(), R"({"Bom dia a todos": 2, "Boa noite": 1})"));
    PhraseSuggestionEngine engine(caminho(), Carga::EmSegundoPlano);
    // One phrase is new and one is already in the file, so the load has to add an entry and also
    // sum 1 and 1 for "Boa noite".
    engine.registrar_frase(QStringLiteral("que dia lindo"));
    engine.registrar_frase(QStringLiteral("boa noite"));
    // Waiting this way keeps the event loop running, for up to ten seconds, and goes on as soon as
    // the load is in.
    QTRY_VERIFY_WITH_TIMEOUT(engine.carregado(), 10000);
    QCOMPARE(descrever(engine.frases),
             (QStringList{"Bom dia a todos=2", "Boa noite=2", "Que dia lindo=1"}));
    // The two phrases holding "dia" come first by count, 2 and 1; "Boa noite" matches nothing and
    // fills the last place despite its 2.
    QCOMPARE(engine.obter_sugestoes_contextuais(QStringLiteral("dia"), 3),
             (QStringList{"Bom dia a todos", "Que dia lindo", "Boa noite"}));
    engine.concluir_salvamentos();
    bool danificado = true;
    QCOMPARE(descrever(carregar_contagens(caminho(), danificado)), descrever(engine.frases));
}

QTEST_GUILESS_MAIN(TestPhraseSuggestion)
#include "test_phrase_suggestion.moc"
