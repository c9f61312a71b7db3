#include "config/option_settings.h"
#include "config/suggestion_settings.h"
#include "config/window_place.h"
#include "janela_teste.h"
#include "ui/lugar_janela.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Where the keyboard window opens, and that the place the user gave it lasts: the rules on
// rectangles, the settings file, and the window itself on the offscreen screen.
class TestLugarJanela : public QObject {
    Q_OBJECT

private slots:
    void primeiro_lugar_data();
    void primeiro_lugar();
    void teclas_no_tamanho_data();
    void teclas_no_tamanho();
    void nao_encolhe_alem_do_minimo();
    void trazido_a_uma_tela_data();
    void trazido_a_uma_tela();
    void arquivo_data();
    void arquivo();
    void escrita_que_falha_nao_perde_nada();
    void janela_abre_embaixo_e_volta_onde_estava();
    void tela_que_sumiu();
    void tela_que_encolheu_data();
    void tela_que_encolheu();
    void paineis_desde_o_inicio_data();
    void paineis_desde_o_inicio();
};

using Telas = QList<ScreenArea>;

// The offscreen platform's screen, as the window reads it.
ScreenMetrics primeira_tela() {
    const QScreen *tela = QGuiApplication::primaryScreen();
    return {tela->geometry(), tela->availableGeometry(), tela->physicalSize(),
            tela->logicalDotsPerInch()};
}
Q_DECLARE_METATYPE(WindowPlace)
Q_DECLARE_METATYPE(ScreenMetrics)

void TestLugarJanela::primeiro_lugar_data() {
    QTest::addColumn<ScreenMetrics>("tela");
    QTest::addColumn<QSize>("moldura");
    QTest::addColumn<QSize>("esperado");

    const auto tela = [](QRect livre, QSizeF mm, double dpi = 96, QRect inteira = {}) {
        return ScreenMetrics{inteira.isNull() ? livre : inteira, livre, mm, dpi};
    };
    const QSize sem_moldura(0, 0);
    QTest::newRow("1280 x 900 at 96 dpi: the default")
        << tela({0, 0, 1280, 900}, {339, 238}) << sem_moldura << QSize(680, 256);
    QTest::newRow("above a panel of 30 px")
        << tela({0, 0, 1280, 870}, {339, 238}, 96, {0, 0, 1280, 900}) << sem_moldura
        << QSize(680, 256);
    QTest::newRow("a second screen to the right, at 100 dpi")
        << tela({1920, 0, 1280, 1024}, {325, 260}) << sem_moldura << QSize(680, 256);
    QTest::newRow("27-inch 2560 x 1440: keys of 8.5 mm")
        << tela({0, 0, 2560, 1440}, {597, 336}) << sem_moldura << QSize(728, 274);
    QTest::newRow("27-inch 3840 x 2160")
        << tela({0, 0, 3840, 2160}, {597, 336}) << sem_moldura << QSize(1093, 411);
    QTest::newRow("15.6-inch 3840 x 2160")
        << tela({0, 0, 3840, 2160}, {344, 194}) << sem_moldura << QSize(1897, 714);
    QTest::newRow("no physical size: the logical dpi")
        << tela({0, 0, 1920, 1080}, {}, 144) << sem_moldura << QSize(963, 362);
    QTest::newRow("a size no screen has (a television in cm): the logical dpi")
        << tela({0, 0, 1920, 1080}, {1600, 900}) << sem_moldura << QSize(680, 256);
    QTest::newRow("pixels that would not be square: the logical dpi")
        << tela({0, 0, 1920, 1080}, {200, 400}) << sem_moldura << QSize(680, 256);
    QTest::newRow("a wide short screen: no taller than the default")
        << tela({0, 0, 3840, 400}, {597, 62}) << sem_moldura << QSize(680, 256);
    QTest::newRow("800 x 600 keeps the default")
        << tela({0, 0, 800, 600}, {203, 152}) << sem_moldura << QSize(680, 256);
    QTest::newRow("640 x 480 with a frame: shrunk to fit, the frame too")
        << tela({0, 0, 640, 480}, {163, 122}) << QSize(4, 24) << QSize(636, 239);
    QTest::newRow("a screen under the minimum: the whole free area")
        << tela({0, 0, 400, 150}, {102, 38}) << sem_moldura << QSize(400, 150);
}

