/*
 * Checks GerenciadorFrases, which keeps phrases under one-digit numbers and saves each accepted
 * change to a JSON file at the path it is given. The tests make their changes through its calls,
 * then read the file's raw bytes or open another store on the same path, so that memory and disk
 * have to agree. The last table plays the changes of two stores on one file in a given order,
 * which shows how a save merges what the other wrote. All rows share one temporary directory, so
 * the file is cleared after each.
 */
#include "engine/phrase_manager.h"
#include "test_arquivos.h"

#include <QTemporaryDir>
#include <QtTest>

// The numbered phrases: what is accepted, the order in the file against the sorted listing,
// and that every change is in the file at once.
class TestPhraseManager : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir_.isValid()); }
    // Runs after each row, even a failed one. A file left behind would be loaded by the next row's
    // store and break the checks that no file exists; copies set aside would spoil the count in
    // the two-store test.
    void cleanup() {
        QFile::remove(caminho());
        for (const QString &copia : postos_de_lado(caminho()))
            QFile::remove(dir_.filePath(copia));
    }

    void adicionar_data();
    void adicionar();
    void sequencias_data();
    void sequencias();
    void remover_data();
    void remover();
    void duas_lojas_no_mesmo_arquivo_data();
    void duas_lojas_no_mesmo_arquivo();

private:
    QTemporaryDir dir_;
    QString caminho() const { return dir_.filePath(QStringLiteral("frases.json")); }
};

void TestPhraseManager::adicionar_data() {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceito");
    // Read only when aceito is true; for a rejected row the test expects no value at all, not an
    // empty phrase.
    QTest::addColumn<QString>("guardado");

    QTest::newRow("blanks around the phrase trimmed")
        << "3"
        << "  Estou com sede  " << true << "Estou com sede";
    QTest::newRow("white space of all 29 kinds trimmed")
        << "0" << todos_os_espacos() + "Oi" + todos_os_espacos() << true << "Oi";
    QTest::newRow("case, inner blanks and every character kept")
        << "9" << QString::fromUtf8("pReciso  de\tAJUDA ção \"já\" \\") << true
        << QString::fromUtf8("pReciso  de\tAJUDA ção \"já\" \\");
    QTest::newRow("empty phrase rejected") << "1" << QString() << false << QString();
    QTest::newRow("blanks alone rejected") << "1"
                                           << "    " << false << QString();
    QTest::newRow("white space of all kinds alone rejected")
        << "1" << todos_os_espacos() << false << QString();
    QTest::newRow("empty number rejected") << QString() << "Oi" << false << QString();
    QTest::newRow("two digits rejected") << "10"
                                         << "Oi" << false << QString();
    QTest::newRow("letter rejected") << "a"
                                     << "Oi" << false << QString();
    // QString::toInt() would accept this, so a number has to be judged by its characters, not by
    // whether it converts.
    QTest::newRow("minus sign before a digit rejected") << "-1"
                                                        << "Oi" << false << QString();
    QTest::newRow("digit with a blank rejected") << " 1"
                                                 << "Oi" << false << QString();
    // An Arabic-Indic three, for which QChar::isDigit() is true; the accepted digits are therefore
    // 0 to 9 alone.
    QTest::newRow("digit of another script rejected")
        << QString::fromUtf8("٣") << "Oi" << false << QString();
}

void TestPhraseManager::adicionar() {
    QFETCH(QString, numero);
    QFETCH(QString, texto);
    QFETCH(bool, aceito);
    QFETCH(QString, guardado);
    GerenciadorFrases frases(caminho());
    QCOMPARE(frases.adicionar_frase(numero, texto), aceito);
    QCOMPARE(frases.obter_frase(numero), aceito ? std::optional(guardado) : std::nullopt);
    QCOMPARE(frases.frases.size(), aceito ? 1 : 0);
    // A rejected phrase writes nothing; an accepted one is in the file and reads back unchanged.
    QCOMPARE(QFileInfo::exists(caminho()), aceito);
    QCOMPARE(GerenciadorFrases(caminho()).obter_frase(numero), frases.obter_frase(numero));
}

