/*
 * Runs the options dialog against a configuration file in a temporary home folder and checks what
 * it loads, shows, saves and answers. Most tests write the file first, build a ModalOpcoes from
 * it, work its boxes, sliders and buttons, and then compare the widgets, the record from
 * obter_config() and the bytes left on disk. The temporary home has to exist before a path is used
 * or a dialog is built, since both the file helpers and the dialog find their files there. Two
 * tests reach further: one opens the dialog from the keyboard window to see the suggestion bar
 * follow it, another plays the dwell cycle of single controls by hand.
 */
#include "capture.h"
#include "config/constants.h"
#include "config/scan_settings.h"
#include "config/suggestion_settings.h"
#include "dialogos_teste.h"
#include "engine/word_suggestion.h"
#include "janela_teste.h"
#include "temporary_home.h"
#include "test_arquivos.h"
#include "ui/modal_opcoes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A null text stands for no file at all.
bool escrever_config(const QByteArray &conteudo) {
    // Only null is skipped: an empty but non-null text goes on and makes a file of zero bytes,
    // which the loading table uses as a case of its own.
    if (conteudo.isNull())
        return true;
    QFile arquivo(CONFIG_PATH());
    // The number of bytes is compared so that a partial write also counts as failure; for an empty
    // text it is 0 == 0. The file is closed when arquivo goes out of scope, so the content is on
    // disk before a dialog is built.
    return arquivo.open(QIODevice::WriteOnly) && arquivo.write(conteudo) == conteudo.size();
}

// The file's bytes, or a null text when there is no file.
QByteArray ler_config() {
    QFile arquivo(CONFIG_PATH());
    // Whatever cannot be opened for reading gives null too, not just a path with nothing there.
    if (!arquivo.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = arquivo.readAll();
    // readAll() can return a null array for an empty file; it is turned into an empty, non-null
    // one so that null keeps its meaning.
    return bytes.isNull() ? QByteArray("") : bytes;
}

// The exact bytes a save must leave: modo first, then duracao_slider, two spaces of indentation
// and no newline after the closing brace. The tests compare byte for byte, so a change of key
// order or spacing in the dialog has to be made here as well. modo goes in without JSON escaping,
// so it must be a plain name.
QByteArray config_gravada(const QByteArray &modo, int duracao_slider) {
    return QByteArray("{\n  \"modo\": \"") + modo +
           "\",\n  \"duracao_slider\": " + QByteArray::number(duracao_slider) + "\n}";
}

// The label carries the slider's position, not the milliseconds: at 50 it ends in "50", although
// the dwell time is then 1150 ms.
QString texto_duracao(int posicao) {
    return QStringLiteral("Dura\u00E7\u00E3o da focaliza\u00E7\u00E3o: ") +
           QString::number(posicao);
}

// The three mode boxes by their mode name; any other name is a check box's own text.
QCheckBox *caixa(ModalOpcoes &d, const QString &nome) {
    // The modes are looked up by member, so rewording their captions does not affect the tests
    // that click them by these names.
    if (nome == QLatin1String("clicar"))
        return d.cb_clicar;
    if (nome == QLatin1String("focalizar"))
        return d.cb_focalizar;
    if (nome == QLatin1String("rastrear"))
        return d.cb_rastrear;
    // Searches the dialog's child boxes for the exact caption, accents included, and takes the
    // first that matches.
    for (QCheckBox *cb : d.findChildren<QCheckBox *>()) {
        if (cb->text() == nome)
            return cb;
    }
    // A caption that was reworded ends here, so a null result usually means that the table's text
    // and the dialog's no longer agree.
    return nullptr;
}

// The mode box that is checked, "" for none, "varias" for more than one.
QString modo_marcado(const ModalOpcoes &d) {
    QStringList marcados;
    if (d.cb_clicar->isChecked())
        marcados << QStringLiteral("clicar");
    if (d.cb_focalizar->isChecked())
        marcados << QStringLiteral("focalizar");
    if (d.cb_rastrear->isChecked())
        marcados << QStringLiteral("rastrear");
    // value(0) on an empty list gives a default QString, which is how "no mode checked" is
    // reported without indexing past the end. Two or more boxes give "varias", which no table
    // expects, so a broken exclusivity shows up as a mismatch.
    return marcados.size() > 1 ? QStringLiteral("varias") : marcados.value(0);
}

// Found by its caption, since the tests use no member for it. The layout test expects the same
// caption on a DwellButton, so rewording the button means changing both places.
QPushButton *botao_salvar(ModalOpcoes &d) {
    for (QPushButton *b : d.findChildren<QPushButton *>()) {
        if (b->text() == QLatin1String("FECHAR E SALVAR"))
            return b;
    }
    return nullptr;
}

}  // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// of that table. The tests that touch files build a new home in the function body, so a row never
// sees what an earlier row saved.
class TestModalOpcoes : public QObject {
    Q_OBJECT

private slots:
    void carregar_data();
    void carregar();
    void exclusividade_data();
    void exclusividade();
    void salvar_e_fechar_data();
    void salvar_e_fechar();
    void escrita_falha_ainda_aceita();
    void rejeitar_nao_escreve_data();
    void rejeitar_nao_escreve();
    void converter_slider_para_ms_data();
    void converter_slider_para_ms();
    void sliders_atualizam_o_seu_rotulo_data();
    void sliders_atualizam_o_seu_rotulo();
    void disposicao();
    void tecla_acionadora_data();
    void tecla_acionadora();
    void vocabulario_base_data();
    void vocabulario_base();
    void dwell_data();
    void dwell();
    void captura();
};

