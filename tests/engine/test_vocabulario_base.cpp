/*
 * Checks which words are offered, and in what order, when a read-only vocabulary file and its file
 * of word pairs lie under what the user has typed. The tests write small tab-separated files into
 * one temporary directory, read them directly or through the suggestion engine, and compare exact
 * lists, so a change of ranking shows up as a changed order. What the user typed comes in two
 * ways: words registered in the engine, and phrases counted into a dictionary that the engine or
 * the pair counter follows. The words file is shared through the disk, so pending saves are
 * finished before it is read back there or by a second engine.
 */
#include "engine/pares_base.h"
#include "engine/pares_palavras.h"
#include "engine/vocabulario_base.h"
#include "engine/word_suggestion.h"
#include "test_arquivos.h"

#include <QSet>
#include <QTemporaryDir>

#include <QtTest>

#include <cstdio>
#include <optional>

// The base vocabulary under the user's words, and the words that followed the previous one.
class TestVocabularioBase : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row; if the directory could not
    // be made, the row fails here instead of on a missing file later.
    void init() { QVERIFY(dir_.isValid()); }
    // Runs after each row, when the row's own engine is already destroyed. Without it, words
    // learned in one row would be read by the next and shift its ranking. Removing a file the row
    // never wrote just returns false, which is ignored.
    void cleanup() {
        QFile::remove(palavras());
        QFile::remove(vocabulario());
        QFile::remove(pares());
    }

    // Qt Test runs the slot ending in _data first and then repeats the slot without that ending
    // once for each row of the table, so the two names must stay matched.
    void ler_data();
    void ler();
    void arquivo_substituido_depois_de_lido();
    void sugestoes_data();
    void sugestoes();
    void desligado_da_o_mesmo_que_sem_vocabulario();
    void poucos_usos_passam_a_frente();
    void proxima_palavra_data();
    void proxima_palavra();
    void continuacoes_data();
    void continuacoes();
    void pares_seguem_as_frases();
    void nomes_guardam_a_maiuscula_data();
    void nomes_guardam_a_maiuscula();
    void palavra_anterior_data();
    void palavra_anterior();
    void ler_pares_data();
    void ler_pares();
    void pares_base_data();
    void pares_base();

private:
    // One directory serves the whole run and is deleted with the test object; only its files
    // change from row to row.
    QTemporaryDir dir_;
    QString palavras() const { return dir_.filePath(QStringLiteral("palavras.json")); }
    QString vocabulario() const { return dir_.filePath(QStringLiteral("vocabulario.tsv")); }
    // The path comes from the class that reads the pairs, because the engine is given the
    // vocabulary's path alone and must find the pairs beside it.
    QString pares() const { return ParesBase::caminho_ao_lado(vocabulario()); }
};

namespace {
// Words of a small vocabulary, some never seen in the texts (count 0), in the file's order.
const QByteArray VOCABULARIO = QByteArray(
    "cada\t40\n"
    "caminho\t0\n"
    "campo\t90\n"
    "casa\t300\n"
    "caso\t120\n"
    "com\t900\n"
    "de\t5000\n"
    "n\xc3\xa3o\t700\n"
    "que\t2000\n");

// What followed two of its words in the texts, best first; campo and caminho are rare words.
const QByteArray PARES = QByteArray(
    "casa\tcampo\t50\tde\t20\tcaminho\t5\n"
    "n\xc3\xa3o\tque\t7\n");
}  // namespace

// One bad line refuses the whole file: rows whose first line is good still expect no words at all.
// The error column tells a refused file from one that is merely missing or empty.
void TestVocabularioBase::ler_data() {
    QTest::addColumn<QByteArray>("arquivo");  // null: no file
    QTest::addColumn<QStringList>("melhores");
    QTest::addColumn<bool>("erro");

    // The five highest counts are de 5000, que 2000, com 900, não 700 and casa 300; caso with 120
    // is the first left out. The words are stored in lower case and come back with a capital.
    QTest::newRow("well formed, best first")
        << VOCABULARIO << QStringList{"De", "Que", "Com", "Não", "Casa"} << false;
    QTest::newRow("no file: nothing, and no complaint") << QByteArray() << QStringList{} << false;
    // An empty literal is not a null QByteArray, so this row does write a file, of zero bytes,
    // unlike the row above.
    QTest::newRow("empty file: nothing") << QByteArray("") << QStringList{} << false;
    QTest::newRow("out of order: nothing, since the search would miss words")
        << QByteArray("de\t5\ncasa\t3\n") << QStringList{} << true;
    // Equal neighbours are refused like descending ones, so the order the reader asks for is
    // strictly ascending.
    QTest::newRow("a word twice") << QByteArray("casa\t5\ncasa\t3\n") << QStringList{} << true;
    // Without the line end nothing tells whether 3 is the whole count or the first digit of a
    // longer one.
    QTest::newRow("last line without its line end")
        << QByteArray("casa\t5\nde\t3") << QStringList{} << true;
    QTest::newRow("a count that is no number")
        << QByteArray("casa\tmuito\n") << QStringList{} << true;
    QTest::newRow("a negative count") << QByteArray("casa\t-1\n") << QStringList{} << true;
    // Twenty nines are beyond the largest unsigned 64-bit number too, which is
    // 18446744073709551615.
    QTest::newRow("a count past 64 bits")
        << QByteArray("casa\t99999999999999999999\n") << QStringList{} << true;
    QTest::newRow("an escape inside a word")
        << QByteArray("ca\x1bsa\t5\n") << QStringList{} << true;
    // The bytes C2 85 are valid UTF-8 for U+0085, so a check of the encoding alone would let this
    // word through.
    QTest::newRow("a C1 control inside a word")
        << QByteArray("ca\xc2\x85sa\t5\n") << QStringList{} << true;
    QTest::newRow("a blank inside a word") << QByteArray("ca sa\t5\n") << QStringList{} << true;
    // E7 opens a three-byte sequence in UTF-8, but the plain letter 61 follows. That letter is
    // written as an escape because a literal a would be taken as one more hex digit of E7.
    QTest::newRow("not UTF-8") << QByteArray("ca\xe7\x61\t5\n") << QStringList{} << true;
}

