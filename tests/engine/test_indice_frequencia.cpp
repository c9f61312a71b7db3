/*
 * Plays long random runs of queries and changes on the word and phrase stores, and compares each
 * answer with what the literal rules compute from the same map at that moment. A data row chooses
 * the pieces that texts are built from, the starting size and the letters of the changes to draw
 * from. The starting dictionary goes through a file, so the engines load it as they would at a
 * start. mapa() tests the ordered map in the same way, with a plain list as its model.
 */
#include "engine/json_store.h"
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "literal.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

// The stores rank through an index of their dictionaries; on random dictionaries made to stress
// what an index can get wrong (ties, keys equal once lower-cased, keys that begin other keys,
// code units a sort could misplace, changes after it was built) every answer must be the one the
// literal rules give by lower-casing every entry and sorting.
class TestIndiceFrequencia : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir_.isValid()); }

    void palavras_data();
    void palavras();
    void frases_data();
    void frases();
    void mapa_data();
    void mapa();

private:
    // Shared by the rows: each one saves its own starting dictionary over the file before it opens
    // an engine.
    QTemporaryDir dir_;
};

namespace {
// Random texts made of `pecas`, and the changes a dictionary can go through.
class Acaso {
public:
    Acaso(quint32 semente, QStringList pecas) : gerador_(semente), pecas_(std::move(pecas)) {}

    // Gives 0 to n - 1. Callers add 1 where zero must not occur, as for counts: 1 + ate(5) is 1 to
    // 5.
    int ate(int n) { return int(gerador_.bounded(quint32(n))); }
    // Joins 0 to maximo pieces, so the text may be empty, and longer than maximo characters when
    // the pieces are.
    QString texto(int maximo) {
        QString s;
        for (int n = ate(maximo + 1); n > 0; --n)
            s += pecas_[ate(int(pecas_.size()))];
        return s;
    }
    // At least one piece, unlike texto(), with a separator between them.
    QString palavras(int maximo, const QString &entre = QStringLiteral(" ")) {
        QStringList p;
        for (int n = 1 + ate(maximo); n > 0; --n)
            p << pecas_[ate(int(pecas_.size()))];
        return p.join(entre);
    }
    // Covers the edges: nothing asked for, a single answer, and 50, more than the 14 or 40 entries
    // that some rows start with.
    int limite() { return QList<int>{0, 1, 3, 5, 50}[ate(5)]; }

private:
    QRandomGenerator gerador_;
    QStringList pecas_;
};

// Changes made behind the store's back, straight to its map: the index must notice them.
void mudar_direto(DicionarioFrequencia &d, Acaso &acaso, QChar tipo, const QString &chave) {
    // The letters are: i inserts or overwrites, v raises a count through a reference, x removes a
    // random entry, a assigns a copy of the map to itself. With a the content stays equal while
    // the object is replaced.
    if (tipo == QLatin1Char('i'))
        d.insert(chave, 1 + acaso.ate(5));
    else if (tipo == QLatin1Char('v'))
        d.valor(chave) += 1 + acaso.ate(3);
    else if (tipo == QLatin1Char('x') && !d.empty())
        d.remove(d.entradas()[acaso.ate(int(d.size()))].first);
    else if (tipo == QLatin1Char('a'))
        d = DicionarioFrequencia(d);
}

// Loops until enough different keys exist, as a repeated text only replaces a count. The pieces
// must allow that many, or it never ends: two letters in up to four places give 1 + 2 + 4 + 8 + 16
// = 31 texts, enough for 14.
DicionarioFrequencia aleatorio(Acaso &acaso, int entradas, int tamanho, int maximo) {
    DicionarioFrequencia d;
    while (d.size() < entradas)
        d.insert(acaso.texto(tamanho), 1 + acaso.ate(maximo));
    return d;
}
}  // namespace