void TestLugarJanela::primeiro_lugar() {
    QFETCH(ScreenMetrics, tela);
    QFETCH(QSize, moldura);
    QFETCH(QSize, esperado);
    const QSize tamanho = first_window_size(tela, moldura);
    QCOMPARE(tamanho, esperado);
    const QRect lugar = bottom_centre(tela.available, tamanho + moldura);
    QVERIFY(tela.available.contains(lugar));
    QCOMPARE(lugar.bottom(), tela.available.bottom());
    QVERIFY(std::abs(lugar.center().x() - tela.available.center().x()) <= 1);
}

// The sizes above stand on the keys the window has at each size: they must not drift apart.
void TestLugarJanela::teclas_no_tamanho_data() {
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<int>("menor_lado");
    QTest::addColumn<bool>("exato");
    QTest::newRow("the default: DEFAULT_KEY_PX") << DEFAULT_WINDOW_SIZE << DEFAULT_KEY_PX << true;
    QTest::newRow("the minimum: 24 px") << MINIMUM_WINDOW_SIZE << 24 << false;
    QTest::newRow("twice the default: keys at least twice as large")
        << DEFAULT_WINDOW_SIZE * 2 << 2 * DEFAULT_KEY_PX << false;
}

void TestLugarJanela::teclas_no_tamanho() {
    QFETCH(QSize, tamanho);
    QFETCH(int, menor_lado);
    QFETCH(bool, exato);
    Janela j;
    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    j.w.resize(tamanho);
    QTRY_COMPARE(j.w.size(), tamanho);
    int menor = INT_MAX;
    for (DwellButton *tecla : std::as_const(j.w.botoes_letras))
        menor = std::min({menor, tecla->width(), tecla->height()});
    if (exato)
        QVERIFY2(std::abs(menor - menor_lado) <= 1, qPrintable(QString::number(menor)));
    else
        QCOMPARE_GE(menor, menor_lado);
}

void TestLugarJanela::nao_encolhe_alem_do_minimo() {
    Janela j;
    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    j.w.resize(200, 80);
    QTRY_COMPARE(j.w.size(), MINIMUM_WINDOW_SIZE);
    // With the numeric keypad on, its room comes on top of the minimum.
    OptionSettings opcoes;
    opcoes.numeric_keypad = true;
    j.w.aplicar_opcoes(opcoes, {});
    j.w.resize(200, 80);
    QTRY_VERIFY(j.w.width() > MINIMUM_WINDOW_SIZE.width());
    QCOMPARE_GE(j.w.botoes_letras.value("a")->height(), 24);
}

void TestLugarJanela::trazido_a_uma_tela_data() {
    QTest::addColumn<WindowPlace>("salvo");
    QTest::addColumn<Telas>("telas");
    QTest::addColumn<WindowPlace>("esperado");

    const Telas uma{{"eDP-1", QRect(0, 0, 1280, 800)}};
    const Telas duas{{"eDP-1", QRect(0, 0, 1280, 800)}, {"HDMI-1", QRect(1280, 0, 1920, 1050)}};
    // Frames of 2 px a side and a 20 px title bar.
    const WindowPlace no_hdmi{"HDMI-1", QRect(2000, 500, 904, 362), QSize(900, 340)};

    QTest::newRow("its screen still there: as it was") << no_hdmi << duas << no_hdmi;
    QTest::newRow("past its screen's edge: moved back inside, the same size")
        << WindowPlace{"eDP-1", QRect(900, 700, 684, 278), QSize(680, 256)} << uma
        << WindowPlace{"eDP-1", QRect(596, 522, 684, 278), QSize(680, 256)};
    QTest::newRow("its screen gone: onto the one left, moved inside")
        << no_hdmi << uma << WindowPlace{"eDP-1", QRect(376, 438, 904, 362), QSize(900, 340)};
    QTest::newRow("its screen gone, far off every screen: onto the fallback")
        << WindowPlace{"DP-3", QRect(-5000, 4000, 684, 278), QSize(680, 256)} << duas
        << WindowPlace{"eDP-1", QRect(0, 522, 684, 278), QSize(680, 256)};
    QTest::newRow("renamed screen: the one that holds most of the frame")
        << WindowPlace{"DP-3", QRect(1400, 100, 684, 278), QSize(680, 256)} << duas
        << WindowPlace{"HDMI-1", QRect(1400, 100, 684, 278), QSize(680, 256)};
    QTest::newRow("larger than its screen: shrunk in its proportions, then inside")
        << WindowPlace{"eDP-1", QRect(100, 100, 2044, 790), QSize(2040, 768)} << uma
        << WindowPlace{"eDP-1", QRect(0, 100, 1280, 502), QSize(1276, 480)};
}