// Each row holds two expectations for the same file, because they can differ: the record tells a
// missing key from a present one, while the dialog has to show something and falls back to a
// default. For {} the record has neither key, yet the dialog shows clicar at 50.
void TestModalOpcoes::carregar_data() {
    QTest::addColumn<QByteArray>("arquivo");
    // Expected record; an invalid QVariant is a missing key.
    QTest::addColumn<QVariant>("modo");
    QTest::addColumn<QVariant>("duracao_slider");
    QTest::addColumn<int>("duracao_ms");
    // Expected dialog.
    QTest::addColumn<QString>("marcada");
    QTest::addColumn<int>("posicao");
    QTest::addColumn<QStringList>("outras_chaves");

    const QVariant falta;
    const QString clicar = QStringLiteral("clicar");
    const QString focalizar = QStringLiteral("focalizar");
    // Names the columns once in their order, so the rows below read as calls; outras may be left
    // out when no unknown key is expected.
    const auto linha = [](const char *nome, const QByteArray &arquivo, const QVariant &modo,
                          const QVariant &duracao, int ms, const QString &marcada, int posicao,
                          const QStringList &outras = {}) {
        QTest::newRow(nome) << arquivo << modo << duracao << ms << marcada << posicao << outras;
    };
    // A stored "focalizar" with the given JSON text as its position.
    const auto com_posicao = [&](const char *nome, const char *valor, const QVariant &duracao,
                                 int ms, int posicao) {
        // valor is pasted in as raw JSON, so its quotes matter: "80" with quotes is a string, 80
        // without them a number.
        linha(nome, QByteArray(R"({"modo": "focalizar", "duracao_slider": )") + valor + '}',
              focalizar, duracao, ms, focalizar, posicao);
    };
    // An unreadable file gives the defaults of a missing one.
    const auto padroes = [&](const char *nome, const QByteArray &arquivo) {
        // Here the record itself holds clicar and 50, unlike the row for {}, where both keys are
        // missing from it. The dwell time is 300 + 50 * 17 = 1150 ms.
        linha(nome, arquivo, clicar, 50, 1150, clicar, 50);
    };

    // Four ways to have no usable object: no file, JSON cut off after a comma, valid JSON whose
    // root is an array, and a file of zero bytes. The focalizar and 0 inside the second and third
    // must not leak into the result.
    padroes("sem_arquivo_padroes", QByteArray());
    padroes("json_invalido_padroes", R"({"modo": "focalizar", "duracao_slider": 0,)");
    padroes("raiz_que_nao_e_objeto_padroes", R"(["focalizar", 0])");
    padroes("arquivo_vazio_padroes", "");

    // Zero is a real position and must not be taken for a missing one, which would give 50 and
    // 1150 ms instead of 0 and 300 ms.
    com_posicao("focalizar_com_zero", "0", 0, 300, 0);
    linha("rastrear_no_maximo", R"({"modo": "rastrear", "duracao_slider": 100})",
          QStringLiteral("rastrear"), 100, 2000, QStringLiteral("rastrear"), 100);

    // A key the file lacks is missing from the record and defaults in the dialog.
    linha("so_modo", R"({"modo": "focalizar"})", focalizar, falta, 1150, focalizar, 50);
    // The dwell time follows the stored position even without a mode: 300 + 80 * 17 = 1660 ms.
    linha("so_duracao", R"({"duracao_slider": 80})", falta, 80, 1660, clicar, 80);
    linha("objeto_vazio", "{}", falta, falta, 1150, clicar, 50);

    // The mode is compared exactly; any other name leaves every mode box unchecked.
    linha("modo_fora_dos_tres", R"({"modo": "teclar", "duracao_slider": 30})",
          QStringLiteral("teclar"), 30, 810, QString(), 30);
    // The record keeps the name as it was written, capital included; only the boxes ignore it.
    linha("modo_com_maiuscula_fora_dos_tres", R"({"modo": "Focalizar", "duracao_slider": 30})",
          QStringLiteral("Focalizar"), 30, 810, QString(), 30);

    // Only tema is listed among the other keys: the two known ones are taken out into their own
    // fields.
    linha("chave_extra_fica_no_registro",
          R"({"tema": "claro", "modo": "focalizar", "duracao_slider": 20})", focalizar, 20, 640,
          focalizar, 20, {QStringLiteral("tema")});
    // duracao_ms is derived from the position, 300 + 10 * 17 = 470, so the file's 5000 is ignored;
    // it is not listed among the other keys either.
    linha("duracao_ms_do_arquivo_substituida",
          R"({"modo": "clicar", "duracao_slider": 10, "duracao_ms": 5000})", clicar, 10, 470,
          clicar, 10);

    // A value of the wrong type counts as missing.
    linha("modo_de_tipo_errado_falta", R"({"modo": 1, "duracao_slider": 20})", falta, 20, 640,
          clicar, 20);
    linha("modo_lista_falta", R"({"modo": ["focalizar"], "duracao_slider": 20})", falta, 20, 640,
          clicar, 20);
    // No conversion is tried: the string "80" does not become 80, true does not become 1, and 40.5
    // is neither rounded nor cut to 40. All three give the default position.
    com_posicao("duracao_texto_falta", R"("80")", falta, 1150, 50);
    com_posicao("duracao_booleana_falta", "true", falta, 1150, 50);
    com_posicao("duracao_fracionaria_falta", "40.5", falta, 1150, 50);
    // 40.0 has no fractional part, so it counts as the integer 40 and gives 300 + 40 * 17 = 980
    // ms.
    com_posicao("duracao_inteira_com_ponto_vale", "40.0", 40, 980, 40);

    // Out of range is clamped for the slider and the dwell time alike.
    com_posicao("duracao_acima_limitada", "150", 100, 2000, 100);
    com_posicao("duracao_abaixo_limitada", "-20", 0, 300, 0);
    // 1e300 does not fit an int, and converting such a double is undefined in C++, so the limit
    // has to be applied before the conversion. The result is 100, as for 150.
    com_posicao("duracao_enorme_limitada", "1e300", 100, 2000, 100);
}

