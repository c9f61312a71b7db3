#include "engine/diario.h"
#include "engine/json_store.h"
#include "engine/word_suggestion.h"
#include "test_arquivos.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>

// The journal of the learned word and phrase files: what a record holds and how a damaged one
// reads, what a start replays over the file, two keyboards appending to one journal, and the
// rewrite that its growth brings about.
class TestDiario : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir_.isValid()); }
    void cleanup() {
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    void registros_data();
    void registros();
    void carga_com_diario_data();
    void carga_com_diario();
    void dois_teclados_no_diario();
    void limite_do_diario_data();
    void limite_do_diario();

private:
    QTemporaryDir dir_;
    QString caminho() const { return dir_.filePath(QStringLiteral("palavras.json")); }
    QString diario() const { return caminho_do_diario(caminho()); }
};

namespace {

QByteArray r(const char *chave, qint64 contagem) {
    return registro_do_diario(QString::fromUtf8(chave), contagem);
}
// A record with one byte of its text changed after its sum was taken.
QByteArray estragado(const char *chave, qint64 contagem) {
    QByteArray bytes = r(chave, contagem);
    bytes[2] = char(bytes[2] ^ 0x20);
    return bytes;
}

// Waits for the store's saves to be over, with the event loop running.
bool anotado(const WordSuggestionEngine &loja) {
    return QTest::qWaitFor([&] { return loja.tudo_anotado(); }, 20000);
}

}  // namespace

using Estado = LeituraDoDiario::Estado;
Q_DECLARE_METATYPE(Estado)

void TestDiario::registros_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Estado>("estado");
    QTest::addColumn<QStringList>("entradas");
    QTest::addColumn<qsizetype>("validos");

    const QByteArray inteiros = r("Casa", 1) + r("Bola", 1) + r("Casa", 3) + r("Casa", 2);
    QTest::newRow("whole records: each text at its largest count, in the order first recorded")
        << inteiros << Estado::Inteiro << QStringList{"Casa=3", "Bola=1"} << inteiros.size();
    QTest::newRow("an empty journal")
        << QByteArray() << Estado::Inteiro << QStringList{} << qsizetype(0);
    QTest::newRow("escapes and accents read back")
        << r("A\u00e7\u00e3o \"x\" \\", 2) << Estado::Inteiro
        << QStringList{"A\u00e7\u00e3o \"x\" \\=2"} << r("A\u00e7\u00e3o \"x\" \\", 2).size();
    QTest::newRow("the last record cut short: the whole ones before it")
        << r("Casa", 1) + r("Bola", 2).chopped(5) << Estado::CaudaRasgada << QStringList{"Casa=1"}
        << r("Casa", 1).size();
    QTest::newRow("the last record's sum does not match: cut off too")
        << r("Casa", 1) + estragado("Bola", 2) << Estado::CaudaRasgada << QStringList{"Casa=1"}
        << r("Casa", 1).size();
    QTest::newRow("zeros after the last record, as a power cut leaves them")
        << r("Casa", 1) + QByteArray(40, '\0') << Estado::CaudaRasgada << QStringList{"Casa=1"}
        << r("Casa", 1).size();
    const QByteArray meio = r("Casa", 1) + estragado("Bola", 2) + r("Dado", 1);
    QTest::newRow("a bad record between whole ones is damage, not a torn write")
        << meio << Estado::Danificado << QStringList{"Casa=1", "Dado=1"} << meio.size();
    const QByteArray zero = r("Casa", 0) + r("Bola", 1);
    QTest::newRow("a count below 1 is a bad record, whatever its sum")
        << zero << Estado::Danificado << QStringList{"Bola=1"} << zero.size();
}

void TestDiario::registros() {
    QFETCH(QByteArray, bytes);
    QFETCH(Estado, estado);
    QFETCH(QStringList, entradas);
    QFETCH(qsizetype, validos);
    const LeituraDoDiario leitura = ler_registros(bytes);
    QCOMPARE(leitura.estado, estado);
    QCOMPARE(descrever(leitura.entradas), entradas);
    QCOMPARE(leitura.validos, validos);
}

void TestDiario::carga_com_diario_data() {
    QTest::addColumn<QByteArray>("arquivo");  // null: no file
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("palavras");
    // What the journal holds once the store is up.
    QTest::addColumn<QByteArray>("depois");
    QTest::addColumn<QByteArray>("posto_de_lado");  // null: nothing set aside

    QTest::newRow("replayed over its file: counts raised in place, new words at the end")
        << QByteArray(R"({"Casa": 2, "Bola": 1})") << r("Casa", 3) + r("Novo", 1)
        << QStringList{"Casa=3", "Bola=1", "Novo=1"} << r("Casa", 3) + r("Novo", 1) << QByteArray();
    // The file was renamed into place, and the kill came before the journal went.
    const QByteArray velho = r("Casa", 2) + r("Casa", 3) + r("Novo", 1);
    QTest::newRow(
        "a crash between the file's rewrite and the journal's removal counts nothing twice")
        << QByteArray(R"({"Casa": 3, "Novo": 1})") << velho << QStringList{"Casa=3", "Novo=1"}
        << velho << QByteArray();
    QTest::newRow("a journal with no file yet")
        << QByteArray() << r("Casa", 1) << QStringList{"Casa=1"} << r("Casa", 1) << QByteArray();
    QTest::newRow("a torn last record is dropped, and cut from the journal")
        << QByteArray(R"({"Bola": 1})") << r("Casa", 1) + r("Dado", 1).left(6)
        << QStringList{"Bola=1", "Casa=1"} << r("Casa", 1) << QByteArray();
    const QByteArray meio = r("Casa", 1) + estragado("Bola", 2) + r("Dado", 1);
    QTest::newRow("a damaged record in the middle: the journal set aside, its whole records kept")
        << QByteArray(R"({"Bola": 1})") << meio << QStringList{"Bola=1", "Casa=1", "Dado=1"}
        << r("Casa", 1) + r("Dado", 1) << meio;
}

