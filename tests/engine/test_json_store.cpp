/*
 * Drives the load and save functions of the JSON store on one file, store.json, in a temporary
 * folder that is emptied after each row. Loads report damage through a flag which the caller hands
 * on to the next save, and that save sets the damaged original aside before it writes; most tests
 * follow this pair of calls. The last two tests run a helper program that saves the same file from
 * other processes, once killed in the middle of its work and once as four writers together.
 */
#include "engine/json_store.h"
#include "test_arquivos.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

// The file layer: what a file reads as, the exact bytes a save writes, what happens to a file
// that could not be taken whole, that a save never leaves a broken file behind, and that
// keyboards saving one file at once lose none of each other's words.
class TestJsonStore : public QObject {
    Q_OBJECT

private slots:
    void layout_textos_data();
    void layout_textos();
    void layout_contagens_data();
    void layout_contagens();
    void layout_config();

    void leitura_contagens_data();
    void leitura_contagens();
    void leitura_textos_data();
    void leitura_textos();
    void leitura_config_data();
    void leitura_config();

    void original_posto_de_lado_data();
    void original_posto_de_lado();
    void config_posta_de_lado_data();
    void config_posta_de_lado();
    void nao_arquivo_data();
    void nao_arquivo();

    void falha_ao_salvar();
    void permissoes_data();
    void permissoes();
    void morte_no_meio_do_salvamento();
    void lojas_ao_mesmo_tempo();

private:
    QTemporaryDir dir_;
    QString caminho() const { return dir_.filePath(QStringLiteral("store.json")); }
    // The names come back relative to the folder, so a test joins one to dir_ to read the copy.
    QStringList guardados() const { return postos_de_lado(caminho()); }

private slots:
    void init() { QVERIFY(dir_.isValid()); }
    // Deletes the folder with whatever the row left in it and makes it again under the same path,
    // because dir_ goes on pointing there and init() does not create it anew.
    void cleanup() {
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }
};

// Lets a data row carry the enum, since addColumn() and QFETCH pass their values through the
// meta-type system.
Q_DECLARE_METATYPE(EstadoArquivo)

namespace {
const QByteArray SEM_ARQUIVO;  // null: the row creates no file

// Config values as compact JSON, so that a wrong type shows.
QStringList descrever_json(const MapaOrdenado<QJsonValue> &mapa) {
    // A JSON document holds an array or an object at its top, so each value is wrapped in an array
    // of one: the number 5 reads "[5]" and the string "5" reads "["5"]".
    QStringList out;
    for (const auto &[chave, valor] : mapa) {
        out << chave + '=' +
                   QString::fromUtf8(
                       QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact));
    }
    return out;
}
}  // namespace

void TestJsonStore::layout_textos_data() {
    QTest::addColumn<QStringList>("pares");
    QTest::addColumn<QByteArray>("esperado");

    QTest::newRow("empty object is two characters") << QStringList{} << QByteArray("{}");
    QTest::newRow("one entry, no comma, no line end after the brace")
        << QStringList{"1", "Oi"} << QByteArray("{\n  \"1\": \"Oi\"\n}");
    // The keys 7, 0, 3 are in neither rising nor falling order, so a writer that sorted them would
    // be seen.
    QTest::newRow("entries in map order, comma straight after each value but the last")
        << QStringList{"7", "sete", "0", "zero", "3", "tres"}
        << QByteArray("{\n  \"7\": \"sete\",\n  \"0\": \"zero\",\n  \"3\": \"tres\"\n}");
    QTest::newRow("quotation mark and reverse solidus escaped")
        << QStringList{"1", "diz \"oi\" \\ fim"}
        << QByteArray("{\n  \"1\": \"diz \\\"oi\\\" \\\\ fim\"\n}");
    QTest::newRow("named control characters")
        << QStringList{"1", "\b\t\n\f\r"} << QByteArray("{\n  \"1\": \"\\b\\t\\n\\f\\r\"\n}");
    // The zero character is built on its own, because a C string literal that held it would end
    // there.
    QTest::newRow("other control characters in lower-case hex")
        << QStringList{"1", QString(QChar(0)) + "\x01\x0b\x1b\x1f"}
        << QByteArray("{\n  \"1\": \"\\u0000\\u0001\\u000b\\u001b\\u001f\"\n}");
    QTest::newRow("accents, cedilla, astral and DEL raw UTF-8, solidus unescaped")
        << QStringList{"1", QString::fromUtf8("Ação 🙂\x7f/")}
        << QByteArray("{\n  \"1\": \"A\xc3\xa7\xc3\xa3o \xf0\x9f\x99\x82\x7f/\"\n}");
    QTest::newRow("keys are escaped like values")
        << QStringList{"a\"\n", "x"} << QByteArray("{\n  \"a\\\"\\n\": \"x\"\n}");
}