void TestModalOpcoes::carregar() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QVariant, modo);
    QFETCH(QVariant, duracao_slider);
    QFETCH(int, duracao_ms);
    QFETCH(QString, marcada);
    QFETCH(int, posicao);
    QFETCH(QStringList, outras_chaves);

    TemporaryHome home;
    QVERIFY(home.is_valid());
    QVERIFY(escrever_config(arquivo));

    // The record is read through the static function first, with no dialog built, and the same
    // file then goes through the constructor below.
    const ConfigRecord record = ModalOpcoes::carregar_config_estatica();
    if (modo.isValid())
        QCOMPARE(record.modo, modo.toString());
    else
        QVERIFY2(record.modo.isNull(), qPrintable(record.modo));
    // Presence is compared before the value: a mismatch leaves the test here, so the optional is
    // dereferenced below only when it holds something.
    QCOMPARE(record.duracao_slider.has_value(), duracao_slider.isValid());
    if (duracao_slider.isValid())
        QCOMPARE(*record.duracao_slider, duracao_slider.toInt());
    QCOMPARE(record.duracao_ms, duracao_ms);
    QCOMPARE(record.outras_chaves.keys(), outras_chaves);

    const ModalOpcoes d;
    QCOMPARE(modo_marcado(d), marcada);
    // The position lives in three places, the member, the slider and the label's text; they have
    // to agree as soon as the dialog is built, before any signal from the user's side.
    QCOMPARE(d.sli_dur_value, posicao);
    QCOMPARE(d.sli_dur->value(), posicao);
    QCOMPARE(d.label_duracao->text(), texto_duracao(posicao));

    // Reading never writes.
    QCOMPARE(ler_config(), arquivo);
}

// cliques lists the boxes to click in order, by the names that caixa() takes; marcada is the
// single mode expected after the last click.
void TestModalOpcoes::exclusividade_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QString>("marcada");

    const QByteArray clicar = R"({"modo": "clicar", "duracao_slider": 50})";
    const QByteArray focalizar = R"({"modo": "focalizar", "duracao_slider": 50})";
    const QByteArray fora = R"({"modo": "teclar", "duracao_slider": 50})";

    QTest::newRow("desmarcar_a_unica_marcada_a_mantem")
        << clicar << QStringList{QStringLiteral("clicar")} << QStringLiteral("clicar");
    QTest::newRow("desmarcar_focalizar_a_mantem")
        << focalizar << QStringList{QStringLiteral("focalizar"), QStringLiteral("focalizar")}
        << QStringLiteral("focalizar");
    QTest::newRow("marcar_rastrear_desmarca_as_outras")
        << clicar << QStringList{QStringLiteral("rastrear")} << QStringLiteral("rastrear");
    QTest::newRow("marcar_clicar_desmarca_focalizar")
        << focalizar << QStringList{QStringLiteral("clicar")} << QStringLiteral("clicar");
    // Traced from clicar: focalizar takes over, then rastrear, the second click on rastrear leaves
    // it checked, and clicar ends as the only one.
    QTest::newRow("sequencia_fica_com_a_ultima")
        << clicar
        << QStringList{QStringLiteral("focalizar"), QStringLiteral("rastrear"),
                       QStringLiteral("rastrear"), QStringLiteral("clicar")}
        << QStringLiteral("clicar");
    // The mode "teclar" opens the dialog with no mode box checked, so the first click has no other
    // box to clear.
    QTest::newRow("sem_marcada_marcar_uma")
        << fora << QStringList{QStringLiteral("focalizar")} << QStringLiteral("focalizar");
    QTest::newRow("opcoes_gerais_nao_mexem_no_modo")
        << focalizar
        << QStringList{QStringLiteral("Usar som de clique"),
                       QStringLiteral("Inserir espa\u00E7o ap\u00F3s palavras previstas"),
                       QStringLiteral("Mai\u00FAscula no in\u00EDcio da frase")}
        << QStringLiteral("focalizar");
}

void TestModalOpcoes::exclusividade() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, cliques);
    QFETCH(QString, marcada);

    TemporaryHome home;
    QVERIFY(home.is_valid());
    QVERIFY(escrever_config(arquivo));

    ModalOpcoes d;
    for (const QString &nome : cliques) {
        QCheckBox *cb = caixa(d, nome);
        QVERIFY2(cb, qPrintable(nome));
        // click() toggles the box and emits clicked as well as toggled, as a user's click does;
        // setChecked() would leave out clicked.
        cb->click();
    }
    QCOMPARE(modo_marcado(d), marcada);
    // The answer to the caller is held to the boxes, so a change of mode must reach obter_config()
    // even before a save.
    QCOMPARE(d.obter_config().modo, marcada);
    // Nothing is written before "FECHAR E SALVAR".
    QCOMPARE(ler_config(), arquivo);
}

