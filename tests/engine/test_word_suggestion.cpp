/*
 * Drives WordSuggestionEngine against real files in a temporary folder and compares three views of
 * the same counts: the engine's palavras, the answer of obter_sugestoes, and what is read back
 * from disk. The table-driven tests take their rows from a slot of the same name ending in _data.
 * Saving is asynchronous, so a test that reads the file first calls concluir_salvamentos, lets the
 * store go out of scope, or spins the event loop until the save shows. The tests share one folder
 * and mostly one file name, which cleanup empties between rows. Later tests cover failed saves,
 * damaged files, two stores on one file, the journal, and loads that finish late.
 */
#include "engine/word_suggestion.h"
#include "test_arquivos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Learning words (normalisation, counting, the file after each word) and ranking them.

namespace {
// Writes at every count, as a store does once its second has passed.
struct PalavrasGravadas : WordSuggestionEngine {
    using WordSuggestionEngine::WordSuggestionEngine;
    // Counting alone leaves the save pending, so it is finished here before returning; the file
    // then matches memory after each single word, not just after the last one.
    void registrar_e_gravar(const QString &palavra) {
        registrar_palavra(palavra);
        concluir_salvamentos();
    }
};
}  // namespace

// Qt Test runs the private slots in the order declared, once per data row, with init and cleanup
// around each run. One object serves the whole run, so a member changed by one test is seen by the
// next.
class TestWordSuggestion : public QObject {
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the test function, so no test runs with paths built on a
    // folder that was never created.
    void init() { QVERIFY(dir_.isValid()); }
    // Runs after failed rows too. Both the word file and the copies set aside must go: a leftover
    // file would be loaded as learned words by the next row, and a leftover copy would upset the
    // tests that count copies.
    void cleanup() {
        QFile::remove(caminho());
        for (const QString &copia : postos_de_lado(caminho()))
            QFile::remove(dir_.filePath(copia));
    }

    void registrar_data();
    void registrar();
    void sugestoes_data();
    void sugestoes();
    void falha_ao_salvar_continua_em_memoria_data();
    void falha_ao_salvar_continua_em_memoria();
    void arquivo_danificado_guarda_original();
    void arquivo_grande();
    void duas_lojas_no_mesmo_arquivo_data();
    void duas_lojas_no_mesmo_arquivo();
    void salvamento_em_segundo_plano();
    void carga_em_segundo_plano_data();
    void carga_em_segundo_plano();
    void carga_adiada_ao_fechar_data();
    void carga_adiada_ao_fechar();

private:
    // Lives as long as the test object and deletes its content when destroyed, which also clears
    // the folders that cleanup leaves, such as "pasta" and "so_leitura".
    QTemporaryDir dir_;
    QString caminho() const { return dir_.filePath(QStringLiteral("palavras.json")); }
};

// Each row gives the words to count, in order, and the expected entries as "Word=count" in the
// order the store holds them.
void TestWordSuggestion::registrar_data() {
    QTest::addColumn<QStringList>("palavras");
    QTest::addColumn<QStringList>("esperado");

    const QString espacos = todos_os_espacos();
    // The rows on white space say "all 29 kinds"; this check stops them from quietly covering
    // fewer if the helper's list changes.
    QCOMPARE(espacos.size(), 29);
    const auto u = [](const char *s) { return QString::fromUtf8(s); };

    QTest::newRow("single letter not counted") << QStringList{"a"} << QStringList{};
    // Together with the row above, this pins that the one-character limit applies to the text
    // before trimming: "a" is one character and is dropped, while " a" is two and is stored as
    // "A".
    QTest::newRow("blank and one letter counted as the capital")
        << QStringList{" a"} << QStringList{"A=1"};
    // The emoji takes two UTF-16 units, so QString::size() gives 2 for it. A length test on size()
    // would let it through; the limit has to count whole characters.
    QTest::newRow("astral character is one character, not counted")
        << QStringList{u("🙂")} << QStringList{};
    QTest::newRow("empty text not counted") << QStringList{""} << QStringList{};
    // The control character sits inside the word, where trimming does not reach it, so the whole
    // word is refused instead of being cleaned. "dia" shows that a refusal does not stop the words
    // after it.
    QTest::newRow("a word holding a control character not counted")
        << QStringList{"ca\nsa", "bo\x1b[la", "dia"} << QStringList{"Dia=1"};
    QTest::newRow("blanks alone not counted") << QStringList{"  ", "    "} << QStringList{};
    QTest::newRow("white space of all 29 kinds alone not counted")
        << QStringList{espacos} << QStringList{};
    QTest::newRow("white space of all 29 kinds trimmed")
        << QStringList{espacos + "casa" + espacos} << QStringList{"Casa=1"};
    QTest::newRow("casa, CASA, cASA and Casa are one entry")
        << QStringList{"casa", "CASA", "cASA", "Casa"} << QStringList{"Casa=4"};
    QTest::newRow("cedilla takes its capital")
        << QStringList{u("ça"), u("ÇA"), u("çÃO")} << QStringList{u("Ça=2"), u("Ção=1")};
    QTest::newRow("accented capitals lowered after the first")
        << QStringList{u("AÇÃO")} << QStringList{u("Ação=1")};
    // Position comes from the first sighting and is not moved by later counts: "bola" comes first,
    // fourth and fifth, and ends as Bola=3 still ahead of Casa and Dado. Ranking relies on this
    // order to settle ties.
    QTest::newRow("counting again keeps the first place")
        << QStringList{"bola", "casa", "BOLA", "dado", "bola"}
        << QStringList{"Bola=3", "Casa=1", "Dado=1"};
}