void TestLugarJanela::trazido_a_uma_tela() {
    QFETCH(WindowPlace, salvo);
    QFETCH(Telas, telas);
    QFETCH(WindowPlace, esperado);
    const WindowPlace lugar = clamp_place(salvo, telas, QStringLiteral("eDP-1"));
    QCOMPARE(lugar.screen, esperado.screen);
    QCOMPARE(lugar.frame, esperado.frame);
    QCOMPARE(lugar.size, esperado.size);
    // The proportions of the window's own area are kept within a pixel.
    const double antes = double(salvo.size.width()) / salvo.size.height();
    const double depois = double(lugar.size.width()) / lugar.size.height();
    QVERIFY2(qAbs(antes - depois) * lugar.size.height() <= 1.5,
             qPrintable(QString::number(depois)));
}

// The settings file's text → what is read, and whether the first save kept it beside.
void TestLugarJanela::arquivo_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<int>("leitura");
    QTest::addColumn<bool>("guardado_ao_lado");

    const QByteArray bom =
        "[window]\nscreen=eDP-1\nx=10\ny=-20\nwidth=684\nheight=278\n"
        "client_width=680\nclient_height=256\n";
    QTest::newRow("no file") << QByteArray() << int(PlaceReading::Missing) << false;
    QTest::newRow("a place") << bom << int(PlaceReading::Read) << false;
    QTest::newRow("other groups only")
        << QByteArray("[other]\na=1\n") << int(PlaceReading::Missing) << false;
    QTest::newRow("a size that is no number")
        << QByteArray(bom).replace("width=684", "width=lots") << int(PlaceReading::Damaged) << true;
    QTest::newRow("a client larger than its frame")
        << QByteArray(bom).replace("client_width=680", "client_width=900")
        << int(PlaceReading::Damaged) << true;
    QTest::newRow("a value missing")
        << QByteArray(bom).replace("height=278\n", "") << int(PlaceReading::Damaged) << true;
}

void TestLugarJanela::arquivo() {
    QFETCH(QByteArray, texto);
    QFETCH(int, leitura);
    QFETCH(bool, guardado_ao_lado);

    TemporaryHome home;
    const QString caminho = window_settings_path();
    QVERIFY(caminho.startsWith(home.file_path(".config/")));
    if (!texto.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(caminho).absolutePath()));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    const SavedPlace lido = read_window_place(caminho);
    QCOMPARE(int(lido.reading), leitura);
    if (lido.reading == PlaceReading::Read) {
        QCOMPARE(lido.place.screen, QStringLiteral("eDP-1"));
        QCOMPARE(lido.place.frame, QRect(10, -20, 684, 278));
        QCOMPARE(lido.place.size, QSize(680, 256));
    }

    const WindowPlace novo{"HDMI-1", QRect(1300, 400, 904, 362), QSize(900, 340)};
    QVERIFY(write_window_place(caminho, novo, lido.reading == PlaceReading::Damaged));
    const SavedPlace relido = read_window_place(caminho);
    QCOMPARE(int(relido.reading), int(PlaceReading::Read));
    QCOMPARE(relido.place, novo);
    const QStringList ao_lado = QFileInfo(caminho).dir().entryList({"janela.conf.danificado-*"});
    QCOMPARE(ao_lado.size(), guardado_ao_lado ? 1 : 0);
    if (guardado_ao_lado) {
        QFile f(QFileInfo(caminho).dir().filePath(ao_lado.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), texto);
    }
}