void TestIndiceFrequencia::palavras_data() {
    QTest::addColumn<QStringList>("pecas");
    QTest::addColumn<int>("entradas");
    QTest::addColumn<int>("maximo");  // highest count at the start
    // One letter is drawn per step, so a repeated letter is more likely.
    QTest::addColumn<QString>("mudancas");

    const auto u = [](const char *s) { return QString::fromUtf8(s); };
    // Fourteen entries share the counts 1 and 2, so at least seven of them tie.
    QTest::newRow("equal counts rank in the order of learning")
        << QStringList{"a", "b"} << 14 << 2 << "r";
    QTest::newRow("keys equal once lower-cased are each a candidate")
        << QStringList{"a", "A", u("ç"), u("Ç"), u("á"), u("Á")} << 60 << 4 << "irv";
    // A comparison that stops at NUL would take "a" and "a" followed by NUL for the same key.
    QTest::newRow("keys that hold NUL or end early sort before longer ones")
        << QStringList{QString(QChar(0)), "a", QString(QChar(1)), "b"} << 60 << 3 << "ri";
    // The two lone halves can also land side by side and form a whole pair, so a prefix may end in
    // the middle of a character.
    QTest::newRow("astral characters and lone surrogates compared unit by unit")
        << QStringList{u("🙂"), QString(QChar(0xD83D)), QString(QChar(0xDE00)), "a", u("é")} << 60
        << 3 << "ri";
    // "İ" becomes two code units in lower case, so a position in the lower-cased key need not fit
    // the original.
    QTest::newRow("keys beyond Latin-1, some longer once lower-cased, among Latin-1 keys")
        << QStringList{"i", "I", u("İ"), u("Σ"), u("σ"), u("Ä"), "a"} << 60 << 3 << "riv";
    QTest::newRow("long shared beginnings, as inflections have")
        << QStringList{"abc", "abcabc", "s", "inho", "inha"} << 80 << 5 << "r";
    QTest::newRow("changes made to the map directly are seen by the next query")
        << QStringList{"ca", "sa", "Ma", u("ção")} << 40 << 5 << "rivxa";
    // About a third of the steps are changes and a third of those restarts, so some 44 in 400
    // steps.
    QTest::newRow("a thousand words learned and read back after a restart")
        << QStringList{"de", "s", "pre", "ção", "a", "o"} << 1000 << 50 << "rrc";
}

void TestIndiceFrequencia::palavras() {
    QFETCH(QStringList, pecas);
    QFETCH(int, entradas);
    QFETCH(int, maximo);
    QFETCH(QString, mudancas);
    const QString path = dir_.filePath(QStringLiteral("palavras.json"));
    // Seeded from the row's name, so that a failing row can be run again with the same choices.
    Acaso acaso(quint32(qHash(QString::fromLatin1(QTest::currentDataTag()))), pecas);
    bool guardar = false;
    QVERIFY(salvar_contagens(path, aleatorio(acaso, entradas, 4, maximo), guardar));

    WordSuggestionEngine engine(path);
    for (int passo = 0; passo < 400; ++passo) {
        const QChar tipo = mudancas[acaso.ate(int(mudancas.size()))];
        if (acaso.ate(3) > 0) {
            // Up to five pieces against keys of up to four, so some prefixes are longer than the
            // keys; an empty one occurs too.
            const QString prefixo = acaso.texto(5);
            const int limite = acaso.limite();
            // The reference reads the engine's own map, so an index left stale by a direct change
            // shows at the next query it affects.
            QCOMPARE(engine.obter_sugestoes(prefixo, limite),
                     literal::sugestoes_palavras(engine.palavras, prefixo, limite));
        } else if (tipo == QLatin1Char('r')) {
            engine.registrar_palavra(acaso.texto(4));
        } else if (tipo == QLatin1Char('c')) {
            // Pending saves must end first, or the new engine could read a file without the latest
            // words.
            engine.concluir_salvamentos();
            engine = WordSuggestionEngine(path);
        } else {
            mudar_direto(engine.palavras, acaso, tipo, acaso.texto(4));
        }
    }
}

void TestIndiceFrequencia::frases_data() {
    QTest::addColumn<QStringList>("pecas");
    QTest::addColumn<int>("entradas");
    QTest::addColumn<QString>("mudancas");
    QTest::addColumn<QString>("antes");  // put before every context

    const auto u = [](const char *s) { return QString::fromUtf8(s); };
    const QStringList curtas{"bom", "dia", "a", "boa", "di", "tarde", "Bom", "DIA"};
    QTest::newRow("tiers and ties on a small vocabulary") << curtas << 40 << "r"
                                                          << "";
    QTest::newRow("a context that begins with white space has its own first word")
        << curtas << 40 << "r"
        << " ";
    // "ola" is the one piece here with three characters.
    QTest::newRow("words of one and two characters never reach tier 1")
        << QStringList{"a", "e", "ai", "oi", "ola", "o"} << 40 << "r"
        << "";
    // "dia" lies inside "diagnostico" and "medias", and "ção" inside "inflação", so a match on
    // part of a word taken for a whole word would show.
    QTest::newRow("words held inside other words")
        << QStringList{"dia", "diagnostico", "medias", "bom", u("ção"), u("inflação")} << 60 << "r"
        << "";
    QTest::newRow("phrases beyond Latin-1, some longer once lower-cased")
        << QStringList{u("İsa"), "isa", u("ΣΟΦΙΑ"), "sofia", "dia", u("Ärger")} << 60 << "riv"
        << "";
    QTest::newRow("changes made to the map directly are seen by the next query")
        << curtas << 40 << "rivxa"
        << "";
    QTest::newRow("a thousand phrases")
        << QStringList{"que", "queria", "ver", "o", "mar", "amar"} << 1000 << "r"
        << "";
}