// Reads one file by itself, without an engine, and checks three things: the best words, whether a
// reason was given, and that the file's bytes are untouched.
void TestVocabularioBase::ler() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, melhores);
    QFETCH(bool, erro);
    // A null array leaves the file unwritten, which is how the row without a file is made.
    if (!arquivo.isNull())
        QVERIFY(escrever_arquivo(vocabulario(), arquivo));
    QString motivo;
    const VocabularioBase v = VocabularioBase::ler(vocabulario(), &motivo);
    QCOMPARE(v.melhores(u"", 5), melhores);
    // The reason must be filled exactly when the content is refused: a missing, empty or
    // well-formed file leaves it empty.
    QCOMPARE(!motivo.isEmpty(), erro);
    // Read only: the file is as it was.
    QCOMPARE(ler_arquivo(vocabulario()), arquivo.isNull() ? QByteArray() : arquivo);
}

// An upgrade puts new files in place of the old by renaming: what was read goes on answering as
// it did, from the old files' pages, also in a copy that outlives the one read.
void TestVocabularioBase::arquivo_substituido_depois_de_lido() {
    QVERIFY(escrever_arquivo(vocabulario(), VOCABULARIO));
    QVERIFY(escrever_arquivo(pares(), PARES));
    // Held in optionals so that the objects that did the reading can be destroyed halfway through,
    // leaving only their copies to answer.
    std::optional<VocabularioBase> lido = VocabularioBase::ler(vocabulario());
    std::optional<ParesBase> pares_lidos = ParesBase::ler(pares());
    const QStringList antes = lido->melhores(u"ca", 5);
    const auto seguintes_antes = pares_lidos->seguintes(u"casa");
    // The order is by count: 300, 120, 90, 40 and 0. A word with count 0 is still offered, after
    // the others.
    QCOMPARE(antes, (QStringList{"Casa", "Caso", "Campo", "Cada", "Caminho"}));
    QCOMPARE(seguintes_antes.size(), 3);

    // The new content is written under another name first. Writing into the old file would change
    // the very bytes that the objects already read may still be using.
    const QString novo = dir_.filePath(QStringLiteral("novo.tsv"));
    QVERIFY(escrever_arquivo(novo, QByteArray("zebra\t9\n")));
    // On POSIX, std::rename replaces a target that exists, whereas QFile::rename refuses to. The
    // name is then free again for the second file.
    QVERIFY(std::rename(qPrintable(novo), qPrintable(vocabulario())) == 0);
    QVERIFY(escrever_arquivo(novo, QByteArray("zebra\tlistrada\t9\n")));
    QVERIFY(std::rename(qPrintable(novo), qPrintable(pares())) == 0);

    // The copies are made after the replacement and the originals dropped before the next
    // question, so a copy that reopened the path or borrowed from its original would fail here.
    const VocabularioBase copia = *lido;
    const ParesBase copia_pares = *pares_lidos;
    lido.reset();
    pares_lidos.reset();
    QCOMPARE(copia.melhores(u"ca", 5), antes);
    // Zebra stands only in the new file; finding it here would mean that the copy reads the path
    // again.
    QCOMPARE(copia.melhores(u"ze", 5), QStringList{});
    QCOMPARE(copia_pares.seguintes(u"casa"), seguintes_antes);
    // Read again, the new files answer.
    QCOMPARE(VocabularioBase::ler(vocabulario()).melhores(u"ze", 5), QStringList{"Zebra"});
}