void TestJsonStore::layout_textos() {
    QFETCH(QStringList, pares);
    QFETCH(QByteArray, esperado);
    MapaOrdenado<QString> mapa;
    // The list holds key, value, key, value; the bound i + 1 leaves out a last key without a
    // value.
    for (qsizetype i = 0; i + 1 < pares.size(); i += 2)
        mapa.insert(pares[i], pares[i + 1]);
    bool guardar = false;
    QVERIFY(salvar_textos(caminho(), mapa, guardar));
    QCOMPARE(ler_arquivo(caminho()), esperado);

    // Starts as the wrong answer, so the check below passes only if the load itself writes the
    // flag. The other loads here start their flag the same way where they test it.
    bool danificado = true;
    QCOMPARE(carregar_textos(caminho(), danificado), mapa);
    QVERIFY(!danificado);
}

void TestJsonStore::layout_contagens_data() {
    QTest::addColumn<QStringList>("chaves");
    QTest::addColumn<QList<qint64>>("contagens");
    QTest::addColumn<QByteArray>("esperado");

    QTest::newRow("empty dictionary") << QStringList{} << QList<qint64>{} << QByteArray("{}");
    QTest::newRow("Casa then Ação, plain digits")
        << QStringList{"Casa", QString::fromUtf8("Ação")} << QList<qint64>{2, 1}
        << QByteArray("{\n  \"Casa\": 2,\n  \"A\xc3\xa7\xc3\xa3o\": 1\n}");
    // This count has more digits than a double can hold: passed through one it would become
    // 9223372036854775808.
    QTest::newRow("largest 64-bit count")
        << QStringList{"Muito"} << QList<qint64>{std::numeric_limits<qint64>::max()}
        << QByteArray("{\n  \"Muito\": 9223372036854775807\n}");
}

void TestJsonStore::layout_contagens() {
    QFETCH(QStringList, chaves);
    QFETCH(QList<qint64>, contagens);
    QFETCH(QByteArray, esperado);
    DicionarioFrequencia mapa;
    for (qsizetype i = 0; i < chaves.size(); ++i)
        mapa.insert(chaves[i], contagens[i]);
    bool guardar = false;
    QVERIFY(salvar_contagens(caminho(), mapa, guardar));
    QCOMPARE(ler_arquivo(caminho()), esperado);
    // The flag is reused here just to receive the load's answer; the point is that the counts come
    // back equal.
    QCOMPARE(carregar_contagens(caminho(), guardar), mapa);
}

void TestJsonStore::layout_config() {
    // The file on disk has the two settings in the other order among keys the save does not know.
    // The result shows that a save writes its own two keys, modo first, and carries nothing else
    // over.
    QVERIFY(escrever_arquivo(
        caminho(), R"({"duracao_ms": 1150, "extra": 1, "duracao_slider": 10, "modo": "x"})"));
    QVERIFY(salvar_config_json(caminho(), QStringLiteral("focalizar"), 50));
    QCOMPARE(ler_arquivo(caminho()),
             QByteArray("{\n  \"modo\": \"focalizar\",\n  \"duracao_slider\": 50\n}"));
    // The old file was a whole JSON object, so dropping its extra keys is no reason to keep a
    // copy.
    QVERIFY(guardados().isEmpty());
}

