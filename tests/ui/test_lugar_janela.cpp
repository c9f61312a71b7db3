#include "config/window_place.h"
#include "janela_teste.h"
#include "ui/lugar_janela.h"

#include <QDir>
#include <QFile>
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
    void trazido_a_uma_tela_data();
    void trazido_a_uma_tela();
    void arquivo_data();
    void arquivo();
    void escrita_que_falha_nao_perde_nada();
    void janela_abre_embaixo_e_volta_onde_estava();
    void tela_que_sumiu();
};

using Telas = QList<ScreenArea>;
Q_DECLARE_METATYPE(WindowPlace)

void TestLugarJanela::primeiro_lugar_data() {
    QTest::addColumn<QRect>("livre");
    QTest::addColumn<QRect>("esperado");

    QTest::newRow("1280 x 900: the default size, bottom centre")
        << QRect(0, 0, 1280, 900) << QRect(300, 644, 680, 256);
    QTest::newRow("above a panel of 30 px") << QRect(0, 0, 1280, 870) << QRect(300, 614, 680, 256);
    QTest::newRow("2560 x 1440: the default size, bottom centre")
        << QRect(0, 0, 2560, 1440) << QRect(940, 1184, 680, 256);
    QTest::newRow("a second screen to the right")
        << QRect(1920, 0, 1280, 1024) << QRect(2220, 768, 680, 256);
    QTest::newRow("a small screen keeps the default")
        << QRect(0, 0, 800, 600) << QRect(60, 344, 680, 256);
}

void TestLugarJanela::primeiro_lugar() {
    QFETCH(QRect, livre);
    QFETCH(QRect, esperado);
    const QSize tamanho = first_window_size(livre);
    QCOMPARE(bottom_centre(livre, tamanho), esperado);
    QVERIFY(livre.contains(esperado));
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
    QTRY_COMPARE(
        j.w.frameGeometry(),
        bottom_centre(livre, first_window_size(livre) + j.w.frameGeometry().size() - j.w.size()));
    QCOMPARE(j.w.size(), first_window_size(livre));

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

QTEST_MAIN(TestLugarJanela)
#include "test_lugar_janela.moc"