void TestVocabularioBase::sugestoes_data() {
    QTest::addColumn<QStringList>("aprendidas");
    QTest::addColumn<QString>("prefixo");
    QTest::addColumn<int>("limite");
    QTest::addColumn<QStringList>("esperado");

    QTest::newRow("nothing learned: the base alone, best first")
        << QStringList{} << "ca" << 5 << QStringList{"Casa", "Caso", "Campo", "Cada", "Caminho"};
    // Cama was learned twice and Cavalo once, so they lead in that order. Casa, Caso and Campo
    // take the three slots left of five, and Cada no longer fits.
    QTest::newRow("the user's words first, the base fills the free slots")
        << QStringList{"cavalo", "cama", "cama"} << "ca" << 5
        << QStringList{"Cama", "Cavalo", "Casa", "Caso", "Campo"};
    // Caminho has count 0 in the base and would come last there; learned once, it stands second,
    // and the base does not offer it again further down.
    QTest::newRow("a word both know is offered once, where the user's rank puts it")
        << QStringList{"cavalo", "cavalo", "caminho"} << "ca" << 4
        << QStringList{"Cavalo", "Caminho", "Casa", "Caso"};
    // CASA and casa fold into one entry, shown as Casa, so the list has two words and not three.
    QTest::newRow("the same word in another case is the same word")
        << QStringList{"CASA"} << "cas" << 5 << QStringList{"Casa", "Caso"};
    QTest::newRow("a full bar of the user's words leaves no slot")
        << QStringList{"cavalo", "cama"} << "ca" << 2 << QStringList{"Cavalo", "Cama"};
    QTest::newRow("the prefix in capitals and with an accent")
        << QStringList{} << QString::fromUtf8("NÃ") << 5 << QStringList{QString::fromUtf8("Não")};
    QTest::newRow("no word begins so") << QStringList{"cama"} << "xi" << 5 << QStringList{};
    // Without a prefix the user's words do not simply go first: Bola, learned once, comes after De
    // and Que but takes the third slot from Com, which has 900.
    QTest::newRow("nothing typed: the most used, a word learned once among them")
        << QStringList{"bola"} << QString() << 3 << QStringList{"De", "Que", "Bola"};
}

// Each entry of the learned list is one use, so a word listed twice counts twice.
void TestVocabularioBase::sugestoes() {
    QFETCH(QStringList, aprendidas);
    QFETCH(QString, prefixo);
    QFETCH(int, limite);
    QFETCH(QStringList, esperado);
    QVERIFY(escrever_arquivo(vocabulario(), VOCABULARIO));
    WordSuggestionEngine engine(palavras(), vocabulario(), true);
    for (const QString &p : aprendidas)
        engine.registrar_palavra(p);
    QCOMPARE(engine.obter_sugestoes(prefixo, limite), esperado);
    // Never counted into the user's file.
    engine.concluir_salvamentos();
    // No row learns caso or de, so either one in the user's file would have come from the base.
    // The quotes make De match as a whole JSON string, not as the start of a longer word.
    const QByteArray arquivo = ler_arquivo(palavras());
    QVERIFY2(!arquivo.contains("Caso") && !arquivo.contains("\"De\""), arquivo.constData());
}

// Compares an engine whose base is switched off with one that never had a base, both over the same
// learned words, then switches the base on again.
void TestVocabularioBase::desligado_da_o_mesmo_que_sem_vocabulario() {
    QVERIFY(escrever_arquivo(vocabulario(), VOCABULARIO));
    WordSuggestionEngine com(palavras(), vocabulario(), true);
    const QStringList aprendidas{"cavalo", "cama", "casa", "cama", "dado"};
    for (const QString &p : aprendidas)
        com.registrar_palavra(p);
    // Switched off only after the words were learned, so the comparison also shows that learning
    // with the base on leaves the same counts as learning without it.
    com.usar_vocabulario_base(false);
    // The second engine reads the same words file when it is made, so the first one's saves must
    // be on disk by then.
    com.concluir_salvamentos();
    const WordSuggestionEngine sem(palavras(), QString(), false);
    // The prefixes run from none through one, two and three letters to one that no learned word
    // begins with, and the limits lie below and above the four distinct words learned.
    for (const char *p : {"", "c", "ca", "cas", "d", "x"}) {
        const QString prefixo = QString::fromUtf8(p);
        for (int limite : {1, 5, 8})
            QCOMPARE(com.obter_sugestoes(prefixo, limite), sem.obter_sugestoes(prefixo, limite));
    }
    QVERIFY(!com.usa_vocabulario_base());
    com.usar_vocabulario_base(true);
    // By use alone Cama, with two, would lead Casa, with one. Casa comes first because its 300 in
    // the base counts again.
    QCOMPARE(com.obter_sugestoes(QStringLiteral("ca"), 3), (QStringList{"Casa", "Cama", "Cavalo"}));
}