void TestWordSuggestion::registrar() {
    QFETCH(QStringList, palavras);
    QFETCH(QStringList, esperado);
    // The helper gets the counting method and the inherited palavras field as member pointers, so
    // the checks run on the subclass that saves at every word.
    conferir_aprendidas<PalavrasGravadas>(caminho(), palavras,
                                          &PalavrasGravadas::registrar_e_gravar,
                                          &PalavrasGravadas::palavras, esperado);
}

void TestWordSuggestion::sugestoes_data() {
    QTest::addColumn<QStringList>("aprendidas");
    QTest::addColumn<QString>("prefixo");
    QTest::addColumn<int>("limite");
    QTest::addColumn<bool>("recarregar");
    QTest::addColumn<QStringList>("esperado");

    const auto u = [](const char *s) { return QString::fromUtf8(s); };
    // Counts: casa 3, caminho and gato 2, the other four 1. Caminho is learned before gato, so a
    // limit of 3 on the empty prefix gives Casa, Caminho, Gato.
    const QStringList varias{"bola", "casa", "caminho", "casa", "dado", "caminho",
                             "casa", "elo",  "fio",     "gato", "gato"};

    QTest::newRow("empty prefix gives the most used of all, up to the limit")
        << varias << QString() << 3 << false << QStringList{"Casa", "Caminho", "Gato"};
    QTest::newRow("prefix in capitals matches Casa and Caminho")
        << varias << "CA" << 5 << false << QStringList{"Casa", "Caminho"};
    QTest::newRow("word equal to the prefix is a candidate")
        << varias << "casa" << 5 << false << QStringList{"Casa"};
    QTest::newRow("no match gives an empty list") << varias << "xi" << 5 << false << QStringList{};
    // Accents are optional where the prefix leaves them out, and hold where it has them.
    const QStringList acentos{u("ação"), u("ação"), "acaso", u("você"),  u("não"), "nata",
                              u("pé"),   "pelo",    "pelo",  u("órgão"), "orgulho"};
    QTest::newRow("a bare letter stands for its accented forms")
        << acentos << "aca" << 5 << false << QStringList{u("Ação"), "Acaso"};
    QTest::newRow("the whole word typed bare")
        << acentos << "voce" << 5 << false << QStringList{u("Você")};
    QTest::newRow("a tilde left out") << acentos << "nao" << 5 << false << QStringList{u("Não")};
    QTest::newRow("the accent on the first letter left out")
        << acentos << "org" << 5 << false << QStringList{u("Órgão"), "Orgulho"};
    QTest::newRow("an accent typed holds: only that letter matches")
        << acentos << u("pé") << 5 << false << QStringList{u("Pé")};
    QTest::newRow("a cedilla typed does not stand for c")
        << acentos << u("aç") << 5 << false << QStringList{u("Ação")};
    // Pelo was counted twice and Pé once, so Pelo leads, although "pé" is the shorter match and
    // was learned first.
    QTest::newRow("the bare form ranks among the accented ones by count")
        << acentos << "pe" << 5 << false << QStringList{"Pelo", u("Pé")};
    QTest::newRow("cedilla prefix matches either case")
        << QStringList{u("çapa"), "capa"} << u("Ç") << 5 << false << QStringList{u("Çapa")};
    QTest::newRow("equal counts in the order first learned")
        << QStringList{"zebra", "abelha", "mala", "abelha", "zebra"} << QString() << 5 << false
        << QStringList{"Zebra", "Abelha", "Mala"};
    // Same words as the row above, but ranked by a new store that read them from the file, so the
    // order first learned has to survive in the file's own order.
    QTest::newRow("equal counts in the order first learned, after a restart")
        << QStringList{"zebra", "abelha", "mala", "abelha", "zebra"} << QString() << 5 << true
        << QStringList{"Zebra", "Abelha", "Mala"};
    // Enough ties that an unstable sort would show: forty words once each, two of them twice.
    QStringList muitas;
    QStringList ordem;
    // 17 and 40 share no factor, so i * 17 % 40 visits each number from 0 to 39 once, in a
    // scattered order: 0, 17, 34, 11 and so on. First-learned order therefore differs from numeric
    // order, and a sort by name would fail the row.
    for (int i = 0; i < 40; ++i) {
        const int n = (i * 17) % 40;
        muitas << QStringLiteral("w%1").arg(n);
        // w5 and w9 are counted once more in the row below and lead with 2. In this sequence 5
        // comes at i = 5 and 9 at i = 17, so W5 precedes W9 there; the other 38 follow in learned
        // order.
        if (n != 5 && n != 9)
            ordem << QStringLiteral("W%1").arg(n);
    }
    QTest::newRow("equal counts in the order first learned, in a large dictionary")
        << muitas + QStringList{"w5", "w9"} << QString() << 40 << true
        << QStringList{"W5", "W9"} + ordem;
    QTest::newRow("limit 0 gives an empty list")
        << varias << QString() << 0 << false << QStringList{};
    QTest::newRow("fewer matches than the limit")
        << QStringList{"casa", "caminho", "cama", "dado"} << "ca" << 5 << false
        << QStringList{"Casa", "Caminho", "Cama"};
    QTest::newRow("empty dictionary") << QStringList{} << QString() << 5 << false << QStringList{};
}