void TestJsonStore::leitura_contagens_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<bool>("danificado");

    // Names for the two values of the last column, so that a row reads as whole or damaged.
    const bool inteiro = false;
    const bool danificado = true;
    QTest::newRow("no file is an empty dictionary") << SEM_ARQUIVO << QStringList{} << false;
    QTest::newRow("empty object") << QByteArray("{}") << QStringList{} << inteiro;
    QTest::newRow("file order is kept, not key order")
        << QByteArray(R"({"Zeta": 1, "Alfa": 3, "Meio": 2})")
        << QStringList{"Zeta=1", "Alfa=3", "Meio=2"} << inteiro;
    // Chosen from the bar, such an entry would type a line break or an escape sequence into a
    // terminal.
    QTest::newRow("an entry holding a line break is dropped")
        << QByteArray(R"({"Casa": 1, "x\nrm -rf ~\n": 2})") << QStringList{"Casa=1"} << danificado;
    QTest::newRow("an entry holding an escape is dropped")
        << QByteArray(R"({"Oi \u001b[31m": 3, "Bom dia": 1})") << QStringList{"Bom dia=1"}
        << danificado;
    // "A" is seen first with 1 and again with 5: it stays ahead of "B" but takes the 5. A repeated
    // key alone does not mark the file as damaged.
    QTest::newRow("duplicate key keeps its first place and its last value")
        << QByteArray(R"({"A": 1, "B": 2, "A": 5})") << QStringList{"A=5", "B=2"} << inteiro;
    QTest::newRow("byte-order mark accepted")
        << QByteArray("\xef\xbb\xbf{\"Casa\": 1}") << QStringList{"Casa=1"} << inteiro;
    QTest::newRow("carriage return line ends accepted")
        << QByteArray("{\r\n  \"Casa\": 2,\r\n  \"Bola\": 1\r\n}")
        << QStringList{"Casa=2", "Bola=1"} << inteiro;
    QTest::newRow("escapes decoded, raw UTF-8 kept")
        << QByteArray(R"({"a\"b\\c\u00e7\ud83d\ude42": 1, "Ação": 2})")
        << QStringList{QString::fromUtf8("a\"b\\cç🙂=1"), QString::fromUtf8("Ação=2")}
        << inteiro;
    QTest::newRow("largest 64-bit count kept") << QByteArray(R"({"A": 9223372036854775807})")
                                               << QStringList{"A=9223372036854775807"} << inteiro;
    // What counts is the value, not how it is written: 3.0 is the whole number 3, while 1.5
    // further down is skipped.
    QTest::newRow("whole number written with a point kept")
        << QByteArray(R"({"A": 3.0})") << QStringList{"A=3"} << inteiro;

    // From here on a bad value costs its own entry and sets the flag, and the good entries around
    // it are still loaded.
    QTest::newRow("count zero skipped, the rest kept")
        << QByteArray(R"({"A": 1, "B": 0, "C": 2})") << QStringList{"A=1", "C=2"} << danificado;
    // An empty map that had room made and one that never had: UBSan once stopped comparing them.
    QTest::newRow("the only count zero skipped, under a key outside the basic plane")
        << QByteArray(
               "{\"\xf0\x9f\x90\x80"
               "bc dnull\":   0}")
        << QStringList{} << danificado;
    QTest::newRow("negative count skipped")
        << QByteArray(R"({"A": -4})") << QStringList{} << danificado;
    QTest::newRow("fractional count skipped")
        << QByteArray(R"({"A": 1.5, "B": 1})") << QStringList{"B=1"} << danificado;
    // The first number is 2 to the power 63, one more than a signed 64-bit count can hold.
    QTest::newRow("count beyond 64 bits skipped")
        << QByteArray(R"({"A": 9223372036854775808, "B": 1e300})") << QStringList{} << danificado;
    QTest::newRow("count of another type skipped")
        << QByteArray(R"({"A": "3", "B": true, "C": null, "D": [1], "E": {"x": 1}, "F": 1})")
        << QStringList{"F=1"} << danificado;
    // The last value decides for a repeated key, also when it is bad: the 1 given first to "A"
    // does not come back in its place.
    QTest::newRow("duplicate whose last value is bad is skipped")
        << QByteArray(R"({"A": 1, "B": 1, "A": "x"})") << QStringList{"B=1"} << danificado;

    // From here on the text as a whole is not acceptable, so nothing is taken from it, not even
    // entries that could be read before the fault.
    QTest::newRow("not JSON") << QByteArray("Casa: 1") << QStringList{} << danificado;
    // An empty byte array made from a literal is not null, so this row does create a file, of zero
    // bytes; that is damage, whereas a file that does not exist is not.
    QTest::newRow("empty file") << QByteArray("") << QStringList{} << danificado;
    QTest::newRow("cut short") << QByteArray(R"({"A": 1, "B)") << QStringList{} << danificado;
    QTest::newRow("anything after the object")
        << QByteArray(R"({"A": 1} {"B": 2})") << QStringList{} << danificado;
    QTest::newRow("comment is not JSON")
        << QByteArray("{\"A\": 1} // x") << QStringList{} << danificado;
    QTest::newRow("bytes that are not UTF-8 inside a string")
        << QByteArray("{\"Cas\xe1\": 1}") << QStringList{} << danificado;
    QTest::newRow("Latin-1 byte outside a string")
        << QByteArray("\xe1{\"A\": 1}") << QStringList{} << danificado;
    // The escape itself is well formed, but half a surrogate pair is no character, and the whole
    // file is given up rather than that one key.
    QTest::newRow("lone surrogate escape")
        << QByteArray(R"({"\ud800": 1})") << QStringList{} << danificado;
    QTest::newRow("top level is an array")
        << QByteArray(R"([{"A": 1}])") << QStringList{} << danificado;
    QTest::newRow("top level is a number") << QByteArray("7") << QStringList{} << danificado;
    QTest::newRow("top level is a string") << QByteArray("\"A\"") << QStringList{} << danificado;
}