void TestIndiceFrequencia::frases() {
    QFETCH(QStringList, pecas);
    QFETCH(int, entradas);
    QFETCH(QString, mudancas);
    QFETCH(QString, antes);
    const QString path = dir_.filePath(QStringLiteral("frases.json"));
    Acaso acaso(quint32(qHash(QString::fromLatin1(QTest::currentDataTag()))), pecas);
    DicionarioFrequencia inicial;
    while (inicial.size() < entradas)
        inicial.insert(acaso.palavras(4), 1 + acaso.ate(4));
    bool guardar = false;
    QVERIFY(salvar_contagens(path, inicial, guardar));

    PhraseSuggestionEngine engine(path);
    for (int passo = 0; passo < 400; ++passo) {
        const QChar tipo = mudancas[acaso.ate(int(mudancas.size()))];
        if (acaso.ate(3) > 0) {
            // Up to three words, the last often cut short as while it is being typed.
            QString contexto = acaso.ate(6) == 0 ? QString() : antes + acaso.palavras(3);
            // Cuts 0 to 2 characters: "bom dia" may become "bom d", and "bom di" may become "bom
            // ", which ends in a blank with no word begun.
            if (acaso.ate(2) == 0)
                contexto.chop(acaso.ate(3));
            const int n = acaso.limite();
            QCOMPARE(engine.obter_sugestoes_contextuais(contexto, n),
                     literal::sugestoes_frases(engine.frases, contexto, n));
        } else if (tipo == QLatin1Char('r')) {
            // Two blanks between the words, unlike the starting phrases, so that repeated white
            // space is covered too.
            engine.registrar_frase(acaso.palavras(4, QStringLiteral("  ")));
        } else {
            mudar_direto(engine.frases, acaso, tipo, acaso.palavras(3));
        }
    }
}

void TestIndiceFrequencia::mapa_data() {
    QTest::addColumn<int>("chaves");  // how many different keys can occur
    QTest::addColumn<bool>("remover");

    QTest::newRow("a few keys, updated again and again") << 10 << false;
    QTest::newRow("growth far past the first table") << 5000 << false;
    // With places 0, 1 and 2 taken, removing the key at 1 must make indice_de() give 1 for the
    // last key.
    QTest::newRow("removal renumbers the places after it") << 300 << true;
}

void TestIndiceFrequencia::mapa() {
    QFETCH(int, chaves);
    QFETCH(bool, remover);
    QRandomGenerator acaso{quint32(chaves)};
    MapaOrdenado<int> mapa;
    // The model: a list searched from its start, too simple to share a mistake with a hash table.
    QList<std::pair<QString, int>> esperado;
    // Gives the place of a key or -1, the same answer that indice_de() must give.
    const auto lugar = [&](const QString &k) {
        for (qsizetype i = 0; i < esperado.size(); ++i) {
            if (esperado[i].first == k)
                return i;
        }
        return qsizetype(-1);
    };
    for (int passo = 0; passo < 20000; ++passo) {
        // Base 36 keeps the keys short: 4999 is "3uv".
        const QString chave = QString::number(acaso.bounded(chaves), 36);
        const int valor = int(acaso.bounded(1000));
        // Looked up before the change, since it decides both what remove() must return and how the
        // model changes.
        const qsizetype onde = lugar(chave);
        if (remover && acaso.bounded(4) == 0) {
            QCOMPARE(mapa.remove(chave), onde >= 0);
            if (onde >= 0)
                esperado.removeAt(onde);
        } else {
            // A known key keeps its place and takes the new value; a new one goes to the end.
            mapa.insert(chave, valor);
            if (onde >= 0)
                esperado[onde].second = valor;
            else
                esperado.append({chave, valor});
        }
        // The range is five wider than that of the keys, so lookups of keys that were never
        // inserted are tested as well.
        const QString sonda = QString::number(acaso.bounded(chaves + 5), 36);
        QCOMPARE(mapa.indice_de(sonda), lugar(sonda));
        QCOMPARE(mapa.contains(sonda), lugar(sonda) >= 0);
    }
    // The steps compare places only; the values are compared here, together with the whole order.
    QCOMPARE(decltype(esperado)(mapa.entradas()), esperado);
}

QTEST_GUILESS_MAIN(TestIndiceFrequencia)
#include "test_indice_frequencia.moc"
