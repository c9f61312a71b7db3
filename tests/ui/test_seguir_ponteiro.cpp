#include "janela_teste.h"
#include "ui/seguir_ponteiro.h"
#include "ui/tema.h"

#include <QEnterEvent>
#include <QImage>
#include <QWindow>
#include <QtTest>

#include <functional>

// The hover look follows the real pointer: after the pointer jumps away, of which no leave
// comes, or when the key under it goes away, no key looks hovered, and none goes on dwelling.
class TestSeguirPonteiro : public QObject {
    Q_OBJECT

private slots:
    void sem_realce_depois_data();
    void sem_realce_depois();
    void de_volta_a_mesma_tecla();
};

namespace {
// What takes the pointer off the key, or the key from under the pointer.
using Saida = std::function<void(Janela &, DwellButton *)>;

bool algum_sob_o_ponteiro(TecladoAjustado &w) {
    for (QPushButton *b : w.findChildren<QPushButton *>()) {
        if (b->underMouse() && b->isVisible())
            return true;
    }
    return false;
}

// The frame's colour and the face's, where the hover look shows.
QPair<QColor, QColor> aparencia(QWidget *b) {
    const QImage img = b->grab().toImage();
    return {img.pixelColor(0, 0), img.pixelColor(4, 4)};
}

void pular_para_fora(Janela &j) {
    // Where the server put it, with nothing said: the window's next look at the pointer finds it.
    j.w.seguir_ponteiro->posicao = [&j] {
        return j.w.mapToGlobal(QPoint(j.w.width() + 300, j.w.height() + 300));
    };
    j.w.seguir_ponteiro->conferir();
}
}  // namespace

Q_DECLARE_METATYPE(Saida)

void TestSeguirPonteiro::sem_realce_depois_data() {
    QTest::addColumn<int>("tema");
    QTest::addColumn<Saida>("saida");
    for (const auto &[nome, tema] : {std::pair{"dark", Theme::Dark},
                                     std::pair{"high contrast dark", Theme::HighContrastDark}}) {
        QTest::addRow("%s: a jump out of the window, with no leave", nome)
            << int(tema) << Saida([](Janela &j, DwellButton *) { pular_para_fora(j); });
        QTest::addRow("%s: the key hidden under the pointer", nome)
            << int(tema) << Saida([](Janela &, DwellButton *b) { b->hide(); });
        QTest::addRow("%s: the key disabled under the pointer", nome)
            << int(tema) << Saida([](Janela &, DwellButton *b) { b->setEnabled(false); });
    }
}

void TestSeguirPonteiro::sem_realce_depois() {
    QFETCH(int, tema);
    QFETCH(Saida, saida);

    Janela j;
    j.w.aplicar_tema(Theme(tema), false);
    j.w._toggle_dwell();
    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    DwellButton *shift = j.w.btn_shift;
    const auto em_repouso = aparencia(shift);
    QTest::mouseMove(shift, shift->rect().center());
    QTRY_VERIFY(shift->underMouse());
    QVERIFY(shift->is_hovering);
    // The pointer's place is read while the window believes the pointer inside.
    QVERIFY(j.w.seguir_ponteiro->relogio->isActive());

    saida(j, shift);
    // A disabled key is still under the pointer, only it does not look so; a dwell armed before
    // goes on to its end, as the key's own rules say.
    if (shift->isEnabled()) {
        QVERIFY(!algum_sob_o_ponteiro(j.w));
        QVERIFY(!shift->is_hovering);
        QVERIFY(!shift->dwell_timer->isActive());
    }
    if (shift->isVisible())
        QTRY_COMPARE(aparencia(shift).first, em_repouso.first);
}

// Back on the key it jumped from, the pointer finds the hover look and the dwell again.
void TestSeguirPonteiro::de_volta_a_mesma_tecla() {
    Janela j;
    j.w._toggle_dwell();
    j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.w));
    DwellButton *a = j.w.botoes_letras.value("a");
    const auto em_repouso = aparencia(a);
    QTest::mouseMove(a, a->rect().center());
    QTRY_VERIFY(a->underMouse());
    const auto sob_o_ponteiro = aparencia(a);
    QVERIFY(sob_o_ponteiro != em_repouso);
    pular_para_fora(j);
    QTRY_COMPARE(aparencia(a), em_repouso);
    QVERIFY(!a->is_hovering);

    // Back, the display server tells it entered, as it does whenever the pointer crosses in.
    QEnterEvent entrada(QPointF(a->mapTo(&j.w, a->rect().center())),
                        QPointF(a->mapTo(&j.w, a->rect().center())),
                        QPointF(a->mapToGlobal(a->rect().center())));
    QCoreApplication::sendEvent(j.w.windowHandle(), &entrada);
    QTRY_VERIFY(a->underMouse());
    QTRY_COMPARE(aparencia(a), sob_o_ponteiro);
    QVERIFY(a->is_hovering);
    QVERIFY(a->dwell_timer->isActive());
}

QTEST_MAIN(TestSeguirPonteiro)
#include "test_seguir_ponteiro.moc"