void TestJsonStore::leitura_contagens() {
    QFETCH(QByteArray, conteudo);
    QFETCH(QStringList, esperado);
    QFETCH(bool, danificado);
    if (!conteudo.isNull())
        QVERIFY(escrever_arquivo(caminho(), conteudo));

    bool guardar = !danificado;
    const DicionarioFrequencia carregadas = carregar_contagens(caminho(), guardar);
    QCOMPARE(descrever(carregadas), esperado);
    QCOMPARE(guardar, danificado);
    // Checks the map's own comparison as well, against one that never held anything.
    if (esperado.isEmpty())
        QVERIFY(carregadas == DicionarioFrequencia());
    if (conteudo.isNull())
        return;
    QCOMPARE(ler_arquivo(caminho()), conteudo);  // a load never writes
    // The parser on the bytes alone takes what the load took from the file.
    bool na_memoria = !danificado;
    // Both ways in have to agree on the entries and on the damage flag.
    QVERIFY(contagens_dos_bytes(conteudo, na_memoria) == carregadas);
    QCOMPARE(na_memoria, danificado);
}

void TestJsonStore::leitura_textos_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<bool>("danificado");

    // Here a phrase is taken to the letter: blanks at its ends stay, and an empty phrase is an
    // entry like any other, not damage.
    QTest::newRow("phrases taken as they are, blanks included")
        << QByteArray(R"({"3": "  Oi  ", "1": ""})") << QStringList{"3=  Oi  ", "1="} << false;
    QTest::newRow("key that is not a digit is kept") << QByteArray(R"({"x": "algo", "12": "doze"})")
                                                     << QStringList{"x=algo", "12=doze"} << false;
    QTest::newRow("phrase that is not a string skipped")
        << QByteArray(R"({"1": 5, "2": "dois", "3": ["a"]})") << QStringList{"2=dois"} << true;
}