void TestDiario::carga_com_diario() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, palavras);
    QFETCH(QByteArray, depois);
    QFETCH(QByteArray, posto_de_lado);
    if (!arquivo.isNull())
        QVERIFY(escrever_arquivo(caminho(), arquivo));
    QVERIFY(escrever_arquivo(diario(), bytes));
    const auto conferir_de_lado = [&] {
        const QStringList copias = postos_de_lado(diario());
        QCOMPARE(copias.size(), posto_de_lado.isNull() ? 0 : 1);
        if (!posto_de_lado.isNull())
            QCOMPARE(ler_arquivo(dir_.filePath(copias.first())), posto_de_lado);
    };
    {
        WordSuggestionEngine engine(caminho(), QString(), false);
        QCOMPARE(descrever(engine.palavras), palavras);
        QCOMPARE(ler_arquivo(diario()), depois);
        conferir_de_lado();
        // The end folds the journal into the file, though nothing new was learned.
        engine.concluir_salvamentos();
        QVERIFY(engine.salvo());
    }
    bool danificado = true;
    QCOMPARE(descrever(carregar_contagens(caminho(), danificado)), palavras);
    QVERIFY(!danificado);
    QVERIFY(!QFileInfo::exists(diario()));
    conferir_de_lado();
    QVERIFY(postos_de_lado(caminho()).isEmpty());
}

// Two keyboards on one home append to one journal: each takes in the other's records at its
// next append, and the rewrite of either holds them all.
void TestDiario::dois_teclados_no_diario() {
    constexpr std::chrono::hours NUNCA_OCIOSO(1);
    WordSuggestionEngine a(caminho(), QString(), false);
    WordSuggestionEngine b(caminho(), QString(), false);
    a.mudar_silencio(NUNCA_OCIOSO);
    b.mudar_silencio(NUNCA_OCIOSO);
    a.registrar_palavra(QStringLiteral("casa"));
    QVERIFY(anotado(a));
    b.registrar_palavra(QStringLiteral("bola"));
    QVERIFY(anotado(b));
    a.registrar_palavra(QStringLiteral("casa"));
    QVERIFY(anotado(a));

    QVERIFY(!QFileInfo::exists(caminho()));
    const LeituraDoDiario leitura = ler_registros(ler_arquivo(diario()));
    QCOMPARE(leitura.registros, 3);
    QCOMPARE(descrever(leitura.entradas), (QStringList{"Casa=2", "Bola=1"}));
    QCOMPARE(descrever(a.palavras), (QStringList{"Casa=2", "Bola=1"}));
    // B has not appended since A's second record.
    QCOMPARE(descrever(b.palavras), (QStringList{"Bola=1", "Casa=1"}));

    b.concluir_salvamentos();
    bool danificado = true;
    QCOMPARE(descrever(carregar_contagens(caminho(), danificado)),
             (QStringList{"Bola=1", "Casa=2"}));
    QVERIFY(!QFileInfo::exists(diario()));
    QCOMPARE(descrever(b.palavras), (QStringList{"Bola=1", "Casa=2"}));

    a.registrar_palavra(QStringLiteral("dado"));
    QVERIFY(anotado(a));
    a.concluir_salvamentos();
    QCOMPARE(descrever(carregar_contagens(caminho(), danificado)),
             (QStringList{"Casa=2", "Bola=1", "Dado=1"}));
    QVERIFY(!QFileInfo::exists(diario()));
    QVERIFY(postos_de_lado(caminho()).isEmpty() && postos_de_lado(diario()).isEmpty());
}

void TestDiario::limite_do_diario_data() {
    QTest::addColumn<int>("novas");
    QTest::addColumn<bool>("reescrito");
    QTest::newRow("a few words wait in the journal") << 3 << false;
    QTest::newRow("past half the file's size, the file is rewritten while typing") << 80 << true;
}

void TestDiario::limite_do_diario() {
    QFETCH(int, novas);
    QFETCH(bool, reescrito);
    QByteArray arquivo = "{\n";
    for (int i = 0; i < 100; ++i)
        arquivo += "  \"Antiga" + QByteArray::number(i) + "\": 1,\n";
    arquivo.chop(2);
    arquivo += "\n}";
    QVERIFY(escrever_arquivo(caminho(), arquivo));
    WordSuggestionEngine engine(caminho(), QString(), false);
    engine.mudar_silencio(std::chrono::hours(1));
    for (int i = 0; i < novas; ++i)
        engine.registrar_palavra(QStringLiteral("nova%1").arg(i));
    QVERIFY(anotado(engine));
    QCOMPARE(QFileInfo::exists(diario()), !reescrito);
    bool danificado = true;
    const DicionarioFrequencia lidas = carregar_contagens(caminho(), danificado);
    QCOMPARE(lidas.size(), reescrito ? 100 + novas : 100);
    if (!reescrito) {
        QCOMPARE(ler_arquivo(caminho()), arquivo);
        QCOMPARE(ler_registros(ler_arquivo(diario())).registros, novas);
    }
}

QTEST_GUILESS_MAIN(TestDiario)
#include "test_diario.moc"