// The last three columns are used twice: the first two give the bytes expected in the file, and
// all three the record that the closed dialog returns.
void TestModalOpcoes::salvar_e_fechar_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<int>("posicao");  // -1 leaves the slider alone
    QTest::addColumn<QString>("modo");
    QTest::addColumn<int>("duracao_slider");
    QTest::addColumn<int>("duracao_ms");

    const QStringList nenhum;

    QTest::newRow("sem_arquivo_grava_os_padroes")
        << QByteArray() << nenhum << -1 << QStringLiteral("clicar") << 50 << 1150;
    QTest::newRow("focalizar_com_zero_regravado")
        << QByteArray(R"({"modo":"focalizar","duracao_slider":0})") << nenhum << -1
        << QStringLiteral("focalizar") << 0 << 300;
    // 300 + 73 * 17 = 1541 ms.
    QTest::newRow("rastrear_e_nova_posicao")
        << QByteArray() << QStringList{QStringLiteral("rastrear")} << 73
        << QStringLiteral("rastrear") << 73 << 1541;
    QTest::newRow("focalizar_no_maximo") << QByteArray() << QStringList{QStringLiteral("focalizar")}
                                         << 100 << QStringLiteral("focalizar") << 100 << 2000;
    // With no mode box checked, a save falls back to clicar and replaces the unknown name, while
    // the position 30 from the file is kept.
    QTest::newRow("modo_fora_dos_tres_grava_clicar")
        << QByteArray(R"({"modo": "teclar", "duracao_slider": 30})") << nenhum << -1
        << QStringLiteral("clicar") << 30 << 810;
    // A save writes the two known keys and nothing else, so tema and duracao_ms are gone
    // afterwards. The record from carregar_config_estatica() would still list tema before the
    // save.
    QTest::newRow("chaves_extras_desaparecem")
        << QByteArray(R"({"tema": "claro", "modo": "focalizar", "duracao_slider": 20,)"
                      R"( "duracao_ms": 999})")
        << nenhum << -1 << QStringLiteral("focalizar") << 20 << 640;
    QTest::newRow("fora_do_intervalo_grava_limitado")
        << QByteArray(R"({"modo": "focalizar", "duracao_slider": 150})") << nenhum << -1
        << QStringLiteral("focalizar") << 100 << 2000;
    // The closing brace is missing, so the whole file is discarded, its focalizar included, and
    // the defaults are what gets saved.
    QTest::newRow("json_invalido_grava_os_padroes")
        << QByteArray(R"({"modo": "focalizar")") << nenhum << -1 << QStringLiteral("clicar") << 50
        << 1150;
    QTest::newRow("opcoes_gerais_e_velocidade_nao_sao_gravadas")
        << QByteArray() << QStringList{QStringLiteral("Usar som de clique")} << -1
        << QStringLiteral("clicar") << 50 << 1150;
}

void TestModalOpcoes::salvar_e_fechar() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, cliques);
    QFETCH(int, posicao);
    QFETCH(QString, modo);
    QFETCH(int, duracao_slider);
    QFETCH(int, duracao_ms);

    TemporaryHome home;
    QVERIFY(home.is_valid());
    QVERIFY(escrever_config(arquivo));

    ModalOpcoes d;
    QPushButton *salvar = botao_salvar(d);
    QVERIFY(salvar);
    // exec() blocks until the dialog closes, so the clicks are queued beforehand and run once its
    // event loop starts. Capturing by reference is sound because exec() returns within this
    // function, while the locals are still alive.
    QTimer::singleShot(0, &d, [&] {
        for (const QString &nome : cliques) {
            // A QVERIFY here would leave only the lambda, before the save button is clicked, and
            // exec() would go on waiting. An unknown name is passed over instead.
            if (QCheckBox *cb = caixa(d, nome))
                cb->click();
        }
        if (posicao >= 0)
            d.sli_dur->setValue(posicao);
        // The speed is moved in every row, so the byte comparison below also shows that it stays
        // out of the file.
        d.sli_vel->setValue(10);
        salvar->click();
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));

    QCOMPARE(ler_config(), config_gravada(modo.toUtf8(), duracao_slider));
    // The closed dialog still answers for the window.
    const ConfigRecord record = d.obter_config();
    QCOMPARE(record.modo, modo);
    // Both sides are optionals, so a record without a position would fail even where the expected
    // position is 0.
    QCOMPARE(record.duracao_slider, std::optional<int>(duracao_slider));
    QCOMPARE(record.duracao_ms, duracao_ms);
    QVERIFY(record.outras_chaves.empty());
}

// A failed write must not trap the user in the dialog: it still closes as accepted, and the
// choices hold for the caller although they were not stored.
void TestModalOpcoes::escrita_falha_ainda_aceita() {
    TemporaryHome home;
    QVERIFY(home.is_valid());
    // A folder in the file's place makes the write fail.
    QVERIFY(QDir().mkpath(CONFIG_PATH()));

    ModalOpcoes d;
    QPushButton *salvar = botao_salvar(d);
    QVERIFY(salvar);
    QTimer::singleShot(0, &d, [&] {
        d.cb_focalizar->click();
        d.sli_dur->setValue(10);
        salvar->click();
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));

    // The folder must still be there: the save may not remove what stands in the file's place.
    QVERIFY(QFileInfo(CONFIG_PATH()).isDir());
    const ConfigRecord record = d.obter_config();
    QCOMPARE(record.modo, QStringLiteral("focalizar"));
    QCOMPARE(record.duracao_slider, std::optional<int>(10));
    // The dwell time comes from the new position, 300 + 10 * 17 = 470 ms, not from anything read
    // back from disk.
    QCOMPARE(record.duracao_ms, 470);
}

void TestModalOpcoes::rejeitar_nao_escreve_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<bool>("por_esc");
    QTest::addColumn<QString>("marcada");
    QTest::addColumn<int>("posicao");

    // The stored file already has the format of a save, so what would give away an unwanted write
    // is the changed mode and position, not the spacing.
    const QByteArray focalizar = config_gravada("focalizar", 20);
    QTest::newRow("esc_sem_arquivo_nao_cria")
        << QByteArray() << true << QStringLiteral("clicar") << 50;
    QTest::newRow("esc_com_arquivo_nao_muda")
        << focalizar << true << QStringLiteral("focalizar") << 20;
    QTest::newRow("fechar_janela_com_arquivo_nao_muda")
        << focalizar << false << QStringLiteral("focalizar") << 20;
}