// A word the user typed is on the bar from its first use on, before the base's words of the same
// prefix but the most common; those keep their place until the user has typed far more.
void TestVocabularioBase::poucos_usos_passam_a_frente() {
    QVERIFY(escrever_arquivo(vocabulario(), VOCABULARIO));
    WordSuggestionEngine engine(palavras(), vocabulario(), true);
    // The starting point with nothing learned: com 900, casa 300, caso 120.
    QCOMPARE(engine.obter_sugestoes(QStringLiteral("c"), 3), (QStringList{"Com", "Casa", "Caso"}));
    // While cadeira is the only word learned, it makes up the whole of the user's typing after one
    // use as after three, and the order stays the same.
    for (int usos = 1; usos <= 3; ++usos) {
        engine.registrar_palavra(QStringLiteral("cadeira"));
        QCOMPARE(engine.obter_sugestoes(QStringLiteral("c"), 3),
                 (QStringList{"Cadeira", "Com", "Casa"}));
    }
    // Now cadeira is three of the user's four uses, and Com passes it. Caso, with a single use on
    // top of its 120, passes Casa with 300.
    engine.registrar_palavra(QStringLiteral("caso"));
    QCOMPARE(engine.obter_sugestoes(QStringLiteral("c"), 3),
             (QStringList{"Com", "Cadeira", "Caso"}));
}

void TestVocabularioBase::proxima_palavra_data() {
    QTest::addColumn<QStringList>("aprendidas");
    QTest::addColumn<QStringList>("frases");
    QTest::addColumn<QString>("anterior");
    QTest::addColumn<QString>("prefixo");
    QTest::addColumn<QStringList>("esperado");

    // Gato is the most used word; after "bom" came dia twice and tarde once.
    const QStringList aprendidas{"gato", "gato", "gato", "dia", "tarde", "bom", "noite", "dado"};
    const QStringList frases{"Bom dia", "bom dia, tudo bem", "Bom tarde", "o gato dorme"};
    // Dia followed twice and Tarde once, so they lead. The free slots go by use: Gato with three,
    // then Bom and Noite with one each, in the order they were learned, and Dado is cut by the
    // limit of five.
    QTest::newRow("nothing typed: what followed first, most often first")
        << aprendidas << frases << "bom" << QString()
        << QStringList{"Dia", "Tarde", "Gato", "Bom", "Noite"};
    QTest::newRow("the previous word in capitals is the same word")
        << aprendidas << frases << "BOM" << QString()
        << QStringList{"Dia", "Tarde", "Gato", "Bom", "Noite"};
    // Three of the four phrases begin with bom and one with o. O is offered although it was never
    // learned as a word; Gato, Dia and Tarde then fill the row by use.
    QTest::newRow("the start of a sentence: the words that began sentences, with the most used")
        << aprendidas << frases << INICIO_DE_FRASE << QString()
        << QStringList{"Bom", "O", "Gato", "Dia", "Tarde"};
    QTest::newRow("no previous word: the learned-word rules")
        << aprendidas << frases << QString() << QString()
        << QStringList{"Gato", "Dia", "Tarde", "Bom", "Noite"};
    QTest::newRow("a previous word nothing followed: the learned-word rules")
        << aprendidas << frases << "noite" << QString()
        << QStringList{"Gato", "Dia", "Tarde", "Bom", "Noite"};
    QTest::newRow("a comma parts the pair: nothing followed dia")
        << aprendidas << frases << "dia" << QString()
        << QStringList{"Gato", "Dia", "Tarde", "Bom", "Noite"};
    // Dia and Dedo each followed "o" once. Dado was used twice but never after "o", so it comes
    // behind them, and Dorme, used once, comes last.
    QTest::newRow("with a prefix, what followed the word outranks a word used more but not there")
        << QStringList{"dado", "dado", "dia", "dorme", "dedo"} << QStringList{"o dia", "o dedo"}
        << "o"
        << "d" << QStringList{"Dia", "Dedo", "Dado", "Dorme"};
    QTest::newRow("with a prefix, a word that followed more often goes first among equals")
        << QStringList{"dia", "dedo"} << QStringList{"o dia", "o dedo", "o dedo"} << "o"
        << "d" << QStringList{"Dedo", "Dia"};
    QTest::newRow("a follower the prefix rules out is not offered") << aprendidas << frases << "bom"
                                                                    << "t" << QStringList{"Tarde"};
    // é, o and a are never learned, yet after "não" they are what comes next; a lone digit is not.
    const QStringList apos_nao{"não é nada", "Não é", "não o gato", "não 5 dias"};
    // After "não" came é twice and o once, so É leads O. The 5 also followed once but is left out,
    // and learned words fill the other three slots.
    QTest::newRow("nothing typed: a one-letter word that followed is offered, by its chance")
        << aprendidas << apos_nao << "não" << QString()
        << QStringList{"É", "O", "Gato", "Dia", "Tarde"};
    // No learned word begins with o either, so the list ends up empty.
    QTest::newRow("a letter typed: the one-letter word would save nothing, so it is not offered")
        << aprendidas << apos_nao << "não"
        << "o" << QStringList{};
}

void TestVocabularioBase::proxima_palavra() {
    QFETCH(QStringList, aprendidas);
    QFETCH(QStringList, frases);
    QFETCH(QString, anterior);
    QFETCH(QString, prefixo);
    QFETCH(QStringList, esperado);
    WordSuggestionEngine engine(palavras(), QString(), false);
    for (const QString &p : aprendidas)
        engine.registrar_palavra(p);
    DicionarioFrequencia aprendidas_frases;
    // The engine is handed a pointer, so phrases counted after this call still reach it, and the
    // dictionary must stay alive for as long as the engine is asked.
    engine.acompanhar_frases(&aprendidas_frases);
    for (const QString &f : frases)
        contar(aprendidas_frases, f);
    QCOMPARE(engine.obter_sugestoes_apos(anterior, prefixo, 5), esperado);
}