void TestJsonStore::leitura_textos() {
    QFETCH(QByteArray, conteudo);
    QFETCH(QStringList, esperado);
    QFETCH(bool, danificado);
    QVERIFY(escrever_arquivo(caminho(), conteudo));

    bool guardar = !danificado;
    QCOMPARE(descrever(carregar_textos(caminho(), guardar)), esperado);
    QCOMPARE(guardar, danificado);
}

void TestJsonStore::leitura_config_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<EstadoArquivo>("estado");

    QTest::newRow("no file") << SEM_ARQUIVO << QStringList{} << EstadoArquivo::Ausente;
    QTest::newRow("missing key is absent, extra key kept, file order")
        << QByteArray(R"({"extra": 1, "modo": "focalizar"})")
        << QStringList{"extra=[1]", R"(modo=["focalizar"])"} << EstadoArquivo::Inteiro;
    // This loader judges the file, not the settings in it, so a number where a word belongs still
    // gives Inteiro.
    QTest::newRow("values of the wrong type are seen as they are")
        << QByteArray(R"({"modo": 5, "duracao_slider": "50"})")
        << QStringList{"modo=[5]", R"(duracao_slider=["50"])"} << EstadoArquivo::Inteiro;
    QTest::newRow("nested values keep their kind and content")
        << QByteArray(R"({"modo": [1, {"b": [true, null]}], "duracao_slider": {"c": 2.5}})")
        << QStringList{R"(modo=[[1,{"b":[true,null]}]])", R"(duracao_slider=[{"c":2.5}])"}
        << EstadoArquivo::Inteiro;
    QTest::newRow("not JSON") << QByteArray("modo=clicar") << QStringList{}
                              << EstadoArquivo::Danificado;
}

void TestJsonStore::leitura_config() {
    QFETCH(QByteArray, conteudo);
    QFETCH(QStringList, esperado);
    QFETCH(EstadoArquivo, estado);
    if (!conteudo.isNull())
        QVERIFY(escrever_arquivo(caminho(), conteudo));

    // Has no starting value, so the load must fill it in for an absent file too.
    EstadoArquivo lido;
    QCOMPARE(descrever_json(carregar_objeto_json(caminho(), &lido)), esperado);
    QCOMPARE(lido, estado);
}

void TestJsonStore::original_posto_de_lado_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("posto_de_lado");

    QTest::newRow("whole file is simply replaced") << QByteArray(R"({"A": 1})") << false;
    QTest::newRow("file that is not JSON is kept aside") << QByteArray("{oops") << true;
    QTest::newRow("file that is not UTF-8 is kept aside") << QByteArray("{\"\xff\": 1}") << true;
    QTest::newRow("file whose top level is not an object is kept aside")
        << QByteArray("[1, 2]") << true;
    // The file can be parsed, but the map lacks "B", and a save from that map would lose what the
    // user had there; hence the copy.
    QTest::newRow("file with a skipped entry is kept aside")
        << QByteArray(R"({"A": 1, "B": "muitas"})") << true;
}