void TestPhraseManager::sequencias_data() {
    // "+n texto" adds, "-n" removes.
    QTest::addColumn<QStringList>("operacoes");
    // Exact bytes: two blanks of indent, keys in the order the store holds them, no newline at the
    // end.
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QStringList>("listagem");

    QTest::newRow("listing sorted by number, file in the order given")
        << QStringList{"+7 sete", "+0 zero", "+3 tres"}
        << QByteArray("{\n  \"7\": \"sete\",\n  \"0\": \"zero\",\n  \"3\": \"tres\"\n}")
        << QStringList{"0=zero", "3=tres", "7=sete"};
    QTest::newRow("replacing a phrase keeps the number's place")
        << QStringList{"+7 sete", "+0 zero", "+7 outra"}
        << QByteArray("{\n  \"7\": \"outra\",\n  \"0\": \"zero\"\n}")
        << QStringList{"0=zero", "7=outra"};
    // Removing gives up the place too: 7, 0 becomes 0 alone, and the new 7 is appended after it.
    QTest::newRow("a number removed and given again goes to the end")
        << QStringList{"+7 sete", "+0 zero", "-7", "+7 de novo"}
        << QByteArray("{\n  \"0\": \"zero\",\n  \"7\": \"de novo\"\n}")
        << QStringList{"0=zero", "7=de novo"};
    QTest::newRow("removing the last phrase writes an empty object")
        << QStringList{"+5 cinco", "-5"} << QByteArray("{}") << QStringList{};
    QTest::newRow("quotation mark and reverse solidus escaped")
        << QStringList{"+1 diz \"oi\" \\ fim"}
        << QByteArray("{\n  \"1\": \"diz \\\"oi\\\" \\\\ fim\"\n}")
        << QStringList{"1=diz \"oi\" \\ fim"};
}

void TestPhraseManager::sequencias() {
    QFETCH(QStringList, operacoes);
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, listagem);
    GerenciadorFrases frases(caminho());
    for (const QString &op : operacoes) {
        // In "+7 sete" the sign is at 0, the number at 1 and the text starts at 3; in a removal
        // nothing follows the number.
        const QString numero = op.mid(1, 1);
        QVERIFY(op.startsWith('+') ? frases.adicionar_frase(numero, op.mid(3))
                                   : frases.remover_frase(numero));
    }
    QStringList listada;
    for (const auto &[numero, frase] : frases.listar_frases())
        listada << numero + '=' + frase;
    QCOMPARE(listada, listagem);
    QCOMPARE(ler_arquivo(caminho()), arquivo);
    QCOMPARE(GerenciadorFrases(caminho()).frases, frases.frases);
}

void TestPhraseManager::remover_data() {
    QTest::addColumn<QByteArray>("anterior");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("removido");
    QTest::addColumn<QByteArray>("arquivo");

    // The starting text has no blanks or line breaks. A save would indent it, so equal bytes show
    // that none took place.
    QTest::newRow("number without a phrase: false, nothing written")
        << QByteArray(R"({"1":"um"})") << "2" << false << QByteArray(R"({"1":"um"})");
    QTest::newRow("no file: false, none created") << QByteArray() << "2" << false << QByteArray();
    QTest::newRow("phrase removed and the file rewritten without it")
        << QByteArray(R"({"1":"um","2":"dois"})") << "1" << true
        << QByteArray("{\n  \"2\": \"dois\"\n}");
    // Loading keeps a key that adicionar_frase would refuse, and removal does not apply the digit
    // rule, so such an entry can still be got rid of.
    QTest::newRow("key from the file that is not a digit can be removed")
        << QByteArray(R"({"x":"algo","1":"um"})") << "x" << true
        << QByteArray("{\n  \"1\": \"um\"\n}");
}

void TestPhraseManager::remover() {
    QFETCH(QByteArray, anterior);
    QFETCH(QString, numero);
    QFETCH(bool, removido);
    QFETCH(QByteArray, arquivo);
    if (!anterior.isNull())
        QVERIFY(escrever_arquivo(caminho(), anterior));
    GerenciadorFrases frases(caminho());
    QCOMPARE(frases.remover_frase(numero), removido);
    QVERIFY(!frases.obter_frase(numero));
    // Needed beside the byte comparison: a null and an empty QByteArray compare equal, so the
    // bytes alone could not tell a missing file from an empty one.
    QCOMPARE(QFileInfo::exists(caminho()), !arquivo.isNull());
    QCOMPARE(ler_arquivo(caminho()), arquivo);
}