// The rest of a sentence the learned phrases go on with from the two words before the prefix,
// each next word the one that followed most often there, in most uses and twice at least.
void TestVocabularioBase::continuacoes_data() {
    QTest::addColumn<QString>("texto_antes");
    QTest::addColumn<QString>("prefixo");
    QTest::addColumn<QStringList>("esperado");

    // After "vou para" came casa twice and o once, so casa is taken with two of three. After "para
    // casa" came agora twice and amanhã once, so agora is added. Nothing follows "casa agora", and
    // the guess ends. The word hoje is in no phrase, but only the last two words count.
    QTest::newRow("nothing typed: the word and what followed it")
        << "hoje eu vou para " << QString() << QStringList{"casa agora"};
    QTest::newRow("the letters typed stay as typed") << "hoje eu vou para " << "Ca"
                                                     << QStringList{"Casa agora"};
    // The best next word is casa, and a prefix it does not fit ends the guess; trabalho begins
    // with t but comes one word later, after o.
    QTest::newRow("a prefix the next word does not begin with") << "hoje eu vou para "
                                                                << "t" << QStringList{};
    // After "vai para" came casa a single time, below the two uses that are needed, even though it
    // is the only follower.
    QTest::newRow("a next word seen once is no guess") << "ela vai para " << QString()
                                                       << QStringList{};
    // After "para casa" agora is likely enough, with two of three, but nothing follows it, and a
    // guess of a single word is dropped.
    QTest::newRow("one word alone is what the word bar offers")
        << "para casa " << QString() << QStringList{};
    // After "falei com" came o twice, and after "com o" came Pedro twice, with its capital both
    // times.
    QTest::newRow("a name keeps its capital") << "eu falei com " << QString()
                                              << QStringList{"o Pedro"};
    QTest::newRow("the start of a sentence: the whole phrases serve") << QString() << QString()
                                                                      << QStringList{};
}

void TestVocabularioBase::continuacoes() {
    QFETCH(QString, texto_antes);
    QFETCH(QString, prefixo);
    QFETCH(QStringList, esperado);
    WordSuggestionEngine engine(palavras(), QString(), false);
    DicionarioFrequencia frases;
    engine.acompanhar_frases(&frases);
    for (const char *f : {"Eu vou para casa agora", "eu vou para casa agora",
                          "Ela vai para casa amanhã", "eu vou para o trabalho",
                          "eu falei com o Pedro", "ontem falei com o Pedro"})
        contar(frases, QString::fromUtf8(f));
    QCOMPARE(engine.continuacoes(texto_antes, prefixo), esperado);
}