void TestJsonStore::original_posto_de_lado() {
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, posto_de_lado);
    QVERIFY(escrever_arquivo(caminho(), conteudo));

    // The flag travels through the whole test: the load sets it, the first save acts on it and
    // clears it, and the later save finds it cleared and makes no second copy.
    bool guardar = !posto_de_lado;
    DicionarioFrequencia mapa = carregar_contagens(caminho(), guardar);
    QCOMPARE(guardar, posto_de_lado);
    QVERIFY(guardados().isEmpty());  // nothing is set aside before a save needs it

    contar(mapa, QStringLiteral("Nova"));
    QVERIFY(salvar_contagens(caminho(), mapa, guardar));
    QVERIFY(!guardar);
    QCOMPARE(carregar_contagens(caminho(), guardar), mapa);

    const QStringList copias = guardados();
    // Exactly one copy for a damaged file and none for a whole one; the copy must hold the
    // original bytes, including what the load had skipped.
    QCOMPARE(copias.size(), posto_de_lado ? 1 : 0);
    if (posto_de_lado)
        QCOMPARE(ler_arquivo(dir_.filePath(copias.first())), conteudo);

    // Only the damaged original is kept; later saves just replace the file.
    contar(mapa, QStringLiteral("Outra"));
    QVERIFY(salvar_contagens(caminho(), mapa, guardar));
    QCOMPARE(guardados(), copias);
}

void TestJsonStore::config_posta_de_lado_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("posto_de_lado");

    // The save is about to write both settings anew, so values of the wrong type in them are
    // nothing worth keeping.
    QTest::newRow("values of the wrong type are only settings, replaced")
        << QByteArray(R"({"modo": 3})") << false;
    QTest::newRow("configuration that is not JSON is kept aside") << QByteArray("modo") << true;
    QTest::newRow("configuration that is not an object is kept aside") << QByteArray("[]") << true;
}

void TestJsonStore::config_posta_de_lado() {
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, posto_de_lado);
    QVERIFY(escrever_arquivo(caminho(), conteudo));

    // No load comes before this save and no flag goes in, so the function has to judge the file on
    // disk by itself.
    QVERIFY(salvar_config_json(caminho(), QStringLiteral("clicar"), 7));
    QCOMPARE(ler_arquivo(caminho()),
             QByteArray("{\n  \"modo\": \"clicar\",\n  \"duracao_slider\": 7\n}"));
    const QStringList copias = guardados();
    QCOMPARE(copias.size(), posto_de_lado ? 1 : 0);
    if (posto_de_lado)
        QCOMPARE(ler_arquivo(dir_.filePath(copias.first())), conteudo);
}

void TestJsonStore::nao_arquivo_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("salva");

    // A folder cannot be replaced by a file, so the save fails and the folder stays.
    QTest::newRow("folder at the path") << QStringLiteral("pasta") << false;
    // Opening a fifo would block the keyboard; it is moved aside unopened.
    QTest::newRow("fifo at the path") << QStringLiteral("fifo") << true;
    QTest::newRow("file that cannot be read") << QStringLiteral("ilegivel") << true;
    // Far larger than the keyboard ever writes: refused unread, and moved aside rather than
    // copied, which would take as long as reading it.
    QTest::newRow("file of more than 64 MiB") << QStringLiteral("enorme") << true;
}