void TestPhraseManager::duas_lojas_no_mesmo_arquivo_data() {
    // Two keyboards on one home. "A+n texto" and "B-n": store A or B sets or removes a number,
    // which saves; "F bytes": another program writes the file ("F -" removes it).
    QTest::addColumn<QByteArray>("anterior");  // null: no file before
    QTest::addColumn<QStringList>("operacoes");
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QByteArray>("posto_de_lado");  // null: nothing set aside

    // When A adds 3 it holds 1 and 3, and finds B's 2 in the file. Its own numbers are written
    // first and the one it learned of comes last, hence 1, 3, 2.
    QTest::newRow("each save keeps the numbers the other store set")
        << QByteArray() << QStringList{"A+1 um", "B+2 dois", "A+3 tres"}
        << QByteArray("{\n  \"1\": \"um\",\n  \"3\": \"tres\",\n  \"2\": \"dois\"\n}")
        << QByteArray();
    // A still holds "um" from its opening, but did not set it itself, so B's "novo" wins.
    QTest::newRow("the other's new text for a number this store did not change")
        << QByteArray(R"({"1": "um"})") << QStringList{"B+1 novo", "A+2 dois"}
        << QByteArray("{\n  \"1\": \"novo\",\n  \"2\": \"dois\"\n}") << QByteArray();
    QTest::newRow("a number both changed keeps the text of the later save")
        << QByteArray(R"({"1": "um"})") << QStringList{"B+1 de B", "A+1 de A"}
        << QByteArray("{\n  \"1\": \"de A\"\n}") << QByteArray();
    // A loaded 1 and 2. The file now lacks 1, which A never touched, so saving 3 drops 1 instead
    // of bringing it back.
    QTest::newRow("a number the other removed goes when this store did not change it")
        << QByteArray(R"({"1": "um", "2": "dois"})") << QStringList{"B-1", "A+3 tres"}
        << QByteArray("{\n  \"2\": \"dois\",\n  \"3\": \"tres\"\n}") << QByteArray();
    QTest::newRow("a number this store changed stays though the other removed it")
        << QByteArray(R"({"1": "um"})") << QStringList{"B-1", "A+1 outro"}
        << QByteArray("{\n  \"1\": \"outro\"\n}") << QByteArray();
    // A removal counts as a change of A's own, so B's "novo" does not bring 1 back.
    QTest::newRow("a number this store removed stays removed though the other changed it")
        << QByteArray(R"({"1": "um"})") << QStringList{"B+1 novo", "A-1"} << QByteArray("{}")
        << QByteArray();
    // A keyboard writes "{}" when the last phrase goes; a file that is gone says nothing of
    // what the user removed.
    QTest::newRow("a removed file is written anew with what the store holds")
        << QByteArray(R"({"1": "um"})") << QStringList{"F -", "A+2 dois"}
        << QByteArray("{\n  \"1\": \"um\",\n  \"2\": \"dois\"\n}") << QByteArray();
    // The 5 rules out the whole file, so "dois" is not taken over either. A saves what it held
    // plus 3, and the bytes it found are kept in a copy.
    QTest::newRow("a file with a text of the wrong type is set aside, nothing of it merged")
        << QByteArray(R"({"1": "um"})") << QStringList{"F {\"1\": 5, \"2\": \"dois\"}", "A+3 tres"}
        << QByteArray("{\n  \"1\": \"um\",\n  \"3\": \"tres\"\n}")
        << QByteArray(R"({"1": 5, "2": "dois"})");
}

void TestPhraseManager::duas_lojas_no_mesmo_arquivo() {
    QFETCH(QByteArray, anterior);
    QFETCH(QStringList, operacoes);
    QFETCH(QByteArray, arquivo);
    QFETCH(QByteArray, posto_de_lado);
    if (!anterior.isNull())
        QVERIFY(escrever_arquivo(caminho(), anterior));

    // Both open before the operations, so they start from the same content and each meets the
    // other's changes through the file.
    GerenciadorFrases a(caminho());
    GerenciadorFrases b(caminho());
    // Dereferenced after the loop, so a row needs at least one A or B step.
    GerenciadorFrases *ultima = nullptr;
    for (const QString &op : operacoes) {
        if (op.startsWith('F')) {
            const QString bytes = op.mid(2);
            QVERIFY(bytes == QLatin1String("-") ? QFile::remove(caminho())
                                                : escrever_arquivo(caminho(), bytes.toUtf8()));
            continue;
        }
        ultima = op.startsWith('A') ? &a : &b;
        // The store letter shifts everything by one against the single-store rows: in "A+1 um" the
        // sign is at 1, the number at 2 and the text starts at 4.
        const QString numero = op.mid(2, 1);
        QVERIFY(op[1] == '+' ? ultima->adicionar_frase(numero, op.mid(4))
                             : ultima->remover_frase(numero));
    }
    QCOMPARE(ler_arquivo(caminho()), arquivo);
    // The store that saved last holds what it wrote, and types it.
    QVERIFY(ultima->salvo());
    // A save also takes the merged numbers into memory: in the first row A ends up holding 2,
    // which it was never given directly.
    QCOMPARE(ultima->frases, GerenciadorFrases(caminho()).frases);

    const QStringList copias = postos_de_lado(caminho());
    QCOMPARE(copias.size(), posto_de_lado.isNull() ? 0 : 1);
    if (!posto_de_lado.isNull())
        QCOMPARE(ler_arquivo(dir_.filePath(copias.first())), posto_de_lado);
}

QTEST_GUILESS_MAIN(TestPhraseManager)
#include "test_phrase_manager.moc"