// Counted as the phrases grow, one at a time, the pairs are what reading every phrase anew
// gives; a map replaced whole is read anew.
void TestVocabularioBase::pares_seguem_as_frases() {
    // The list repeats "bom dia" and mixes in capitals, a tab, a full stop and a bracket, so it
    // covers both a phrase that is new and one whose count goes up.
    const QStringList digitadas{"bom dia",   "bom dia",  "Bom dia Maria", "boa noite",
                                "bom tempo", "bom dia",  "dia bom",       "um dia bom",
                                "a b c",     "bom. dia", "bom\tdia",      "bom (dia)"};
    DicionarioFrequencia frases;
    ParesDePalavras seguindo;
    // The counter is brought up to date after each phrase. When "bom dia" comes again the map gets
    // no new entry, only a higher count, and that use must be added all the same.
    for (const QString &f : digitadas) {
        contar(frases, f);
        seguindo.acompanhar(frases);
    }
    // The reference: a fresh counter that sees the finished dictionary once.
    ParesDePalavras de_uma_vez;
    de_uma_vez.acompanhar(frases);
    // Turns the followers of a word into sorted text, because a QHash has no fixed order and the
    // lists could not be compared otherwise.
    const auto seguintes = [](const ParesDePalavras &p, const char *anterior) {
        const QHash<QString, qint64> *s = p.seguintes(QString::fromUtf8(anterior));
        QStringList saida;
        // A word without followers gives a null pointer. The iterator is then a default one, and
        // testing the pointer first ends the loop before that iterator is compared or read.
        for (auto it = s ? s->cbegin() : QHash<QString, qint64>::const_iterator();
             s && it != s->cend(); ++it)
            saida << it.key() + QLatin1Char('=') + QString::number(it.value());
        saida.sort();
        return saida;
    };
    // "bom dia" 3 times, "Bom dia Maria", "bom\tdia"; not across ". " nor "(".
    QCOMPARE(seguintes(seguindo, "bom"), (QStringList{"dia=5", "tempo=1"}));
    // "dia bom" and "um dia bom" give bom twice. Maria comes back in lower case, so the capital
    // does not make it a separate word.
    QCOMPARE(seguintes(seguindo, "dia"), (QStringList{"bom=2", "maria=1"}));
    // A one-letter word leads to the next and follows too; "bom (dia)" and "bom. dia" part.
    QCOMPARE(seguintes(seguindo, "a"), QStringList{"b=1"});
    QCOMPARE(seguintes(seguindo, "b"), QStringList{"c=1"});
    QCOMPARE(seguintes(seguindo, "um"), QStringList{"dia=1"});
    // Each phrase is a sentence, its first word the start of one; so is the word after a full
    // stop inside a phrase ("bom. dia").
    QCOMPARE(seguintes(seguindo, "\n"), (QStringList{"a=1", "boa=1", "bom=8", "dia=2", "um=1"}));
    // Counting step by step must neither lose a use nor add one twice, so each list has to equal
    // the one from the single reading.
    for (const char *p : {"bom", "dia", "boa", "um", "a", "b", "\n"})
        QCOMPARE(seguintes(seguindo, p), seguintes(de_uma_vez, p));
    // After two words, only blanks between all three.
    const auto apos_dois = [](const ParesDePalavras &p, const char *antes, const char *anterior) {
        QStringList saida;
        for (const auto &[seguinte, n] :
             p.seguintes(QString::fromUtf8(antes), QString::fromUtf8(anterior)))
            saida << seguinte + QLatin1Char('=') + QString::number(n);
        saida.sort();
        return saida;
    };
    // The start of a sentence can stand as the first of the two words: of the eight sentences that
    // begin with bom, five go on with dia and one with tempo.
    QCOMPARE(apos_dois(seguindo, "\n", "bom"), (QStringList{"dia=5", "tempo=1"}));
    QCOMPARE(apos_dois(seguindo, "bom", "dia"), QStringList{"maria=1"});
    QCOMPARE(apos_dois(seguindo, "um", "dia"), QStringList{"bom=1"});
    // Both phrases that contain "dia bom" end there, so nothing follows the two.
    QCOMPARE(apos_dois(seguindo, "dia", "bom"), QStringList{});
    for (const auto &[antes, anterior] : {std::pair{"\n", "bom"}, std::pair{"bom", "dia"}})
        QCOMPARE(apos_dois(seguindo, antes, anterior), apos_dois(de_uma_vez, antes, anterior));

    DicionarioFrequencia outras;
    contar(outras, QStringLiteral("boa tarde"));
    // The new content goes into the same dictionary object, so its address does not tell a
    // replacement from growth. Pairs of the old phrases must go, not just be added to.
    frases = outras;
    seguindo.acompanhar(frases);
    QCOMPARE(seguintes(seguindo, "bom"), QStringList{});
    QCOMPARE(seguintes(seguindo, "boa"), QStringList{"tarde=1"});
}

// A word is a name when the phrases capitalise it inside a sentence more often than not; the
// first word of a sentence tells nothing.
void TestVocabularioBase::nomes_guardam_a_maiuscula_data() {
    QTest::addColumn<QString>("palavra");
    QTest::addColumn<bool>("nome");

    QTest::newRow("capitalised inside sentences") << "pedro" << true;
    QTest::newRow("asked in any case") << "PEDRO" << true;
    // The sentence that begins with Brasil is not counted; "eu moro no Brasil" gives one use with
    // a capital against none without.
    QTest::newRow("first in one sentence, capitalised inside another") << "brasil" << true;
    QTest::newRow("in lower case inside a sentence") << "pedra" << false;
    // Casa opens a phrase, follows a full stop and follows an exclamation mark. Each of these is
    // the start of a sentence, so no use is left to judge by.
    QTest::newRow("only ever first in a sentence, also after a full stop inside a phrase")
        << "casa" << false;
    // One use each way is a tie, and a name needs more uses with a capital than without.
    QTest::newRow("as often with a capital as without") << "rosa" << false;
    QTest::newRow("in capitals throughout, a shout: no name") << "nunca" << false;
    QTest::newRow("never written") << "gato" << false;
}

void TestVocabularioBase::nomes_guardam_a_maiuscula() {
    QFETCH(QString, palavra);
    QFETCH(bool, nome);
    WordSuggestionEngine engine(palavras(), QString(), false);
    DicionarioFrequencia frases;
    engine.acompanhar_frases(&frases);
    for (const char *f :
         {"Eu vi o Pedro", "o Pedro veio", "Casa de pedra", "Brasil é grande", "eu moro no Brasil",
          "a Rosa e a rosa", "Oi. Casa nova! Casa", "eu disse NUNCA"})
        contar(frases, QString::fromUtf8(f));
    QCOMPARE(engine.escrita_com_maiuscula(palavra), nome);
}