void TestModalOpcoes::rejeitar_nao_escreve() {
    QFETCH(QByteArray, arquivo);
    QFETCH(bool, por_esc);
    QFETCH(QString, marcada);
    QFETCH(int, posicao);

    TemporaryHome home;
    QVERIFY(home.is_valid());
    QVERIFY(escrever_config(arquivo));

    {
        // The block destroys the rejected dialog before the file is compared, so a write made on
        // destruction would be caught too.
        ModalOpcoes d;
        QTimer::singleShot(0, &d, [&] {
            // rastrear and 90 differ from what the rows expect at the next opening, so a leaked
            // choice cannot pass for the stored one.
            d.cb_rastrear->click();
            d.sli_dur->setValue(90);
            // Escape and closing the window take different ways into QDialog, and both have to end
            // in Rejected.
            if (por_esc)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
        });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
    }
    QCOMPARE(ler_config(), arquivo);

    // The next opening shows what is stored, not what was left unsaved.
    const ModalOpcoes d;
    QCOMPARE(modo_marcado(d), marcada);
    QCOMPARE(d.sli_dur->value(), posicao);
}

// The expected values follow 300 + 17 * valor, with the product cut toward zero before 300 is
// added. For 0.5 the product is 8.5, cut to 8, giving 308; for 99.99 it is 1699.83, cut to 1699,
// giving 1999.
void TestModalOpcoes::converter_slider_para_ms_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("ms");

    QTest::newRow("minimo") << 0.0 << 300;
    QTest::newRow("um_passo") << 1.0 << 317;
    QTest::newRow("meio") << 50.0 << 1150;
    QTest::newRow("maximo") << 100.0 << 2000;
    QTest::newRow("fracao_truncada") << 0.5 << 308;
    QTest::newRow("fracao_perto_do_proximo_truncada") << 99.99 << 1999;
    // The product is -8.5, cut to -8, so the result is 292. Rounding down, or cutting after the
    // sum of 291.5, would give 291.
    QTest::newRow("negativo_truncado_para_zero") << -0.5 << 292;
    // 300 + 150 * 17 = 2850: the conversion sets no limit of its own. Positions from the file are
    // limited to 0..100 when they are loaded.
    QTest::newRow("acima_do_intervalo_sem_limite") << 150.0 << 2850;
}

void TestModalOpcoes::converter_slider_para_ms() {
    QFETCH(double, valor);
    QFETCH(int, ms);
    QCOMPARE(ModalOpcoes::_converter_slider_para_ms(valor), ms);
}

void TestModalOpcoes::sliders_atualizam_o_seu_rotulo_data() {
    QTest::addColumn<bool>("duracao");  // otherwise the tracking-speed slider
    QTest::addColumn<QList<int>>("posicoes");

    // Both rows start away from 50, the position at opening, because QSlider emits no valueChanged
    // when setValue() gets the value it already has.
    QTest::newRow("duracao_so_o_seu_rotulo") << true << QList<int>{51, 52, 0, 100};
    QTest::newRow("velocidade_so_o_seu_rotulo") << false << QList<int>{49, 0, 100};
}

void TestModalOpcoes::sliders_atualizam_o_seu_rotulo() {
    QFETCH(bool, duracao);
    QFETCH(QList<int>, posicoes);

    TemporaryHome home;
    QVERIFY(home.is_valid());

    ModalOpcoes d;
    const QString velocidade = QStringLiteral("Velocidade de rastreamento: ");
    QCOMPARE(d.label_vel->text(), velocidade + QLatin1String("50"));
    for (int p : posicoes) {
        (duracao ? d.sli_dur : d.sli_vel)->setValue(p);
        // Both labels are checked after each move, the one that follows its slider and the one
        // that has to stay at 50; two crossed connections would fail at the first step.
        QCOMPARE(d.label_duracao->text(), texto_duracao(duracao ? p : 50));
        QCOMPARE(d.label_vel->text(), velocidade + QString::number(duracao ? 50 : p));
    }
    QCOMPARE(d.sli_dur->value(), duracao ? posicoes.last() : 50);
}