void TestWordSuggestion::sugestoes() {
    QFETCH(QStringList, aprendidas);
    QFETCH(QString, prefixo);
    QFETCH(int, limite);
    QFETCH(bool, recarregar);
    QFETCH(QStringList, esperado);
    WordSuggestionEngine engine(caminho());
    for (const QString &p : aprendidas)
        engine.registrar_palavra(p);
    if (recarregar) {
        // The new store below reads the file while it is being constructed, before the assignment
        // replaces the old one. Words still waiting to be saved would be missing from it.
        engine.concluir_salvamentos();
        engine = WordSuggestionEngine(caminho());
    }
    QCOMPARE(engine.obter_sugestoes(prefixo, limite), esperado);
}

// Three ways for a save to fail. The path is relative to the temporary folder, and only the last
// row has a file beforehand, whose bytes must survive.
void TestWordSuggestion::falha_ao_salvar_continua_em_memoria_data() {
    QTest::addColumn<QString>("relativo");
    QTest::addColumn<QByteArray>("anterior");  // null: no file before
    QTest::newRow("folder of the file missing")
        << QStringLiteral("falta/palavras.json") << QByteArray();
    QTest::newRow("folder where the file should be") << QStringLiteral("pasta") << QByteArray();
    QTest::newRow("home that cannot be written, old file untouched")
        << QStringLiteral("so_leitura/palavras.json") << QByteArray(R"({"Bola": 4})");
}