void TestLugarJanela::escrita_que_falha_nao_perde_nada() {
    Janela j;
    // The configuration folder is a file: nothing can be made inside it.
    QVERIFY(j.home.write(".config", "not a folder"));
    const QString caminho = window_settings_path();
    QVERIFY(!write_window_place(caminho, {"eDP-1", QRect(0, 0, 684, 278), QSize(680, 256)}, false));
    QCOMPARE(j.home.read(".config"), QByteArray("not a folder"));

    // The window goes on, says so once, and succeeds as soon as the folder can be made.
    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    auto *lugar = j.w.findChild<LugarJanela *>();
    QVERIFY(lugar);
    j.w.move(j.w.pos() - QPoint(10, 10));
    QVERIFY(!lugar->salvar());
    QVERIFY(!lugar->salvo);
    QVERIFY(QFile::remove(j.home.file_path(".config")));
    QVERIFY(lugar->salvar());
    QCOMPARE(int(read_window_place(caminho).reading), int(PlaceReading::Read));
}

void TestLugarJanela::janela_abre_embaixo_e_volta_onde_estava() {
    Janela j;
    const QRect livre = QGuiApplication::primaryScreen()->availableGeometry();
    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    // The offscreen platform draws a frame of its own, as a window manager would.
    const auto borda = [&] { return j.w.frameGeometry().size() - j.w.size(); };
    QTRY_COMPARE(j.w.frameGeometry(),
                 bottom_centre(livre, first_window_size(primeira_tela(), borda()) + borda()));
    QCOMPARE(j.w.size(), first_window_size(primeira_tela(), borda()));

    // Moved and resized by the user: written once the moves stop.
    auto *lugar = j.w.findChild<LugarJanela *>();
    QVERIFY(lugar);
    QSignalSpy escrito(lugar->adiamento, &QTimer::timeout);
    j.w.move(20, 30);
    j.w.resize(700, 300);
    QVERIFY(escrito.wait(5000));
    const SavedPlace lido = read_window_place(window_settings_path());
    QCOMPARE(int(lido.reading), int(PlaceReading::Read));
    const QSize moldura = j.w.frameGeometry().size() - j.w.size();
    QCOMPARE(lido.place.frame, QRect(QPoint(20, 30), QSize(700, 300) + moldura));
    QCOMPARE(lido.place.size, QSize(700, 300));

    // And at the next start it opens there, whatever the window was built with.
    j.reiniciar();
    QCOMPARE(j.atual().size(), QSize(680, 256));
    j.atual().show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.atual()));
    QCOMPARE(j.atual().frameGeometry(), QRect(QPoint(20, 30), QSize(700, 300) + moldura));
}

void TestLugarJanela::tela_que_sumiu() {
    Janela j;
    const QScreen *tela = QGuiApplication::primaryScreen();
    const QRect livre = tela->availableGeometry();
    QVERIFY(write_window_place(
        window_settings_path(),
        {"HDMI-9", QRect(livre.right() + 500, 40, 2004, 1004), QSize(2000, 1000)}, false));
    j.reiniciar();
    j.atual().show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.atual()));
    const QRect moldura = j.atual().frameGeometry();
    QVERIFY2(livre.contains(moldura), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                     .arg(moldura.x())
                                                     .arg(moldura.y())
                                                     .arg(moldura.width())
                                                     .arg(moldura.height())));
    QCOMPARE(j.atual().width() * 1000 / j.atual().height(), 2000);
}

namespace {
void ligar_paineis(TecladoAjustado &w, bool numerico, bool ponteiro);
}