// Fixes the dialog's look with no file stored. descrever() turns a layout into lines of text with
// the class, the caption and, after #, the object name; brackets hold the items of an inner row.
// Moving, renaming or rewording a control means changing the lists below.
void TestModalOpcoes::disposicao() {
    TemporaryHome home;
    QVERIFY(home.is_valid());

    ModalOpcoes d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Op\u00E7\u00F5es"));
    QCOMPARE(d.windowType(), Qt::Dialog);
    QVERIFY(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // The title with the closing button, then two columns: the general options, the modes.
    auto *layout = qobject_cast<QVBoxLayout *>(d.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 2);
    // These object names are part of the expected text, so the controls must keep them.
    const QString passo = QStringLiteral(" #passo");
    const QString extremos = QStringLiteral(" #label_extremos");
    QCOMPARE(
        descrever(layout->itemAt(0)->layout()),
        (QStringList{QStringLiteral("QLabel OP\u00C7\u00D5ES #titulo_principal"),
                     QStringLiteral("DwellButton Tecla: nenhuma (bot\u00E3o esquerdo do mouse) "
                                    "#btn_tecla_acionadora"),
                     QStringLiteral("DwellButton Tema: Escuro #btn_tema"),
                     QStringLiteral("DwellButton FECHAR E SALVAR")}));
    QLayout *colunas = layout->itemAt(1)->layout();
    QVERIFY(colunas);
    QCOMPARE(colunas->count(), 2);
    QCOMPARE(descrever(colunas->itemAt(0)->layout()),
             (QStringList{
                 QStringLiteral("[QLabel GERAL #sub_titulo | QCheckBox Reservar espa\u00E7o na "
                                "tela #cb_reservar_espaco]"),
                 QStringLiteral(
                     "[QCheckBox Usar som de clique | QCheckBox Ativar teclado num\u00E9rico]"),
                 QStringLiteral("QCheckBox Mostrar teclas para facilitar a movimenta\u00E7\u00E3o "
                                "pela tela"),
                 QStringLiteral("QLabel PREVIS\u00C3O DE TEXTO #sub_titulo"),
                 QStringLiteral("[QCheckBox Usar previs\u00E3o de texto | QCheckBox Sugerir "
                                "palavras do portugu\u00EAs #cb_vocabulario_base]"),
                 QStringLiteral("[QCheckBox Inserir espa\u00E7o ap\u00F3s palavras previstas | "
                                "QCheckBox Letras maiores]"),
                 QStringLiteral("stretch"),
             }));
    // A slider's row has five items: the low end's label, the minus button, the slider, the plus
    // button and the high end's label. The minus is the character U+2212, not the hyphen of the
    // keyboard.
    const auto linha_do_slider = [&](const QString &menor, const QString &maior) {
        return QStringLiteral("[QLabel ") + menor + extremos +
               QStringLiteral(" | DwellButton \u2212") + passo +
               QStringLiteral(" | QSlider | DwellButton +") + passo + QStringLiteral(" | QLabel ") +
               maior + extremos + QLatin1Char(']');
    };
    QLayout *modos = colunas->itemAt(1)->layout();
    QCOMPARE(descrever(modos),
             (QStringList{
                 QStringLiteral("QLabel PARA USAR O TECLADO VIRTUAL #sub_titulo"),
                 QStringLiteral("[QCheckBox Clicar em tecla | QCheckBox Mai\u00FAscula no "
                                "in\u00EDcio da frase]"),
                 QStringLiteral("[QCheckBox Focalizar teclas | QLabel ") + texto_duracao(50) +
                     QStringLiteral(" #label_comum]"),
                 linha_do_slider(QStringLiteral("Menor"), QStringLiteral("Maior")),
                 QStringLiteral("[QCheckBox Rastrear teclas | QLabel Velocidade de rastreamento: "
                                "50 #label_comum]"),
                 linha_do_slider(QStringLiteral("Mais R\u00E1pido"), QStringLiteral("Mais Lento")),
                 QStringLiteral("stretch"),
             }));

    QCOMPARE(qobject_cast<QLabel *>(layout->itemAt(0)->layout()->itemAt(0)->widget())->alignment(),
             Qt::AlignCenter);
    // In the text both rows say only QSlider, so two swapped sliders would go unnoticed; the
    // pointers settle it. Rows 3 and 5 of the column are the slider rows, and item 2 is the
    // slider, after the end label and the minus button.
    QCOMPARE(modos->itemAt(3)->layout()->itemAt(2)->widget(), d.sli_dur);
    QCOMPARE(modos->itemAt(5)->layout()->itemAt(2)->widget(), d.sli_vel);
    for (QSlider *s : {d.sli_dur, d.sli_vel}) {
        QCOMPARE(s->orientation(), Qt::Horizontal);
        QCOMPARE(s->minimum(), 0);
        QCOMPARE(s->maximum(), 100);
    }
    // Every option outside the mode group starts unchecked, but the prediction ones and the
    // reserved space.
    const QList<QCheckBox *> ligadas{d.cb_previsao, d.cb_vocabulario_base, d.cb_espaco,
                                     d.cb_maiuscula, d.cb_reservar_espaco};
    for (QCheckBox *cb : d.findChildren<QCheckBox *>()) {
        // cb_clicar is left out because it is the default mode and is checked with no file. The
        // other two mode boxes are not left out, so they have to be unchecked.
        if (cb != d.cb_clicar)
            QVERIFY2(cb->isChecked() == ligadas.contains(cb), qPrintable(cb->text()));
    }
    // The keyboard's Enter key, typed into the dialog, saves it: no step button is the default.
    for (QPushButton *b : d.findChildren<QPushButton *>())
        QCOMPARE(b->autoDefault(), b == botao_salvar(d));
}

// One row per kind of control: the pointer enters it and rests for the dwell time. The state
// The switch key's button: each press offers the next key, and with none it says that the
// mouse's left button is the switch.
void TestModalOpcoes::tecla_acionadora_data() {
    QTest::addColumn<QByteArray>("arquivo");
    // The length of the list sets the number of presses: n labels mean n - 1 presses, so a list of
    // one only checks the button as opened.
    QTest::addColumn<QStringList>("rotulos");  // as opened, then after each press

    const QString nenhuma = QStringLiteral("Tecla: nenhuma (bot\u00E3o esquerdo do mouse)");
    // Five labels, hence four presses: the fourth goes from F12 back to no key, which closes the
    // cycle.
    QTest::newRow("no file: none, then each key in turn, and none again")
        << QByteArray()
        << QStringList{nenhuma, QStringLiteral("Tecla: Espa\u00E7o"),
                       QStringLiteral("Tecla: Enter"), QStringLiteral("Tecla: F12"), nenhuma};
    QTest::newRow("F12 saved: it, then none") << QByteArray("[rastreamento]\ntecla=f12\n")
                                              << QStringList{QStringLiteral("Tecla: F12"), nenhuma};
    QTest::newRow("an unknown key saved: none")
        << QByteArray("[rastreamento]\ntecla=Escape\n") << QStringList{nenhuma};
}

void TestModalOpcoes::tecla_acionadora() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, rotulos);
    TemporaryHome home;
    QVERIFY(home.is_valid());
    if (!arquivo.isNull()) {
        // Opening a file for writing does not create its folder, so the folder comes first. It is
        // derived from scan_settings_path(), while the file is named relative to the home; both
        // have to point to the same place.
        QVERIFY(QDir().mkpath(QFileInfo(scan_settings_path()).path()));
        QVERIFY(home.write(".config/teclado-virtual/rastreamento.conf", arquivo));
    }
    ModalOpcoes d;
    QStringList vistos{d.btn_tecla_acionadora->text()};
    // Starts at 1 because the first label was taken before any press.
    for (qsizetype i = 1; i < rotulos.size(); ++i) {
        d.btn_tecla_acionadora->click();
        vistos << d.btn_tecla_acionadora->text();
    }
    QCOMPARE(vistos, rotulos);
    // The rows all end with no key chosen, so this is the description that goes with the mouse's
    // left button as the switch.
    QVERIFY(d.btn_tecla_acionadora->accessibleDescription().contains(
        QStringLiteral("bot\u00E3o esquerdo")));
}

