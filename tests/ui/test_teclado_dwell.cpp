#include "config/scan_settings.h"
#include "janela_teste.h"
#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"
#include "ui/rastreamento.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEnterEvent>
#include <QPointer>
#include <QSlider>
#include <QTimer>

// The window's dwell mode: from the configuration file at start, through the Dwell key and the
// options dialog, to every button.
class TestTecladoDwell : public QObject {
    Q_OBJECT

private slots:
    void configuracao_data();
    void configuracao();
    void dwell_na_tecla_dwell_desliga();
    void repouso_na_tecla_dwell_data();
    void repouso_na_tecla_dwell();
    void opcoes_data();
    void opcoes();
    void dwell_ao_lado_do_rastreio_data();
    void dwell_ao_lado_do_rastreio();
    void modo_pedido_data();
    void modo_pedido();
};

namespace {
QByteArray config(const char *modo, int slider) {
    return QStringLiteral("{\n  \"modo\": \"%1\",\n  \"duracao_slider\": %2\n}")
        .arg(QLatin1String(modo))
        .arg(slider)
        .toUtf8();
}

void verificar_botoes(TecladoAjustado &w, bool ativo, int duracao) {
    QCOMPARE(w.dwell_ativo, ativo);
    QCOMPARE(w.dwell_duracao, duracao);
    QCOMPARE(w.dwell_buttons.size(), 86);
    for (DwellButton *b : w.dwell_buttons) {
        QCOMPARE(b->dwell_enabled, ativo);
        QCOMPARE(b->dwell_duration, duracao);
    }
    QCOMPARE(w.btn_dwell->text(), ativo ? QStringLiteral("Dwell \u2713") : QStringLiteral("Dwell"));
    QCOMPARE(w.btn_dwell->objectName(),
             ativo ? QStringLiteral("dwell_on") : QStringLiteral("extra_btn"));
}
}  // namespace

// A configuration file → the state at start; then the Dwell key → the file it writes.
void TestTecladoDwell::configuracao_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<bool>("ativo");
    QTest::addColumn<int>("duracao");
    QTest::addColumn<QByteArray>("gravado");

    QTest::newRow("no file: click mode at 1150 ms")
        << QByteArray() << false << 1150 << config("focalizar", 50);
    QTest::newRow("dwell with the slider at 0")
        << config("focalizar", 0) << true << 300 << config("clicar", 0);
    QTest::newRow("only the mode: 1150 ms, and 50 is written")
        << QByteArray(R"({"modo": "focalizar"})") << true << 1150 << config("clicar", 50);
    QTest::newRow("track mode starts off and the key turns dwell on beside it, the mode kept")
        << config("rastrear", 20) << false << 640 << config("rastrear", 20);
    QTest::newRow("a mode outside the three is not dwell")
        << QByteArray(R"({"modo": "voar", "duracao_slider": 10})") << false << 470
        << config("focalizar", 10);
    QTest::newRow("an extra key is dropped at the next write")
        << QByteArray(R"({"modo": "clicar", "duracao_slider": 30, "tema": "escuro"})") << false
        << 810 << config("focalizar", 30);
    QTest::newRow("a slider of the wrong type counts as missing")
        << QByteArray(R"({"modo": "focalizar", "duracao_slider": "70"})") << true << 1150
        << config("clicar", 50);
    QTest::newRow("a mode of the wrong type counts as missing")
        << QByteArray(R"({"modo": 1, "duracao_slider": 100})") << false << 2000
        << config("focalizar", 100);
    QTest::newRow("a slider above the range is held at 100")
        << QByteArray(R"({"modo": "focalizar", "duracao_slider": 250})") << true << 2000
        << config("clicar", 100);
    QTest::newRow("a slider below the range is held at 0")
        << QByteArray(R"({"modo": "clicar", "duracao_slider": -4})") << false << 300
        << config("focalizar", 0);
    QTest::newRow("not JSON: the defaults")
        << QByteArray("{modo: focalizar") << false << 1150 << config("focalizar", 50);
}

