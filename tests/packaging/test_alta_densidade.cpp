#include "capture.h"
#include "janela_teste.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

// The window on screens of higher density: the same logical size, every label still inside its
// key, and the picture drawn at the screen's own resolution. The screens come from the offscreen
// platform's configuration file (telas_densidade.json).
class TestAltaDensidade : public QObject {
    Q_OBJECT

private slots:
    void janela_data();
    void janela();
};

namespace {
QScreen *tela_de_razao(qreal razao) {
    for (QScreen *s : QGuiApplication::screens()) {
        if (qFuzzyCompare(s->devicePixelRatio(), razao))
            return s;
    }
    return nullptr;
}

// The part of a key its label may use: inside the border and padding of the style sheet.
QRect area_do_rotulo(QPushButton *b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
}

QSize tamanho_do_rotulo(const QPushButton *b) {
    return QFontMetrics(b->font())
        .boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignCenter | Qt::TextShowMnemonic, b->text())
        .size();
}

// Labels as long as the bars show them: a 30-character phrase and long words.
const QByteArray PALAVRAS = R"({"Acessibilidade": 4, "Obrigado": 3, "Computador": 2, "Bom": 1})";
const QByteArray FRASES =
    R"({"Por favor, pode me ajudar agora?": 3, "Bom dia, tudo bem com você?": 2})";
}  // namespace

void TestAltaDensidade::janela_data() {
    QTest::addColumn<qreal>("razao");
    QTest::addColumn<QString>("arquivo");

    QTest::newRow("ratio 1: the reference picture") << qreal(1) << "teclado_razao_1.png";
    QTest::newRow("ratio 1.5: same layout, sharper picture")
        << qreal(1.5) << "teclado_razao_1_5.png";
    QTest::newRow("ratio 2: same layout, twice the pixels") << qreal(2) << "teclado_razao_2.png";
}

void TestAltaDensidade::janela() {
    QFETCH(qreal, razao);
    QFETCH(QString, arquivo);

    QScreen *tela = tela_de_razao(razao);
    QVERIFY2(tela, "the offscreen configuration has no screen of this ratio");
    Janela j;
    QVERIFY(j.home.write(".teclado_palavras.json", PALAVRAS));
    QVERIFY(j.home.write(".teclado_frases_sugeridas.json", FRASES));
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    w.setScreen(tela);
    w.move(tela->geometry().topLeft() + QPoint(20, 20));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QCOMPARE(w.screen(), tela);
    QCOMPARE(w.devicePixelRatio(), razao);
    QCOMPARE(w.size(), QSize(680, 256));

    for (DwellButton *b : std::as_const(w.dwell_buttons)) {
        const QString rotulo = b->text().replace(QLatin1Char('\n'), QLatin1String("\\n"));
        const QRect area = area_do_rotulo(b);
        const QSize precisa = tamanho_do_rotulo(b);
        QVERIFY2(precisa.width() <= area.width() && precisa.height() <= area.height(),
                 qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                                .arg(rotulo)
                                .arg(precisa.width())
                                .arg(precisa.height())
                                .arg(area.width())
                                .arg(area.height())));
    }

    const QPixmap imagem = w.grab();
    QCOMPARE(imagem.devicePixelRatio(), razao);
    QCOMPARE(imagem.size(), (QSizeF(680, 256) * razao).toSize());
    QVERIFY(save_capture(w, arquivo));
}

QTEST_MAIN(TestAltaDensidade)
#include "test_alta_densidade.moc"