void TestJsonStore::nao_arquivo() {
    QFETCH(QString, tipo);
    QFETCH(bool, salva);
    // The POSIX calls below take the path as bytes in the file system's encoding, not as a
    // QString.
    const QByteArray path = QFile::encodeName(caminho());
    if (tipo == QLatin1String("pasta")) {
        QVERIFY(QDir().mkdir(caminho()));
        // A file inside makes the folder one with content, and the end of the test checks that
        // this content is still there.
        QVERIFY(escrever_arquivo(caminho() + QStringLiteral("/dentro"), "x"));
    } else if (tipo == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else if (tipo == QLatin1String("enorme")) {
        QVERIFY(escrever_arquivo(caminho(), R"({"Casa": 1})"));
        // The file begins as good JSON and is stretched to 67108865 bytes, one more than 64 MiB,
        // so it is its size that has it refused.
        QVERIFY(QFile::resize(caminho(), 64 * 1024 * 1024 + 1));
    } else {
        if (::geteuid() == 0)
            QSKIP("file permissions do not stop root from reading");
        QVERIFY(escrever_arquivo(caminho(), R"({"Casa": 1})"));
        QCOMPARE(::chmod(path.constData(), 0), 0);
    }

    bool guardar = false;
    DicionarioFrequencia mapa = carregar_contagens(caminho(), guardar);
    // Whatever stands at the path, the load gives an empty map with the flag set, so that the save
    // knows there is something to set aside.
    QVERIFY(mapa.empty());
    QVERIFY(guardar);

    contar(mapa, QStringLiteral("Nova"));
    QCOMPARE(salvar_contagens(caminho(), mapa, guardar), salva);
    if (salva) {
        // One thing set aside and a readable new file in its place.
        QCOMPARE(guardados().size(), 1);
        QCOMPARE(carregar_contagens(caminho(), guardar), mapa);
        // The whole length shows that the original itself was kept, not a shortened copy.
        if (tipo == QLatin1String("enorme"))
            QCOMPARE(QFileInfo(dir_.filePath(guardados().first())).size(), 64 * 1024 * 1024 + 1);
    } else {
        QVERIFY(QFileInfo(caminho()).isDir());
        QVERIFY(guardados().isEmpty());
        QCOMPARE(ler_arquivo(caminho() + QStringLiteral("/dentro")), QByteArray("x"));
    }
}

void TestJsonStore::falha_ao_salvar() {
    // The system creates no folder, so a path inside a missing one cannot be written.
    const QString path = dir_.filePath(QStringLiteral("falta/store.json"));
    DicionarioFrequencia mapa;
    contar(mapa, QStringLiteral("Casa"));
    bool guardar = false;
    QVERIFY(!salvar_contagens(path, mapa, guardar));
    QVERIFY(!salvar_config_json(path, QStringLiteral("clicar"), 50));
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("falta"))));
}

void TestJsonStore::permissoes_data() {
    QTest::addColumn<int>("modo_anterior");
    QTest::addColumn<int>("esperado");

    // The value -1 means that no file is there before the save.
    QTest::newRow("new file readable by its owner only") << -1 << 0600;
    QTest::newRow("existing file keeps its mode") << 0644 << 0644;
}

void TestJsonStore::permissoes() {
    QFETCH(int, modo_anterior);
    QFETCH(int, esperado);
    const QByteArray path = QFile::encodeName(caminho());
    if (modo_anterior >= 0) {
        QVERIFY(escrever_arquivo(caminho(), "{}"));
        QCOMPARE(::chmod(path.constData(), mode_t(modo_anterior)), 0);
    }
    DicionarioFrequencia mapa;
    contar(mapa, QStringLiteral("Casa"));
    bool guardar = false;
    QVERIFY(salvar_contagens(caminho(), mapa, guardar));

    struct stat info {};
    QCOMPARE(::stat(path.constData(), &info), 0);
    // The mask keeps the permission bits and drops those that tell the kind of file.
    QCOMPARE(int(info.st_mode & 07777), esperado);
}

void TestJsonStore::morte_no_meio_do_salvamento() {
    // The child fills a large word file and saves it again and again. Whenever we look, and
    // after it is killed in the middle of a save, the file holds one whole earlier save.
    QProcess filho;
    // STORE_SAVE_LOOP is the path of the helper program. With the file as its one argument it goes
    // on saving until it is killed, and prints a line for each save.
    filho.start(QStringLiteral(STORE_SAVE_LOOP), {caminho()});
    QVERIFY(filho.waitForStarted());
    // Waits without a time limit for the first output; before it the file may not exist yet or may
    // hold no added word.
    QVERIFY(filho.waitForReadyRead(-1));
    for (int vez = 0; vez < 100; ++vez) {
        bool danificado = true;
        QVERIFY(carregar_contagens(caminho(), danificado).size() > STORE_SAVE_LOOP_BASE);
        QVERIFY(!danificado);
    }
    // Had the child ended early, the hundred loads would have proved nothing about reading during
    // a save.
    QCOMPARE(filho.state(), QProcess::Running);
    filho.kill();
    QVERIFY(filho.waitForFinished(-1));
    const int salvos = filho.readAllStandardOutput().count('\n');

    bool danificado = true;
    const DicionarioFrequencia mapa = carregar_contagens(caminho(), danificado);
    QVERIFY(!danificado);
    const auto &entradas = mapa.entradas();
    // At least, not exactly: the kill may fall after a save and before its line is printed, which
    // leaves one word more than lines counted.
    QVERIFY(entradas.size() >= STORE_SAVE_LOOP_BASE + salvos);
    for (qsizetype i = 0; i < entradas.size(); ++i) {
        const bool base = i < STORE_SAVE_LOOP_BASE;
        // Entries keep the order they were added in: number i of the first block is "Base" i with
        // count i + 1, and the words added later count from zero again, each with count 1.
        const auto esperada =
            base ? std::pair(QStringLiteral("Base%1").arg(i), qint64(i + 1))
                 : std::pair(QStringLiteral("Palavra%1").arg(i - STORE_SAVE_LOOP_BASE), qint64(1));
        QCOMPARE(entradas[i], esperada);
    }
}