// A screen that shrank leaves the window where it was, past the new edges; a window larger than
// the screen shrinks, in its proportions, with its keypad.
void TestLugarJanela::tela_que_encolheu_data() {
    QTest::addColumn<QRect>("antes");
    QTest::addColumn<bool>("numerico");
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    QTest::newRow("past the bottom right")
        << QRect(tela.right() - 100, tela.bottom() - 20, 680, 256) << false;
    QTest::newRow("past the top left") << QRect(-300, -200, 680, 256) << false;
    QTest::newRow("wider than the screen, with the keypad")
        << QRect(0, 0, tela.width() + 400, 300) << true;
}

void TestLugarJanela::tela_que_encolheu() {
    QFETCH(QRect, antes);
    QFETCH(bool, numerico);
    Janela j;
    ligar_paineis(j.w, numerico, false);
    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    j.w.setGeometry(antes);
    QTRY_COMPARE(j.w.geometry().size(), antes.size());
    j.w.findChild<LugarJanela *>()->manter_na_tela();
    const QRect tela = j.w.screen()->geometry();
    QTRY_VERIFY2(tela.contains(j.w.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(j.w.frameGeometry().x())
                                .arg(j.w.frameGeometry().y())
                                .arg(j.w.frameGeometry().width())
                                .arg(j.w.frameGeometry().height())));
    QCOMPARE_GE(j.w.botoes_letras.value("a")->height(), 24);
    QCOMPARE(j.w.painel_numerico->isVisible(), numerico);
}