void TestWordSuggestion::falha_ao_salvar_continua_em_memoria() {
    QFETCH(QString, relativo);
    QFETCH(QByteArray, anterior);
    const QString path = dir_.filePath(relativo);
    const QString pasta = QFileInfo(path).path();
    // Puts a folder at the very path the store will try to write as a file.
    if (relativo == QLatin1String("pasta"))
        QVERIFY(QDir().mkpath(path));
    if (!anterior.isNull()) {
        // Root ignores permission bits, so the save would succeed and the checks below would fail
        // for a reason that has nothing to do with the store.
        if (::geteuid() == 0)
            QSKIP("folder permissions do not stop root from writing");
        QVERIFY(QDir().mkpath(pasta));
        QVERIFY(escrever_arquivo(path, anterior));
        // The old file is written first, since nothing can be created once the folder loses its
        // write bit. Read and execute stay so that the store can still load the file.
        QVERIFY(QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner));
    }
    // A failing QCOMPARE returns from the function at once, so the write bit is restored by a
    // guard; without it the temporary folder could not delete what lies inside.
    const auto restaurar = qScopeGuard([&] {
        QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    WordSuggestionEngine engine(path);
    engine.registrar_palavra(QStringLiteral("casa"));
    engine.registrar_palavra(QStringLiteral("casa"));
    engine.registrar_palavra(QStringLiteral("cama"));
    engine.concluir_salvamentos();
    // concluir_salvamentos returns even when the write fails, and salvo() is where the failure
    // shows. The suggestions checked next come from memory: Casa with 2, Cama with 1.
    QVERIFY(!engine.salvo());
    QCOMPARE(engine.obter_sugestoes(QStringLiteral("ca")), (QStringList{"Casa", "Cama"}));
    // In the rows without an earlier file anterior is null, and a null QByteArray compares equal
    // to an empty one, so reading a missing file or a folder must give no bytes.
    QCOMPARE(ler_arquivo(path), anterior);
    QCOMPARE(QFileInfo(path).isDir(), relativo == QLatin1String("pasta"));
}

void TestWordSuggestion::arquivo_danificado_guarda_original() {
    // Valid JSON with one count that is a string. On loading, the good entries around it are kept,
    // unlike in a merge, where such a file contributes nothing (see duas_lojas_no_mesmo_arquivo).
    const QByteArray original = R"({"Casa": 2, "Ruim": "x", "Bola": 1})";
    QVERIFY(escrever_arquivo(caminho(), original));
    WordSuggestionEngine engine(caminho());
    QCOMPARE(descrever(engine.palavras), (QStringList{"Casa=2", "Bola=1"}));
    engine.registrar_palavra(QStringLiteral("dado"));
    engine.concluir_salvamentos();

    const QStringList copias = postos_de_lado(caminho());
    QCOMPARE(copias.size(), 1);
    // The copy must hold the original bytes, "Ruim" included, since the file rewritten under the
    // usual name no longer has that entry.
    QCOMPARE(ler_arquivo(dir_.filePath(copias.first())), original);
    QVERIFY(QFile::remove(dir_.filePath(copias.first())));
    QCOMPARE(descrever(WordSuggestionEngine(caminho()).palavras),
             (QStringList{"Casa=2", "Bola=1", "Dado=1"}));
}

void TestWordSuggestion::arquivo_grande() {
    // Made in the exact layout, so one more word must give exactly one more line.
    constexpr int N = 100000;
    QByteArray conteudo = "{\n";
    for (int i = 0; i < N; ++i) {
        // The counts repeat every 977 entries and are spread widely, so a shifted or mixed-up
        // entry shows. The last one, i = 99999, has remainder 345 and count 345001036.
        conteudo += "  \"Palavra" + QByteArray::number(i) +
                    "\": " + QByteArray::number(qint64(i % 977) * 1000003 + 1) + ",\n";
    }
    // Drops the comma and line break after the last entry, then closes the object the way the
    // store writes it.
    conteudo.chop(2);
    conteudo += "\n}";
    QVERIFY(escrever_arquivo(caminho(), conteudo));

    WordSuggestionEngine engine(caminho());
    QCOMPARE(engine.palavras.size(), N);
    QCOMPARE(engine.palavras.entradas().last(),
             std::pair(QStringLiteral("Palavra99999"), qint64(99999 % 977) * 1000003 + 1));
    engine.registrar_palavra(QStringLiteral("novidade"));
    engine.concluir_salvamentos();

    // Takes off the closing line break and brace, so that the expected text is the old content
    // plus one entry. This also proves that the other 100000 lines kept their order and spacing.
    conteudo.chop(2);
    QCOMPARE(ler_arquivo(caminho()), conteudo + ",\n  \"Novidade\": 1\n}");
}

void TestWordSuggestion::duas_lojas_no_mesmo_arquivo_data() {
    // "A casa" and "B casa": the store A or B counts the word, which saves. "F bytes": another
    // program writes the file ("F -" removes it).
    QTest::addColumn<QStringList>("operacoes");
    QTest::addColumn<QStringList>("arquivo");
    QTest::addColumn<QStringList>("sugestoes_b");
    QTest::addColumn<QByteArray>("posto_de_lado");  // null: nothing set aside

    // A merge keeps the saving store's own words first and appends those it lacks. B saves Beta,
    // Alfa; A then saves Alfa, Gama, Beta; B, holding Beta and Alfa, adds Delta and takes Gama
    // from the file, which gives Beta, Alfa, Delta, Gama.
    QTest::newRow("each save keeps the words the other store saved before it")
        << QStringList{"A alfa", "B beta", "A gama", "B delta"}
        << QStringList{"Beta=1", "Alfa=1", "Delta=1", "Gama=1"}
        << QStringList{"Beta", "Alfa", "Delta", "Gama"} << QByteArray();
    // A brings Casa to 3. B counts it once and takes max(1, 3) = 3, A goes on to 4, and B's last
    // save takes 4. Adding would count the same sightings again at each save, as both stores
    // already hold merged counts.
    QTest::newRow("the larger of two counts, not their sum")
        << QStringList{"A casa", "A casa", "A casa", "B casa", "B bola", "A casa", "B bola"}
        << QStringList{"Casa=4", "Bola=2"} << QStringList{"Casa", "Bola"} << QByteArray();
    // The ranking must follow the counts the store took from the file, not the ones it had.
    QTest::newRow("a count raised by the merge moves the word up the suggestions")
        << QStringList{"B casa", "B bola", "A bola", "A bola", "A bola", "B dado"}
        << QStringList{"Casa=1", "Bola=3", "Dado=1"} << QStringList{"Bola", "Casa", "Dado"}
        << QByteArray();
    QTest::newRow("a word the file lost is saved again")
        << QStringList{"A casa", "B bola", "F {\"Casa\": 1}", "B dado"}
        << QStringList{"Bola=1", "Casa=1", "Dado=1"} << QStringList{"Bola", "Casa", "Dado"}
        << QByteArray();
    QTest::newRow("a removed file is written anew with what the store holds")
        << QStringList{"A casa", "B bola", "F -", "B dado"}
        << QStringList{"Bola=1", "Casa=1", "Dado=1"} << QStringList{"Bola", "Casa", "Dado"}
        << QByteArray();
    QTest::newRow("a file with an entry of the wrong type is set aside, nothing of it merged")
        << QStringList{"B bola", "F {\"Outra\": 5, \"Ruim\": \"x\"}", "B dado"}
        << QStringList{"Bola=1", "Dado=1"} << QStringList{"Bola", "Dado"}
        << QByteArray(R"({"Outra": 5, "Ruim": "x"})");
    QTest::newRow("a file cut short is set aside, nothing of it merged")
        << QStringList{"A casa", "B bola", "F {\"Outra\": 5, \"Ca", "B dado"}
        << QStringList{"Bola=1", "Casa=1", "Dado=1"} << QStringList{"Bola", "Casa", "Dado"}
        << QByteArray(R"({"Outra": 5, "Ca)");
}

void TestWordSuggestion::duas_lojas_no_mesmo_arquivo() {
    QFETCH(QStringList, operacoes);
    QFETCH(QStringList, arquivo);
    QFETCH(QStringList, sugestoes_b);
    QFETCH(QByteArray, posto_de_lado);

    // Both stores are created before any file exists, so whatever one knows of the other's words
    // came through a merge during a save.
    WordSuggestionEngine a(caminho());
    WordSuggestionEngine b(caminho());
    for (const QString &op : operacoes) {
        // The first two characters are the actor and a blank; the rest is the word or the file
        // content, which may itself hold blanks.
        const QString resto = op.mid(2);
        if (op.startsWith('F')) {
            QVERIFY(resto == QLatin1String("-") ? QFile::remove(caminho())
                                                : escrever_arquivo(caminho(), resto.toUtf8()));
        } else {
            WordSuggestionEngine &loja = op.startsWith('A') ? a : b;
            loja.registrar_palavra(resto);
            loja.concluir_salvamentos();
        }
    }
    // Starts as true so that the check below passes only if the load cleared it.
    bool danificado = true;
    QCOMPARE(descrever(carregar_contagens(caminho(), danificado)), arquivo);
    QVERIFY(!danificado);
    // B saved last: it holds what it wrote, and offers it.
    QVERIFY(b.salvo());
    QCOMPARE(descrever(b.palavras), arquivo);
    QCOMPARE(b.obter_sugestoes(QString()), sugestoes_b);

    const QStringList copias = postos_de_lado(caminho());
    QCOMPARE(copias.size(), posto_de_lado.isNull() ? 0 : 1);
    if (!posto_de_lado.isNull())
        QCOMPARE(ler_arquivo(dir_.filePath(copias.first())), posto_de_lado);
}

// With the event loop running, counts reach the journal without anyone waiting for them: the
// first soon after it is counted, those that follow within its second in one append. An idle
// spell folds the journal into the file, merging first what another keyboard saved there, and
// the store's end writes the last.
void TestWordSuggestion::salvamento_em_segundo_plano() {
    const QString diario = caminho_do_diario(caminho());
    {
        // The inner block ends the store's life before the last checks, since its destruction is
        // what writes the final word.
        WordSuggestionEngine engine(caminho());
        // Shortens the idle spell so that the fold falls well within the 10 second waits below.
        engine.mudar_silencio(std::chrono::milliseconds(300));
        int salvamentos = 0;
        engine.avisar_salvamentos([&] { ++salvamentos; });
        engine.registrar_palavra(QStringLiteral("casa"));
        // Not before the event loop runs: the key that ended the word goes out first.
        QVERIFY(!QFileInfo::exists(diario));
        // The first notice is for the append to the journal: the word is there and the main file
        // does not exist yet. The second notice, waited for below, is for the fold, which creates
        // the file and removes the journal.
        QTRY_COMPARE_WITH_TIMEOUT(salvamentos, 1, 10000);
        QCOMPARE(descrever(ler_registros(ler_arquivo(diario)).entradas), QStringList{"Casa=1"});
        QVERIFY(!QFileInfo::exists(caminho()));
        QVERIFY(engine.salvo());
        QTRY_COMPARE_WITH_TIMEOUT(salvamentos, 2, 10000);
        QCOMPARE(ler_arquivo(caminho()), QByteArray("{\n  \"Casa\": 1\n}"));
        QVERIFY(!QFileInfo::exists(diario));

        // Stands for another keyboard's save. It is written after the fold, when the store has
        // nothing pending, so "Outra" can reach the store only through the next merge.
        QVERIFY(escrever_arquivo(caminho(), R"({"Casa": 1, "Outra": 5})"));
        for (const char *p : {"bola", "dado", "casa"})
            engine.registrar_palavra(QString::fromLatin1(p));
        // The journal is already absent when this wait starts, so its absence alone would pass at
        // once. A third save must have been reported too, which means the new words went out
        // before the journal was folded away.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(diario) && salvamentos >= 3, 10000);
        const QStringList juntas{"Casa=2", "Bola=1", "Dado=1", "Outra=5"};
        bool danificado = true;
        QCOMPARE(descrever(carregar_contagens(caminho(), danificado)), juntas);
        QCOMPARE(descrever(engine.palavras), juntas);
        // Outra was never typed into this store; finding it shows that the ranking is updated by a
        // merge made in the background.
        QCOMPARE(engine.obter_sugestoes(QStringLiteral("o")), QStringList{"Outra"});
        // No event loop runs between this word and the end of the block, so only the store's
        // destruction can save it.
        engine.registrar_palavra(QStringLiteral("fim"));
    }
    bool danificado = true;
    QCOMPARE(descrever(carregar_contagens(caminho(), danificado)),
             (QStringList{"Casa=2", "Bola=1", "Dado=1", "Outra=5", "Fim=1"}));
    QVERIFY(!QFileInfo::exists(diario));
}

// A store that reads its file on the worker: what is counted before the file is in adds to the
// file's counts (never replaced by them), new words come after the file's, and the ranking and
// the next save see the sum.
// A deferred store (Carga::Adiada) reads nothing until it is started or waited for.
void TestWordSuggestion::carga_em_segundo_plano_data() {
    QTest::addColumn<Carga>("carga");
    QTest::addColumn<bool>("esperar");  // true: the caller waits; false: the event loop delivers
    QTest::newRow("delivered by the event loop") << Carga::EmSegundoPlano << false;
    QTest::newRow("waited for") << Carga::EmSegundoPlano << true;
    QTest::newRow("deferred, started, delivered") << Carga::Adiada << false;
    QTest::newRow("deferred, waited for") << Carga::Adiada << true;
}

void TestWordSuggestion::carga_em_segundo_plano() {
    QFETCH(Carga, carga);
    QFETCH(bool, esperar);
    QVERIFY(escrever_arquivo(caminho(), R"({"Bola": 3, "Casa": 2, "Cama": 1})"));
    WordSuggestionEngine engine(caminho(), QString(), false, carga);
    bool avisado = false;
    engine.ao_carregar([&] { avisado = true; });
    // Holds for the background load too, however fast the worker is: the result is delivered by
    // the event loop, which has not run since the store was created.
    QVERIFY(!engine.carregado());
    engine.registrar_palavra(QStringLiteral("casa"));
    engine.registrar_palavra(QStringLiteral("casa"));
    engine.registrar_palavra(QStringLiteral("cabo"));
    if (carga == Carga::Adiada) {
        // Runs the event loop for a while to show that a deferred load does not start by itself.
        QTest::qWait(100);
        QVERIFY(!engine.carregado());
        if (!esperar)
            engine.iniciar_carga();
    }
    if (esperar)
        engine.esperar_carga();
    else
        QTRY_VERIFY_WITH_TIMEOUT(engine.carregado(), 10000);
    QVERIFY(engine.carregado());
    // The callback has to run in both ways of finishing, by the event loop and by waiting.
    QVERIFY(avisado);
    // Casa is 2 from the file plus 2 counted early, hence 4. Cabo is new and goes after the file's
    // words, so it also comes after Cama in the suggestions, where both have 1.
    QCOMPARE(descrever(engine.palavras), (QStringList{"Bola=3", "Casa=4", "Cama=1", "Cabo=1"}));
    QCOMPARE(engine.obter_sugestoes(QStringLiteral("ca")), (QStringList{"Casa", "Cama", "Cabo"}));
    engine.concluir_salvamentos();
    bool danificado = true;
    QCOMPARE(descrever(carregar_contagens(caminho(), danificado)), descrever(engine.palavras));
}

// A deferred store closed before it was read: what was learned is added to the file's counts,
// and a store that learned nothing leaves the file as it was.
void TestWordSuggestion::carga_adiada_ao_fechar_data() {
    QTest::addColumn<QStringList>("aprendidas");
    QTest::addColumn<QStringList>("arquivo");  // empty: the file byte for byte as it was
    QTest::newRow("learned") << QStringList{"casa", "dado"}
                             << QStringList{"Bola=3", "Casa=3", "Cama=1", "Dado=1"};
    QTest::newRow("nothing learned") << QStringList{} << QStringList{};
}

void TestWordSuggestion::carga_adiada_ao_fechar() {
    QFETCH(QStringList, aprendidas);
    QFETCH(QStringList, arquivo);
    // Written without blanks or line breaks, unlike the store's own layout, so even a rewrite with
    // the same counts would change the bytes and be noticed.
    const QByteArray antes = R"({"Bola":3,"Casa":2,"Cama":1})";
    QVERIFY(escrever_arquivo(caminho(), antes));
    {
        // Neither started nor waited for, so the file is still unread when the block ends. The
        // store must then read it before writing: casa adds 1 to the file's 2, and Dado goes last
        // with 1.
        WordSuggestionEngine engine(caminho(), QString(), false, Carga::Adiada);
        for (const QString &palavra : aprendidas)
            engine.registrar_palavra(palavra);
    }
    if (arquivo.isEmpty()) {
        QFile f(caminho());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
        return;
    }
    bool danificado = true;
    QCOMPARE(descrever(carregar_contagens(caminho(), danificado)), arquivo);
}

// Gives the tests a QCoreApplication, enough for the event loop and timers that background saves
// and loads need, without a display. The moc file is included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWordSuggestion)
#include "test_word_suggestion.moc"