void TestJsonStore::lojas_ao_mesmo_tempo() {
    // Keyboards on one home (one per display) learn words at the same moment. Without the lock,
    // each would read the file before the others wrote it, and the last to write would replace
    // their words; a keyboard that saves nothing more never puts its word back.
    constexpr int FILHOS = 4;
    constexpr int PALAVRAS = 3;
    // A large file, so that the read and the write of each save take long enough to overlap.
    DicionarioFrequencia base;
    for (int i = 0; i < STORE_SAVE_LOOP_BASE; ++i)
        base.insert(QStringLiteral("Base%1").arg(i), i + 1);
    bool guardar = false;
    QVERIFY(salvar_contagens(caminho(), base, guardar));
    std::vector<std::unique_ptr<QProcess>> filhos;
    for (int k = 0; k < FILHOS; ++k) {
        filhos.push_back(std::make_unique<QProcess>());
        // The extra arguments give each child its own words and tell it how many to save: child 2
        // learns "Filho2x0", "Filho2x1" and "Filho2x2".
        filhos.back()->start(
            QStringLiteral(STORE_SAVE_LOOP),
            {caminho(), QStringLiteral("Filho%1x").arg(k), QString::number(PALAVRAS)});
        QVERIFY(filhos.back()->waitForStarted());
    }
    // The children wait for this line. Sending it once all have started makes their saves overlap
    // instead of running one after another.
    for (const auto &filho : filhos) {
        filho->write("\n");
        QVERIFY(filho->waitForBytesWritten());
    }
    for (const auto &filho : filhos) {
        QVERIFY(filho->waitForFinished(120000));
        QCOMPARE(filho->exitStatus(), QProcess::NormalExit);
        QCOMPARE(filho->exitCode(), 0);
    }

    bool danificado = true;
    const DicionarioFrequencia mapa = carregar_contagens(caminho(), danificado);
    QVERIFY(!danificado);
    QStringList faltam;
    for (int k = 0; k < FILHOS; ++k) {
        for (int i = 0; i < PALAVRAS; ++i) {
            const QString palavra = QStringLiteral("Filho%1x%2").arg(k).arg(i);
            // A word counts as lost if it is absent or if its count is not exactly 1. The missing
            // ones are collected, so that a failure names them all.
            if (const qint64 *n = mapa.find(palavra); !n || *n != 1)
                faltam << palavra;
        }
    }
    QVERIFY2(faltam.isEmpty(), qPrintable(faltam.join(QLatin1Char(' '))));
    // Four children with three words each add 12 entries, and nothing else may have come in.
    QCOMPARE(mapa.size(), STORE_SAVE_LOOP_BASE + FILHOS * PALAVRAS);
    // The lock goes with the save that held it.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("store.json")});
}

// Runs on a core application without a display, which the file functions and QProcess do not need.
QTEST_GUILESS_MAIN(TestJsonStore)
#include "test_json_store.moc"