// The text is what stands before the word being typed, so the rows that hold a word end in a
// blank.
void TestVocabularioBase::palavra_anterior_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("the last word before the blank") << "bom dia "
                                                    << "dia";
    QTest::newRow("several blanks") << "bom dia  \t"
                                    << "dia";
    QTest::newRow("a full stop ends the sentence") << "bom dia. "
                                                   << "";
    QTest::newRow("a comma parts the words") << "bom dia, "
                                             << "";
    // Only what lies between the last word and the end of the text matters; the comma before that
    // word does not.
    QTest::newRow("a word after a comma") << "ola, tudo "
                                          << "tudo";
    QTest::newRow("a word after an opening bracket") << "(casa "
                                                     << "casa";
    QTest::newRow("a hyphen is inside the word") << "um guarda-chuva "
                                                 << "guarda-chuva";
    // Not the same answer as after a full stop or a comma: those give an empty word, which has no
    // pairs, while no text at all gives the marker under which the first words of sentences are
    // counted.
    QTest::newRow("nothing typed: the start of a sentence") << "" << INICIO_DE_FRASE;
    QTest::newRow("blanks alone: the same") << "   " << INICIO_DE_FRASE;
}

void TestVocabularioBase::palavra_anterior() {
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(WordSuggestionEngine::palavra_anterior(texto), esperado);
}

// A line holds a word and then its followers, each with its count, parted by tabs. As with the
// vocabulary, one fault anywhere gives no pairs at all.
void TestVocabularioBase::ler_pares_data() {
    QTest::addColumn<QByteArray>("arquivo");  // null: no file
    QTest::addColumn<QStringList>("seguintes");
    QTest::addColumn<bool>("erro");

    QTest::newRow("well formed: the followers, best first")
        << PARES << QStringList{"campo=50", "de=20", "caminho=5"} << false;
    QTest::newRow("no file: none, and no complaint") << QByteArray() << QStringList{} << false;
    QTest::newRow("empty file: none") << QByteArray("") << QStringList{} << false;
    QTest::newRow("out of order: none, since the search would miss words")
        << QByteArray("n\xc3\xa3o\tque\t7\ncasa\tde\t2\n") << QStringList{} << true;
    // The followers differ, but the repeated first word is enough to refuse the file; two lines
    // for one word are not merged.
    QTest::newRow("a word twice") << QByteArray("casa\tde\t2\ncasa\tcom\t1\n") << QStringList{}
                                  << true;
    QTest::newRow("last line without its line end")
        << QByteArray("casa\tde\t2") << QStringList{} << true;
    QTest::newRow("a word without followers") << QByteArray("casa\n") << QStringList{} << true;
    // Followers and counts must come in twos; com is left over, and the good pair before it does
    // not save the line.
    QTest::newRow("a follower without its count")
        << QByteArray("casa\tde\t2\tcom\n") << QStringList{} << true;
    // The last tab opens one more field, an empty one, so the line does not end after a count.
    QTest::newRow("a tab at the line end")
        << QByteArray("casa\tde\t2\t\n") << QStringList{} << true;
    QTest::newRow("an empty follower") << QByteArray("casa\t\t2\n") << QStringList{} << true;
    QTest::newRow("a count that is no number")
        << QByteArray("casa\tde\tmuito\n") << QStringList{} << true;
    QTest::newRow("a negative count") << QByteArray("casa\tde\t-1\n") << QStringList{} << true;
    QTest::newRow("a count past 64 bits")
        << QByteArray("casa\tde\t99999999999999999999\n") << QStringList{} << true;
    // The literal is split because the e after 1B is a hex digit and would otherwise become part
    // of the escape.
    QTest::newRow("an escape inside a follower") << QByteArray(
                                                        "casa\td\x1b"
                                                        "e\t2\n")
                                                 << QStringList{} << true;
    QTest::newRow("a C1 control inside a word")
        << QByteArray("ca\xc2\x85sa\tde\t2\n") << QStringList{} << true;
    QTest::newRow("a blank inside a follower")
        << QByteArray("casa\tde la\t2\n") << QStringList{} << true;
    QTest::newRow("not UTF-8") << QByteArray("casa\tca\xe7\x61\t2\n") << QStringList{} << true;
}

// A damaged file gives no pairs at all, and the bar goes on as without it.
void TestVocabularioBase::ler_pares() {
    // The same file is tried twice, first through the reader alone and then through an engine that
    // finds it beside the vocabulary.
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, seguintes);
    QFETCH(bool, erro);
    if (!arquivo.isNull())
        QVERIFY(escrever_arquivo(pares(), arquivo));
    QString motivo;
    const ParesBase p = ParesBase::ler(pares(), &motivo);
    QStringList lidos;
    for (const auto &[palavra, n] : p.seguintes(u"casa"))
        lidos << palavra + QLatin1Char('=') + QString::number(n);
    QCOMPARE(lidos, seguintes);
    QCOMPARE(!motivo.isEmpty(), erro);

    QVERIFY(escrever_arquivo(vocabulario(), VOCABULARIO));
    const WordSuggestionEngine engine(palavras(), vocabulario(), true);
    // The order by count alone, which is what the engine must give whenever the pairs file gives
    // nothing.
    const QStringList sem_pares{"De", "Que", "Com", "N\u00e3o", "Casa"};
    // Campo has 50 of the 75 uses listed after casa and enters second although its own count is
    // only 90. De, used most and also a follower, stays first, and Casa drops off the five.
    QCOMPARE(
        engine.obter_sugestoes_apos(QStringLiteral("casa"), QString(), 5),
        seguintes.isEmpty() ? sem_pares : QStringList({"De", "Campo", "Que", "Com", "N\u00e3o"}));
    // Read only: the file is as it was.
    QCOMPARE(ler_arquivo(pares()), arquivo.isNull() ? QByteArray() : arquivo);
}