namespace {
OptionSettings com_paineis(bool numerico, bool ponteiro) {
    OptionSettings opcoes;
    opcoes.numeric_keypad = numerico;
    opcoes.pointer_panel = ponteiro;
    return opcoes;
}

void ligar_paineis(TecladoAjustado &w, bool numerico, bool ponteiro) {
    w.aplicar_opcoes(com_paineis(numerico, ponteiro),
                     read_suggestion_settings(suggestion_settings_path()));
}

// What the panels look like: the window, each panel shown, and a key of the grid.
QString medidas(TecladoAjustado &w) {
    const auto tamanho = [](const QWidget *p) {
        return !p || p->isHidden() ? QStringLiteral("-")
                                   : QStringLiteral("%1x%2").arg(p->width()).arg(p->height());
    };
    return QStringLiteral("janela %1 teclado %2 ponteiro %3 tecla %4")
        .arg(tamanho(&w), tamanho(w.painel_numerico), tamanho(w.painel_ponteiro),
             tamanho(w.botoes_letras.value(QStringLiteral("a"))));
}

QString quadro(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void mostrar(TecladoAjustado &w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The layout settles the panels' sizes after the window's.
    QTest::qWait(50);
}
}  // namespace

// Started with the keypad, the pointer panel, both or none, at the first start or at a place
// kept by an earlier run: the window and the panels have the sizes they get when switched on
// while it runs; switched off, the window has the keyboard's size back; what is kept is that
// size, whatever the panels, and the window stays whole on its screen at the edge it was at.
void TestLugarJanela::paineis_desde_o_inicio_data() {
    QTest::addColumn<bool>("numerico");
    QTest::addColumn<bool>("ponteiro");
    QTest::addColumn<QString>("lugar");  // "primeiro", "solto" or "embaixo"

    const std::pair<const char *, QString> lugares[] = {
        {"first start", QStringLiteral("primeiro")},
        {"kept place away from the edges", QStringLiteral("solto")},
        {"kept place docked at the bottom", QStringLiteral("embaixo")}};
    for (const auto &[nome, lugar] : lugares) {
        QTest::newRow(qPrintable(QStringLiteral("%1, no panel").arg(nome)))
            << false << false << lugar;
        QTest::newRow(qPrintable(QStringLiteral("%1, keypad").arg(nome))) << true << false << lugar;
        QTest::newRow(qPrintable(QStringLiteral("%1, pointer panel").arg(nome)))
            << false << true << lugar;
        QTest::newRow(qPrintable(QStringLiteral("%1, both").arg(nome))) << true << true << lugar;
    }
}

void TestLugarJanela::paineis_desde_o_inicio() {
    QFETCH(bool, numerico);
    QFETCH(bool, ponteiro);
    QFETCH(QString, lugar);

    Janela j;
    QVERIFY(j.home.is_valid());
    const QRect livre = QGuiApplication::primaryScreen()->availableGeometry();
    mostrar(j.w);
    const QSize moldura = j.w.frameGeometry().size() - j.w.size();
    // A place as this version and the ones before it write it. Small enough for the keypad to
    // fit beside it on the screen; the first start's default does not, and is held to it.
    const QSize base_salva(560, 220);
    const QPoint canto =
        lugar == u"embaixo"
            ? QPoint(30, livre.bottom() + 1 - base_salva.height() - moldura.height())
            : QPoint(40, 60);
    const WindowPlace salvo{QGuiApplication::primaryScreen()->name(),
                            QRect(canto, base_salva + moldura), base_salva};
    const auto preparar = [&](bool n, bool p) {
        QVERIFY(write_option_settings(option_settings_path(), com_paineis(n, p)));
        if (lugar == u"primeiro")
            QFile::remove(window_settings_path());
        else
            QVERIFY(write_window_place(window_settings_path(), salvo, false));
    };

    // Switched on while it runs, from the same start without them.
    preparar(false, false);
    j.reiniciar();
    mostrar(j.atual());
    const QSize base = j.atual().size();
    QCOMPARE(base, lugar == u"primeiro" ? first_window_size(primeira_tela(), moldura) : base_salva);
    ligar_paineis(j.atual(), numerico, ponteiro);
    QTest::qWait(50);
    const QString ligados_ao_rodar = medidas(j.atual());
    const QRect quadro_ao_rodar = j.atual().frameGeometry();

    // Started with them on.
    preparar(numerico, ponteiro);
    j.reiniciar();
    mostrar(j.atual());
    TecladoAjustado *w = &j.atual();
    QCOMPARE(medidas(*w), ligados_ao_rodar);
    QVERIFY2(livre.contains(w->frameGeometry()), qPrintable(quadro(w->frameGeometry())));
    if (lugar == u"primeiro")
        QCOMPARE(w->frameGeometry().bottom(), livre.bottom());
    else
        QCOMPARE(w->frameGeometry(), quadro_ao_rodar);
    if (lugar == u"embaixo")
        QCOMPARE(w->frameGeometry().bottom(), livre.bottom());
    const QRect com_eles = w->frameGeometry();

    // What is kept is the keyboard without them, and it comes back as it was.
    auto *lugar_janela = w->findChild<LugarJanela *>();
    QVERIFY(lugar_janela);
    w->move(w->pos() + QPoint(0, -1));
    w->move(w->pos() + QPoint(0, 1));
    QVERIFY(lugar_janela->salvar());
    const SavedPlace lido = read_window_place(window_settings_path());
    QCOMPARE(int(lido.reading), int(PlaceReading::Read));
    QCOMPARE(lido.place.size, base);
    j.reiniciar();
    mostrar(j.atual());
    w = &j.atual();
    QCOMPARE(w->frameGeometry(), com_eles);
    QCOMPARE(medidas(*w), ligados_ao_rodar);

    // Switched off: the keyboard's own size, at the same edge.
    ligar_paineis(*w, false, false);
    QCOMPARE(w->size(), base);
    QVERIFY2(livre.contains(w->frameGeometry()), qPrintable(quadro(w->frameGeometry())));
    if (lugar != u"solto")
        QCOMPARE(w->frameGeometry().bottom(), livre.bottom());

    // And a restart with them off opens the keyboard at that size too.
    QVERIFY(lugar_janela = w->findChild<LugarJanela *>());
    QVERIFY(lugar_janela->salvar());
    QVERIFY(write_option_settings(option_settings_path(), com_paineis(false, false)));
    j.reiniciar();
    mostrar(j.atual());
    QCOMPARE(j.atual().size(), base);
    if (lugar != u"solto")
        QCOMPARE(j.atual().frameGeometry().bottom(), livre.bottom());
}

QTEST_MAIN(TestLugarJanela)
#include "test_lugar_janela.moc"
