/*
 * Types steps into a test window, emits the focus signal by hand in between, and compares what the
 * suggestion engines learned and what the suggestion buttons show. One table of cases splits the
 * typing into before, during and after the field; two further tests cover the suggestion bars and
 * the window's tooltip. The helpers act on the window that the Janela starts with, and no test
 * here restarts it.
 */
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "janela_teste.h"
#include "platform/password_focus.h"
#include "ui/buttons.h"

// A password field taking and leaving the focus, as the platform reports it: what is typed there
// is never learned, then or later, and the bars offer nothing meanwhile.
class TestTecladoSenha : public QObject {
    Q_OBJECT

private slots:
    void nada_aprendido_data();
    void nada_aprendido();
    void barras_vazias_durante_a_senha();
    void diz_quando_nao_reconhece_senhas();
};

namespace {
// Flattens a dictionary into "key=count" strings in its iteration order, so expected lists must
// follow that order as well as the counts.
QStringList contagens(const DicionarioFrequencia &d) {
    QStringList out;
    for (const auto &[chave, n] : d)
        out << QStringLiteral("%1=%2").arg(chave).arg(n);
    return out;
}

// Letters and blanks typed, "[Enter]" clicking Enter.
void tocar(Janela &j, const QStringList &passos) {
    for (const QString &p : passos) {
        if (p == QLatin1String("[Enter]"))
            j.clicar(QStringLiteral("Enter"));
        else
            j.digitar(p);
    }
}

// Emits the window's own signal in place of the platform, so no real password field or
// accessibility service is needed.
void foco_em_senha(Janela &j, bool em_senha) {
    emit j.w.foco_senha->changed(em_senha);
}
}  // namespace

void TestTecladoSenha::nada_aprendido_data() {
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QStringList>("na_senha");
    QTest::addColumn<QStringList>("depois");
    QTest::addColumn<QStringList>("palavras");
    QTest::addColumn<QStringList>("frases");

    const QStringList nada;
    // The blank would end "sol", and Enter would end both "lua" and the phrase; inside the field
    // none of these may count.
    QTest::newRow("words and a phrase ended in the field are not learned")
        << nada << QStringList{"sol lua", "[Enter]"} << nada << nada << nada;
    QTest::newRow("a word begun in the field is not ended after it")
        << nada << QStringList{"segr"} << QStringList{" "} << nada << nada;
    // Only the part typed after the field counts: the phrase learned is "Lua", not "Sol lua".
    QTest::newRow("a phrase begun in the field is not ended after it")
        << nada << QStringList{"sol "} << QStringList{"lua", "[Enter]"} << QStringList{"Lua=1"}
        << QStringList{"Lua=1"};
    // Neither "Casa" nor the halves "Ca" and "Sa" may appear: taking the focus drops the word
    // begun before.
    QTest::newRow("a word begun before the field does not run on into it")
        << QStringList{"ca"} << QStringList{"sa "} << nada << nada << nada;
    // "Bom" was ended by its blank before the field, so it stays learned; "Dia" and the phrase
    // "Bom dia" do not follow.
    QTest::newRow("a phrase begun before the field does not run on into it")
        << QStringList{"bom "} << QStringList{"dia", "[Enter]"} << nada << QStringList{"Bom=1"}
        << nada;
    // The "x" must not stick to the next word, which would give "Xbom".
    QTest::newRow("after the field words and phrases are learned again")
        << nada << QStringList{"x"} << QStringList{"bom dia", "[Enter]"}
        << QStringList{"Bom=1", "Dia=1"} << QStringList{"Bom dia=1"};
}

void TestTecladoSenha::nada_aprendido() {
    QFETCH(QStringList, antes);
    QFETCH(QStringList, na_senha);
    QFETCH(QStringList, depois);
    QFETCH(QStringList, palavras);
    QFETCH(QStringList, frases);

    Janela j;
    tocar(j, antes);
    foco_em_senha(j, true);
    tocar(j, na_senha);
    foco_em_senha(j, false);
    tocar(j, depois);
    QCOMPARE(contagens(j.w.suggestion_engine()->palavras), palavras);
    QCOMPARE(contagens(j.w.phrase_engine()->frases), frases);
}

void TestTecladoSenha::barras_vazias_durante_a_senha() {
    Janela j;
    tocar(j, {"casa sol", "[Enter]"});
    // Checks the first button of each bar: "..." marks an empty slot, which must be disabled, and
    // any other label must be enabled.
    const auto oferecem = [&j](const QString &palavra, const QString &frase) {
        return j.w.botoes_sugestao.value(0)->text() == palavra &&
               j.w.botoes_sugestao.value(0)->isEnabled() == (palavra != QLatin1String("...")) &&
               j.w.botoes_sugestao_frases.value(0)->text() == frase &&
               j.w.botoes_sugestao_frases.value(0)->isEnabled() == (frase != QLatin1String("..."));
    };
    QVERIFY(oferecem(QStringLiteral("Casa"), QStringLiteral("Casa sol")));

    foco_em_senha(j, true);
    QVERIFY(oferecem(QStringLiteral("..."), QStringLiteral("...")));
    for (DwellButton *b : j.w.botoes_sugestao + j.w.botoes_sugestao_frases)
        QVERIFY2(!b->isEnabled() && b->text() == QLatin1String("..."), qPrintable(b->text()));
    // "c" begins "Casa", so outside a password field it would bring an offer.
    tocar(j, {"c"});
    QVERIFY(oferecem(QStringLiteral("..."), QStringLiteral("...")));
    // A choice that reaches the window anyway types and learns nothing.
    j.rec->clear();
    j.w._selecionar_sugestao(QStringLiteral("Casa"));
    j.w._selecionar_sugestao_frase(QStringLiteral("Casa sol"));
    QCOMPARE(j.rec->events, QStringList());

    foco_em_senha(j, false);
    QVERIFY(oferecem(QStringLiteral("Casa"), QStringLiteral("Casa sol")));
    // Counts still at 1 show that the two direct choices above were not learned as uses.
    QCOMPARE(contagens(j.w.suggestion_engine()->palavras), (QStringList{"Casa=1", "Sol=1"}));
    QCOMPARE(contagens(j.w.phrase_engine()->frases), QStringList{"Casa sol=1"});
}

// Where no accessibility bus answers, the window's tooltip says that password fields are not
// recognised, so that a user who cannot see stderr is told too.
void TestTecladoSenha::diz_quando_nao_reconhece_senhas() {
    Janela j;
    // Checked before the signal, so that the text found afterwards can only come from it.
    QVERIFY(!j.w.toolTip().contains(QStringLiteral("senha")));
    emit j.w.foco_senha->unavailable();
    QVERIFY2(
        j.w.toolTip().startsWith(QStringLiteral("Campos de senha n\u00e3o podem ser reconhecidos")),
        qPrintable(j.w.toolTip()));
}

QTEST_MAIN(TestTecladoSenha)
#include "test_teclado_senha.moc"