void TestTecladoDwell::configuracao() {
    QFETCH(QByteArray, arquivo);
    QFETCH(bool, ativo);
    QFETCH(int, duracao);
    QFETCH(QByteArray, gravado);

    Janela j;
    if (!arquivo.isNull()) {
        QVERIFY(j.home.write(".teclado_config.json", arquivo));
        j.reiniciar();
    }
    TecladoAjustado &w = j.atual();
    verificar_botoes(w, ativo, duracao);
    // Nothing is written at start.
    QCOMPARE(j.home.read(".teclado_config.json"), arquivo);

    w.btn_dwell->click();
    verificar_botoes(w, !ativo, duracao);
    QCOMPARE(j.home.read(".teclado_config.json"), gravado);
    w.btn_dwell->click();
    verificar_botoes(w, ativo, duracao);
    QVERIFY(j.rec->events.isEmpty());

    // A file that could not be read is kept aside before the first write replaces it.
    if (arquivo.startsWith("{modo")) {
        const QStringList lado =
            QDir(QFileInfo(j.home.file_path(".teclado_config.json")).path())
                .entryList({".teclado_config.json.*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(lado.size(), 1);
        QCOMPARE(j.home.read(qPrintable(lado.first())), arquivo);
    }
}

void TestTecladoDwell::dwell_na_tecla_dwell_desliga() {
    Janela j;
    j.w.btn_dwell->click();
    QVERIFY(j.w.dwell_ativo);
    // Switching dwell on does not arm the key under the pointer.
    QVERIFY(!j.w.btn_dwell->is_hovering);

    QEnterEvent entrada(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(j.w.btn_dwell, &entrada);
    QVERIFY(j.w.btn_dwell->is_hovering);
    j.w.btn_dwell->_on_dwell_timeout();
    // Switching off resets every button, this one included: its activation look goes at once.
    verificar_botoes(j.w, false, 1150);
    QVERIFY(j.w.btn_dwell->styleSheet().isEmpty());
    QVERIFY(!j.w.btn_dwell->is_hovering);
    QCOMPARE(j.home.read(".teclado_config.json"), config("clicar", 50));
}

// The Dwell key answers a rest whatever the mode: with dwell off, twice the dwell time turns it
// on, so that a user who cannot click starts it alone; with dwell on, the dwell time turns it off.
void TestTecladoDwell::repouso_na_tecla_dwell_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<int>("repouso");  // the rest the Dwell key waits for, in ms
    QTest::addColumn<bool>("ativo");   // dwell after the rest
    QTest::addColumn<QByteArray>("gravado");
    QTest::addColumn<bool>("rastreando");

    QTest::newRow("click mode: twice 1150 ms turns dwell on, and it is saved")
        << config("clicar", 50) << 2300 << true << config("focalizar", 50) << false;
    QTest::newRow("no file at all: the same")
        << QByteArray() << 2300 << true << config("focalizar", 50) << false;
    QTest::newRow("the longest dwell: twice 2000 ms")
        << config("clicar", 100) << 4000 << true << config("focalizar", 100) << false;
    QTest::newRow("scanning: dwell beside it, the mode kept")
        << config("rastrear", 0) << 600 << true << config("rastrear", 0) << true;
    QTest::newRow("dwell on: the dwell time turns it off, as ever")
        << config("focalizar", 50) << 1150 << false << config("clicar", 50) << false;
}

void TestTecladoDwell::repouso_na_tecla_dwell() {
    QFETCH(QByteArray, arquivo);
    QFETCH(int, repouso);
    QFETCH(bool, ativo);
    QFETCH(QByteArray, gravado);
    QFETCH(bool, rastreando);

    Janela j;
    if (!arquivo.isNull())
        QVERIFY(j.home.write(".teclado_config.json", arquivo));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    QCOMPARE(w.dwell_ativo, !ativo);
    const auto entrar = [](QWidget *botao) {
        QEnterEvent entrada(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(botao, &entrada);
    };
    // With dwell off no other key arms.
    entrar(w.botoes_letras.value("a"));
    QCOMPARE(w.botoes_letras.value("a")->is_hovering, w.dwell_ativo);
    entrar(w.btn_dwell);
    QVERIFY(w.btn_dwell->is_hovering);
    QCOMPARE(w.btn_dwell->dwell_timer->interval(), repouso);
    w.btn_dwell->_update_progress();
    QVERIFY(!w.btn_dwell->styleSheet().isEmpty());
    w.btn_dwell->_on_dwell_timeout();
    QCOMPARE(w.dwell_ativo, ativo);
    for (DwellButton *b : w.dwell_buttons)
        QCOMPARE(b->dwell_enabled, ativo);
    QCOMPARE(j.home.read(".teclado_config.json"), gravado);
    QCOMPARE(w.rastreamento->ativo(), rastreando);
    QCOMPARE(w.btn_dwell->objectName(),
             ativo ? QStringLiteral("dwell_on") : QStringLiteral("extra_btn"));
    QVERIFY(j.rec->events.isEmpty());
}

// The options dialog: accepted applies what it saved, anything else changes nothing.
void TestTecladoDwell::opcoes_data() {
    QTest::addColumn<bool>("aceitar");
    QTest::addColumn<bool>("focalizar");
    QTest::addColumn<int>("slider");
    QTest::addColumn<bool>("ativo");
    QTest::addColumn<int>("duracao");
    QTest::addColumn<QByteArray>("gravado");

    QTest::newRow("accepted with dwell")
        << true << true << 100 << true << 2000 << config("focalizar", 100);
    QTest::newRow("accepted with click")
        << true << false << 10 << false << 470 << config("clicar", 10);
    QTest::newRow("rejected changes nothing")
        << false << true << 100 << false << 810 << config("rastrear", 30);
}

void TestTecladoDwell::opcoes() {
    QFETCH(bool, aceitar);
    QFETCH(bool, focalizar);
    QFETCH(int, slider);
    QFETCH(bool, ativo);
    QFETCH(int, duracao);
    QFETCH(QByteArray, gravado);

    Janela j;
    QVERIFY(j.home.write(".teclado_config.json", config("rastrear", 30)));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    w.abrir_opcoes();
    // The dialog does not block the keyboard; while it is open the Dwell, Opções and Frases
    // keys do nothing, so no second dialog opens and no mode is switched under it.
    QPointer<ModalOpcoes> dialogo = w.dialogo_opcoes;
    QVERIFY(dialogo && dialogo->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    const QByteArray antes = j.home.read(".teclado_config.json");
    w.btn_dwell->click();
    j.clicar(QStringLiteral("Op\u00E7\u00F5es"));
    j.clicar(QStringLiteral("Frases"));
    QCOMPARE(w.findChildren<QDialog *>().size(), 1);
    QVERIFY(!w.dialogo_frases);
    QCOMPARE(j.home.read(".teclado_config.json"), antes);
    verificar_botoes(w, false, 810);
    dialogo->sli_dur->setValue(slider);
    (focalizar ? dialogo->cb_focalizar : dialogo->cb_clicar)->click();
    if (aceitar)
        dialogo->_salvar_e_fechar();
    else
        dialogo->reject();
    QTRY_VERIFY(!dialogo);
    QVERIFY(!w.dialogo_opcoes);
    verificar_botoes(w, ativo, duracao);
    QCOMPARE(j.home.read(".teclado_config.json"), gravado);
    QCOMPARE(w.config.duracao_ms, duracao);
    // The Dwell key afterwards still writes exactly the two keys; still scanning, it turns dwell
    // on beside it and the file keeps "rastrear".
    w.btn_dwell->click();
    QCOMPARE(w.dwell_ativo, !ativo);
    QCOMPARE(j.home.read(".teclado_config.json"),
             aceitar ? config(ativo ? "clicar" : "focalizar", slider) : config("rastrear", 30));
}

// Dwell turned on beside scanning comes back with scanning at the next start, and goes when the
// mode leaves scanning.
void TestTecladoDwell::dwell_ao_lado_do_rastreio_data() {
    QTest::addColumn<int>("cliques");         // on the Dwell key while scanning
    QTest::addColumn<QString>("salvo_como");  // the mode the dialog then saves; empty: no dialog
    QTest::addColumn<bool>("dwell");          // after a restart
    QTest::addColumn<bool>("rastreando");

    QTest::newRow("on: on again after a restart") << 1 << QString() << true << true;
    QTest::newRow("on and off: off after a restart") << 2 << QString() << false << true;
    QTest::newRow("on, the dialog saved still scanning: kept") << 1 << "rastrear" << true << true;
    QTest::newRow("on, the dialog saved with click: gone") << 1 << "clicar" << false << false;
}

void TestTecladoDwell::dwell_ao_lado_do_rastreio() {
    QFETCH(int, cliques);
    QFETCH(QString, salvo_como);
    QFETCH(bool, dwell);
    QFETCH(bool, rastreando);

    Janela j;
    QVERIFY(j.home.write(".teclado_config.json", config("rastrear", 30)));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    for (int i = 0; i < cliques; ++i)
        w.btn_dwell->click();
    QCOMPARE(w.dwell_ativo, cliques % 2 == 1);
    QCOMPARE(w.rastreamento->ativo(), true);
    if (!salvo_como.isEmpty()) {
        w.abrir_opcoes();
        QPointer<ModalOpcoes> dialogo = w.dialogo_opcoes;
        QVERIFY(dialogo);
        if (salvo_como == QLatin1String("clicar"))
            dialogo->cb_clicar->click();
        dialogo->_salvar_e_fechar();
        QTRY_VERIFY(!dialogo);
    }
    j.reiniciar();
    TecladoAjustado &depois = j.atual();
    QCOMPARE(depois.dwell_ativo, dwell);
    QCOMPARE(depois.rastreamento->ativo(), rastreando);
    for (DwellButton *b : depois.dwell_buttons)
        QCOMPARE(b->dwell_enabled, dwell);
    QCOMPARE(depois.btn_dwell->objectName(),
             dwell ? QStringLiteral("dwell_on") : QStringLiteral("extra_btn"));
}

// A mode asked for on the command line, at the start or by a second start: taken at once and
// kept, as the options dialog would keep it.
void TestTecladoDwell::modo_pedido_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QByteArray>("rastreio");  // the scanning settings, when given
    QTest::addColumn<bool>("dialogo_aberto");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("dwell");
    QTest::addColumn<bool>("rastreando");
    QTest::addColumn<QByteArray>("gravado");

    const QByteArray nenhum;
    QTest::newRow("click mode, --dwell: dwell on, saved")
        << config("clicar", 20) << nenhum << false << "focalizar" << true << false
        << config("focalizar", 20);
    QTest::newRow("click mode, --rastrear: scanning, saved")
        << config("clicar", 20) << nenhum << false << "rastrear" << false << true
        << config("rastrear", 20);
    QTest::newRow("dwell, --clique: dwell off, saved")
        << config("focalizar", 20) << nenhum << false << "clicar" << false << false
        << config("clicar", 20);
    QTest::newRow("scanning, --dwell: scanning stops")
        << config("rastrear", 20) << nenhum << false << "focalizar" << true << false
        << config("focalizar", 20);
    QTest::newRow("scanning with dwell beside, --rastrear: both, the file as it was")
        << config("rastrear", 20) << QByteArray("[rastreamento]\ndwell_junto=true\n") << false
        << "rastrear" << true << true << config("rastrear", 20);
    QTest::newRow("no file, --clique: nothing to write")
        << nenhum << nenhum << false << "clicar" << false << false << nenhum;
    QTest::newRow("an unknown mode changes nothing")
        << config("clicar", 20) << nenhum << false << "voar" << false << false
        << config("clicar", 20);
    QTest::newRow("the options dialog open: it shows the mode asked for")
        << config("clicar", 20) << nenhum << true << "rastrear" << false << true
        << config("rastrear", 20);
}

void TestTecladoDwell::modo_pedido() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QByteArray, rastreio);
    QFETCH(bool, dialogo_aberto);
    QFETCH(QString, modo);
    QFETCH(bool, dwell);
    QFETCH(bool, rastreando);
    QFETCH(QByteArray, gravado);

    Janela j;
    if (!arquivo.isNull())
        QVERIFY(j.home.write(".teclado_config.json", arquivo));
    if (!rastreio.isNull()) {
        QVERIFY(QDir().mkpath(QFileInfo(scan_settings_path()).path()));
        QVERIFY(j.home.write(".config/teclado-virtual/rastreamento.conf", rastreio));
    }
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    if (dialogo_aberto)
        w.abrir_opcoes();
    w.mudar_de_modo(modo);
    QCOMPARE(w.dwell_ativo, dwell);
    for (DwellButton *b : w.dwell_buttons)
        QCOMPARE(b->dwell_enabled, dwell);
    QCOMPARE(w.rastreamento->ativo(), rastreando);
    QCOMPARE(j.home.read(".teclado_config.json"), gravado);
    if (dialogo_aberto) {
        ModalOpcoes *d = w.dialogo_opcoes;
        QVERIFY(d);
        QVERIFY(d->cb_rastrear->isChecked());
        QVERIFY(!d->cb_clicar->isChecked() && !d->cb_focalizar->isChecked());
        d->_salvar_e_fechar();
        QCOMPARE(j.home.read(".teclado_config.json"), gravado);
    }
    // Kept: the next start without an option is in the same mode.
    j.reiniciar();
    QCOMPARE(j.atual().dwell_ativo, dwell);
    QCOMPARE(j.atual().rastreamento->ativo(), rastreando);
    QVERIFY(j.rec->events.isEmpty());
}

QTEST_MAIN(TestTecladoDwell)
#include "test_teclado_dwell.moc"