void TestVocabularioBase::pares_base_data() {
    QTest::addColumn<QStringList>("aprendidas");
    QTest::addColumn<QStringList>("frases");
    QTest::addColumn<QString>("anterior");
    QTest::addColumn<QString>("prefixo");
    QTest::addColumn<QStringList>("esperado");

    // Most of the chance that a word follows, the rest how often it is used: "de" is used so
    // much that it stays first, the rare "campo" passes "que" after "casa".
    QTest::newRow("nothing learned: the base's followers mixed with its words")
        << QStringList{} << QStringList{} << "casa" << QString()
        << QStringList{"De", "Campo", "Que", "Com", QString::fromUtf8("Não")};
    // Caminho has count 0 as a word but followed casa 5 times, which puts it ahead of Casa with
    // 300 and Caso with 120.
    QTest::newRow("with a prefix: its followers that begin so, mixed with its words")
        << QStringList{} << QStringList{} << "casa"
        << "c" << QStringList{"Campo", "Com", "Caminho", "Casa", "Caso"};
    QTest::newRow("the previous word in capitals and with an accent")
        << QStringList{} << QStringList{} << QString::fromUtf8("NÃO") << "q" << QStringList{"Que"};
    // Bola was used once and followed casa in the user's phrase, so it passes Que. Gato was used
    // twice but never after casa, and does not reach the five.
    QTest::newRow("the user's pairs and words, weighed by how little the user has typed")
        << QStringList{"gato", "gato", "bola"} << QStringList{"casa bola"} << "casa" << QString()
        << QStringList{"De", "Campo", "Bola", "Que", "Com"};
    QTest::newRow(
        "a user's word the base also pairs is offered once, where the user's rank puts it")
        << QStringList{"caminho"} << QStringList{} << "casa"
        << "c" << QStringList{"Caminho", "Campo", "Com", "Casa", "Caso"};
    // Each word is now one of five uses, not the user's whole typing as Caminho was in the row
    // above, so Campo and Com stay ahead. Cinto and Cubo are cut by the limit.
    QTest::newRow("five words typed once: the base's best follower and word still lead")
        << QStringList{"cavalo", "cama", "cena", "cinto", "cubo"} << QStringList{} << "casa"
        << "c" << QStringList{"Campo", "Com", "Cavalo", "Cama", "Cena"};
    QTest::newRow("no previous word: no pairs")
        << QStringList{} << QStringList{} << QString() << "c"
        << QStringList{"Com", "Casa", "Caso", "Campo", "Cada"};
    // Cada is in the vocabulary but has no line in the pairs file, so the result is the same as
    // with no previous word.
    QTest::newRow("a previous word the base never paired: its words")
        << QStringList{} << QStringList{} << "cada"
        << "c" << QStringList{"Com", "Casa", "Caso", "Campo", "Cada"};
}

// Asks the same question twice, with the base on and then off, so each row also shows that its
// base words and pairs go away together.
void TestVocabularioBase::pares_base() {
    QFETCH(QStringList, aprendidas);
    QFETCH(QStringList, frases);
    QFETCH(QString, anterior);
    QFETCH(QString, prefixo);
    QFETCH(QStringList, esperado);
    QVERIFY(escrever_arquivo(vocabulario(), VOCABULARIO));
    QVERIFY(escrever_arquivo(pares(), PARES));
    WordSuggestionEngine engine(palavras(), vocabulario(), true);
    for (const QString &p : aprendidas)
        engine.registrar_palavra(p);
    DicionarioFrequencia aprendidas_frases;
    engine.acompanhar_frases(&aprendidas_frases);
    for (const QString &f : frases)
        contar(aprendidas_frases, f);
    QCOMPARE(engine.obter_sugestoes_apos(anterior, prefixo, 5), esperado);
    // Switched off, the base gives neither words nor pairs.
    engine.usar_vocabulario_base(false);
    // The user's own words, in lower case because the engine offers them with a capital. Without
    // phrases the split adds one empty string, which does no harm.
    QSet<QString> do_usuario;
    for (const QString &p : aprendidas + frases.join(u' ').split(u' '))
        do_usuario.insert(p.toLower());
    // In the rows with nothing learned the set holds no real word, so any offer at all fails here.
    for (const QString &p : engine.obter_sugestoes_apos(anterior, prefixo, 5))
        QVERIFY2(do_usuario.contains(p.toLower()), qPrintable(p));
    // Never counted into the user's file.
    QVERIFY2(!ler_arquivo(palavras()).contains("Campo"), ler_arquivo(palavras()).constData());
}

// This main runs on a QCoreApplication, so the test needs no display. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestVocabularioBase)
#include "test_vocabulario_base.moc"