void TestModalOpcoes::vocabulario_base_data() {
    QTest::addColumn<QByteArray>("arquivo");  // the suggestion settings; null: none
    // clicar says whether the box is clicked before the save, while marcada is its state on
    // opening, before that click. With both true, the saved value is therefore "false".
    QTest::addColumn<bool>("clicar");
    QTest::addColumn<bool>("marcada");
    QTest::addColumn<QString>("gravado");
    // The text of the first suggestion button after the save: "..." when there is nothing to
    // suggest, or the only word of the test's vocabulary with a capital.
    QTest::addColumn<QString>("barra");
    QTest::addColumn<int>("copias");

    const QByteArray desligado("[sugestoes]\nvocabulario_base=false\n");
    QTest::newRow("on by default, and kept on") << QByteArray() << false << true << "true"
                                                << "Casa" << 0;
    QTest::newRow("turned off, the bar goes empty at once")
        << QByteArray() << true << true << "false"
        << "..." << 0;
    QTest::newRow("off is shown off and stays off") << desligado << false << false << "false"
                                                    << "..." << 0;
    QTest::newRow("turned back on, the bar fills at once") << desligado << true << false << "true"
                                                           << "Casa" << 0;
    // "talvez" is read as on, the default, and the save writes "true". The file with the
    // unreadable value is not lost: one copy of it is put aside.
    QTest::newRow("a value that is no choice: on, and the file kept beside")
        << QByteArray("[sugestoes]\nvocabulario_base=talvez\n") << false << true << "true"
        << "Casa" << 1;
}

// The option applies to the keyboard that opened the dialog and lives in its own settings file,
// never in the configuration file of the home folder.
void TestModalOpcoes::vocabulario_base() {
    QFETCH(QByteArray, arquivo);
    QFETCH(bool, clicar);
    QFETCH(bool, marcada);
    QFETCH(QString, gravado);
    QFETCH(QString, barra);
    QFETCH(int, copias);

    Janela j;
    QVERIFY(j.home.is_valid());
    const QString caminho = suggestion_settings_path();
    QVERIFY(QDir().mkpath(QFileInfo(caminho).absolutePath()));
    if (!arquivo.isNull())
        QVERIFY(escrever_arquivo(caminho, arquivo));
    // With a vocabulary of a single word, the first button has only two likely texts, so it shows
    // plainly whether the base vocabulary is in use.
    const QString vocabulario = j.home.file_path("vocabulario.tsv");
    QVERIFY(escrever_arquivo(vocabulario, "casa\t5\n"));
    // The window was built before the settings file was written, so its engine is replaced by one
    // that uses the test's vocabulary and the setting just stored. The bar is refreshed
    // afterwards, since its texts date from the earlier engine.
    j.w.modelo->suggestion_engine = std::make_unique<WordSuggestionEngine>(
        PALAVRAS_PATH(), vocabulario, read_suggestion_settings(caminho).base_vocabulary);
    j.w._atualizar_sugestoes();

    // Opened by the keyboard, which applies what the dialog saves.
    j.clicar(QStringLiteral("Op\u00e7\u00f5es"));
    // The dialog belongs to the window, not to the test. A QPointer turns null if the dialog is
    // deleted, so the check below covers a dialog that never opened or is already gone.
    QPointer<ModalOpcoes> aberto = j.w.dialogo_opcoes;
    QVERIFY(aberto);
    ModalOpcoes &d = *aberto;
    QCOMPARE(d.cb_vocabulario_base->isChecked(), marcada);
    if (clicar)
        d.cb_vocabulario_base->click();
    botao_salvar(d)->click();
    // Read after the click that closes the dialog, so the dialog must not be deleted inside that
    // click.
    QVERIFY(d.config_salva);

    // Reads the file on its own, without the program's reader, which would turn a bad value into
    // the default and hide it.
    QSettings lido(caminho, QSettings::IniFormat);
    QCOMPARE(lido.value("sugestoes/vocabulario_base").toString(), gravado);
    QCOMPARE(postos_de_lado(caminho).size(), copias);
    // The test does not refresh the bar after the save, so a changed text here comes from the
    // window applying the setting by itself.
    QCOMPARE(j.w.botoes_sugestao[0]->text(), barra);
    QVERIFY(!ler_config().contains("vocabulario"));
}

// after is "mode dur=N vel=N som=yes|no open|closed file=same|written".
void TestModalOpcoes::dwell_data() {
    QTest::addColumn<QString>("controle");
    QTest::addColumn<bool>("ligado");
    QTest::addColumn<QString>("depois");

    // The texts go through fromUtf8() because some rows hold a minus sign outside ASCII.
    const auto linha = [](const char *nome, const char *controle, bool ligado, const char *depois) {
        QTest::newRow(nome) << QString::fromUtf8(controle) << ligado << QString::fromUtf8(depois);
    };
    linha("a general option is checked", "Usar som de clique", true,
          "focalizar dur=50 vel=50 som=yes open file=same");
    linha("a mode box picks its mode", "rastrear", true,
          "rastrear dur=50 vel=50 som=no open file=same");
    linha("the checked mode stays checked", "focalizar", true,
          "focalizar dur=50 vel=50 som=no open file=same");
    // A step button moves its slider by 10, from 50 to 60 or 40, and must leave the other slider
    // alone.
    linha("the duration's + moves it one step up", "sli_dur.plus", true,
          "focalizar dur=60 vel=50 som=no open file=same");
    linha("the duration's − moves it one step down", "sli_dur.minus", true,
          "focalizar dur=40 vel=50 som=no open file=same");
    linha("the speed's + moves it one step up", "sli_vel.plus", true,
          "focalizar dur=50 vel=60 som=no open file=same");
    linha("the speed's − moves it one step down", "sli_vel.minus", true,
          "focalizar dur=50 vel=40 som=no open file=same");
    linha("FECHAR E SALVAR saves and closes", "FECHAR E SALVAR", true,
          "focalizar dur=50 vel=50 som=no closed file=written");
    // With dwell off, a check box, a step button and the save button each have to ignore the
    // resting pointer; the expected state is the one at opening.
    linha("dwell off: resting on a box does nothing", "Usar som de clique", false,
          "focalizar dur=50 vel=50 som=no open file=same");
    linha("dwell off: resting on a + does nothing", "sli_dur.plus", false,
          "focalizar dur=50 vel=50 som=no open file=same");
    linha("dwell off: resting on FECHAR E SALVAR does nothing", "FECHAR E SALVAR", false,
          "focalizar dur=50 vel=50 som=no open file=same");
}

void TestModalOpcoes::dwell() {
    QFETCH(QString, controle);
    QFETCH(bool, ligado);
    QFETCH(QString, depois);

    TemporaryHome home;
    QVERIFY(home.is_valid());
    // Not as the dialog writes it, so that a save shows.
    const QByteArray arquivo = R"({"modo": "focalizar", "duracao_slider": 50})";
    QVERIFY(escrever_config(arquivo));

    ModalOpcoes d;
    d.set_dwell(ligado, 300);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    // Controls that caixa() cannot find, since they are not check boxes. The names are those used
    // in the table's controle column.
    const QHash<QString, QWidget *> passos{
        {QStringLiteral("sli_dur.plus"), d.passos_dur.mais},
        {QStringLiteral("sli_dur.minus"), d.passos_dur.menos},
        {QStringLiteral("sli_vel.plus"), d.passos_vel.mais},
        {QStringLiteral("sli_vel.minus"), d.passos_vel.menos},
        {QStringLiteral("FECHAR E SALVAR"), botao_salvar(d)},
    };
    // A name that is not in the map falls back to the check boxes; if it is unknown there too, the
    // result is null and the next check names it.
    QWidget *alvo = passos.value(controle, caixa(d, controle));
    QVERIFY2(alvo, qPrintable(controle));
    DwellCycle *ciclo = ciclo_de(d.alvos_dwell, alvo);
    QVERIFY2(ciclo, "the control is no dwell target");
    QCOMPARE(ciclo->dwell_duration, 300);

    // The event is sent straight to the control, so the test does not depend on where the real
    // pointer is.
    QEnterEvent entrada(QPointF(5, 5), QPointF(5, 5), alvo->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(alvo, &entrada);
    QCOMPARE(ciclo->dwell_timer->isActive(), ligado);
    // The bar as the user sees it does not move or resize the control.
    const QRect antes = alvo->geometry();
    if (ligado) {
        // Draws a step of the progress bar without waiting for the timer, then delivers the
        // pending layout requests. Without that delivery, a size change would still be queued and
        // the comparison would pass too early.
        ciclo->_update_progress();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(alvo->geometry(), antes);
        // The timer is stopped and its handler called directly: the test does not wait out the 300
        // ms, and the timer cannot fire a second time.
        ciclo->dwell_timer->stop();
        ciclo->_on_dwell_timeout();
    }

    // The whole state goes into one string, so a failing row shows at once which part moved,
    // including parts that the control should not touch.
    const QString visto =
        QStringLiteral("%1 dur=%2 vel=%3 som=%4 %5 file=%6")
            .arg(modo_marcado(d))
            .arg(d.sli_dur->value())
            .arg(d.sli_vel->value())
            .arg(caixa(d, QStringLiteral("Usar som de clique"))->isChecked() ? "yes" : "no")
            .arg(d.isVisible() ? "open" : "closed")
            .arg(ler_config() == arquivo ? "same" : "written");
    QCOMPARE(visto, depois);
    // Holds after the save has closed the dialog too: the record still matches the boxes.
    QCOMPARE(d.obter_config().modo, modo_marcado(d));
}

// A picture of the dialog for people to look at, not compared.
void TestModalOpcoes::captura() {
    // Without a folder the test is reported as skipped, not as passed.
    if (captures_folder().isEmpty())
        QSKIP("set TECLADO_CAPTURAS to a folder to save a picture of the dialog");
    TemporaryHome home;
    QVERIFY(home.is_valid());
    QVERIFY(escrever_config(R"({"modo": "focalizar", "duracao_slider": 30})"));

    ModalOpcoes d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(save_capture(d, QStringLiteral("modal_opcoes.png")));
}

// The moc output is included after the class because Q_OBJECT stands in a .cpp file: the generated
// code needs the full class definition above it.
QTEST_MAIN(TestModalOpcoes)
#include "test_modal_opcoes.moc"
