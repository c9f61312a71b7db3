#include "engine/phrase_manager.h"
#include "janela_teste.h"
#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

// Text against its background, measured on what the window and its dialogs paint, in every
// state they show: at least 4.5 : 1, WCAG 2.1 AA for text of any size.
class TestContraste : public QObject {
    Q_OBJECT

private slots:
    void cada_estado_data();
    void cada_estado();
};

namespace {

double linear(int canal) {
    const double c = canal / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminancia(QRgb c) {
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double razao(QRgb a, QRgb b) {
    const double la = luminancia(a);
    const double lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The background is the commonest colour of the part; the text, the colour found in it that
// stands out most (a glyph's core, not its smoothed edge). Lone pixels do not count.
struct Medida {
    QRgb fundo = 0;
    QRgb letra = 0;
    double razao = 0;
};

Medida medir(const QImage &imagem, const QRect &parte) {
    QHash<QRgb, int> vezes;
    for (int y = parte.top(); y <= parte.bottom(); ++y) {
        for (int x = parte.left(); x <= parte.right(); ++x)
            ++vezes[imagem.pixel(x, y) | 0xff000000];
    }
    Medida m;
    int mais = 0;
    for (auto it = vezes.cbegin(); it != vezes.cend(); ++it) {
        if (it.value() > mais) {
            mais = it.value();
            m.fundo = it.key();
        }
    }
    for (auto it = vezes.cbegin(); it != vezes.cend(); ++it) {
        if (it.value() >= 2 && razao(it.key(), m.fundo) > m.razao) {
            m.razao = razao(it.key(), m.fundo);
            m.letra = it.key();
        }
    }
    return m;
}

// What one row measures: a painted widget and the part of it that holds text on one background.
struct Alvo {
    QWidget *widget;
    QRect parte;
};
// Inside a key's frame, which is 1 px at rest and 2 px in the dwell looks.
QRect miolo(const QWidget *w) {
    return w->rect().adjusted(3, 3, -3, -3);
}

struct Cena {
    Janela j;
    std::unique_ptr<ModalOpcoes> opcoes;
    std::unique_ptr<ModalFrases> frases;

    ModalOpcoes &abrir_opcoes() {
        opcoes = std::make_unique<ModalOpcoes>(&j.w);
        opcoes->set_dwell(true, 1000);
        opcoes->move(0, 0);
        opcoes->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(opcoes.get())); }();
        return *opcoes;
    }
    ModalFrases &abrir_frases() {
        j.w.gerenciador_frases()->adicionar_frase(QStringLiteral("1"), QStringLiteral("Bom dia"));
        j.w.gerenciador_frases()->adicionar_frase(QStringLiteral("2"), QStringLiteral("Obrigado"));
        frases = std::make_unique<ModalFrases>(j.w.gerenciador_frases(), &j.w);
        frases->set_dwell(true, 1000);
        frases->move(0, 0);
        frases->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(frases.get())); }();
        return *frases;
    }
};

void sob_o_ponteiro(QWidget *w) {
    QTest::mouseMove(w, w->rect().center());
    QTRY_VERIFY(w->underMouse());
}

// A dwell bar half filled: its label is half over the fill, half over the rest.
QList<Alvo> meio_cheio(DwellCycle &ciclo, QWidget *w) {
    ciclo.set_dwell_enabled(true);
    ciclo.is_hovering = true;
    ciclo.progress_value = 50;
    ciclo._update_visual_style();
    // Each half of the label itself, on either side of the bar's end.
    const QRect rotulo = QFontMetrics(w->font())
                             .boundingRect(w->rect(), Qt::AlignCenter | Qt::TextShowMnemonic,
                                           static_cast<QPushButton *>(w)->text())
                             .intersected(miolo(w));
    const int meio = w->width() / 2;
    return {{w, QRect(rotulo.left(), rotulo.top(), meio - 1 - rotulo.left(), rotulo.height())},
            {w, QRect(meio + 1, rotulo.top(), rotulo.right() - meio, rotulo.height())}};
}

using Preparo = std::function<QList<Alvo>(Cena &)>;

QList<Alvo> tecla(QWidget *w) {
    return {{w, miolo(w)}};
}

QLabel *rotulo(QWidget *dialogo, const char *nome) {
    return dialogo->findChild<QLabel *>(QLatin1String(nome));
}

QList<Alvo> todo(QWidget *w) {
    return {{w, w->rect()}};
}

}  // namespace

Q_DECLARE_METATYPE(Preparo)

void TestContraste::cada_estado_data() {
    QTest::addColumn<Preparo>("preparo");

    const auto marcar = [](DwellButton *TecladoAjustado::*campo) {
        return Preparo([campo](Cena &c) {
            (c.j.w.*campo)->click();
            return tecla(c.j.w.*campo);
        });
    };
    QTest::newRow("key at rest") << Preparo(
        [](Cena &c) { return tecla(c.j.w.botoes_letras.value("a")); });
    QTest::newRow("two-character key")
        << Preparo([](Cena &c) { return tecla(c.j.w.botoes_numericos.value("1")); });
    QTest::newRow("key under the pointer") << Preparo([](Cena &c) {
        sob_o_ponteiro(c.j.w.botoes_letras.value("a"));
        return tecla(c.j.w.botoes_letras.value("a"));
    });
    QTest::newRow("key pressed") << Preparo([](Cena &c) {
        c.j.w.botoes_letras.value("a")->setDown(true);
        return tecla(c.j.w.botoes_letras.value("a"));
    });
    QTest::newRow("Caps on") << marcar(&TecladoAjustado::btn_caps);
    QTest::newRow("Shift on") << marcar(&TecladoAjustado::btn_shift);
    QTest::newRow("Fn on") << marcar(&TecladoAjustado::btn_fn);
    QTest::newRow("Ctrl on") << marcar(&TecladoAjustado::btn_ctrl);
    QTest::newRow("Alt on") << marcar(&TecladoAjustado::btn_alt);
    QTest::newRow("Win on") << marcar(&TecladoAjustado::btn_win);
    QTest::newRow("Caps on under the pointer") << Preparo([](Cena &c) {
        c.j.w.btn_caps->click();
        sob_o_ponteiro(c.j.w.btn_caps);
        return tecla(c.j.w.btn_caps);
    });
    QTest::newRow("Caps on and pressed") << Preparo([](Cena &c) {
        c.j.w.btn_caps->click();
        c.j.w.btn_caps->setDown(true);
        return tecla(c.j.w.btn_caps);
    });
    QTest::newRow("an armed accent") << Preparo([](Cena &c) {
        c.j.clicar("`\n\u00B4");
        return tecla(c.j.botao("`\n\u00B4"));
    });
    QTest::newRow("phrase mode (Falar)") << marcar(&TecladoAjustado::btn_falar);
    QTest::newRow("Dwell on") << Preparo([](Cena &c) {
        c.j.w._toggle_dwell();
        return tecla(c.j.w.btn_dwell);
    });
    QTest::newRow("dwell bar, fill and rest")
        << Preparo([](Cena &c) { return meio_cheio(*c.j.w.btn_caps, c.j.w.btn_caps); });
    QTest::newRow("dwell bar on a two-character key") << Preparo([](Cena &c) {
        DwellButton *b = c.j.w.botoes_numericos.value("1");
        return meio_cheio(*b, b);
    });
    QTest::newRow("activation flash") << Preparo([](Cena &c) {
        DwellButton *b = c.j.w.botoes_letras.value("a");
        b->set_dwell_enabled(true);
        b->is_hovering = true;
        b->_on_dwell_timeout();
        return tecla(b);
    });
    QTest::newRow("word suggestion, none to offer")
        << Preparo([](Cena &c) { return tecla(c.j.w.botoes_sugestao[0]); });
    QTest::newRow("phrase suggestion, none to offer")
        << Preparo([](Cena &c) { return tecla(c.j.w.botoes_sugestao_frases[0]); });
    QTest::newRow("word and phrase suggestions") << Preparo([](Cena &c) {
        c.j.digitar("bom dia ");
        c.j.clicar("Enter");
        c.j.digitar("bo");
        return tecla(c.j.w.botoes_sugestao[0]) + tecla(c.j.w.botoes_sugestao_frases[0]);
    });

    QTest::newRow("options: title, sub-titles, labels") << Preparo([](Cena &c) {
        ModalOpcoes &d = c.abrir_opcoes();
        return todo(rotulo(&d, "titulo_principal")) + todo(rotulo(&d, "sub_titulo")) +
               todo(rotulo(&d, "label_comum"));
    });
    QTest::newRow("options: the slider's end labels")
        << Preparo([](Cena &c) { return todo(rotulo(&c.abrir_opcoes(), "label_extremos")); });
    QTest::newRow("options: a check box's text") << Preparo([](Cena &c) {
        QCheckBox *cb = c.abrir_opcoes().cb_clicar;
        return QList<Alvo>{{cb, cb->rect().adjusted(24, 0, 0, 0)}};
    });
    QTest::newRow("options: a check box in dwell") << Preparo([](Cena &c) {
        QCheckBox *cb = c.abrir_opcoes().cb_rastrear;
        auto *alvo = cb->findChild<DwellAlvo *>();
        alvo->set_dwell_enabled(true);
        alvo->is_hovering = true;
        alvo->progress_value = 50;
        alvo->_update_visual_style();
        // Both halves of its text, past the indicator.
        const int meio = cb->width() / 2;
        return QList<Alvo>{{cb, QRect(24, 2, meio - 25, cb->height() - 4)},
                           {cb, QRect(meio + 1, 2, cb->width() - meio - 3, cb->height() - 4)}};
    });
    QTest::newRow("options: a button, at rest and under the pointer") << Preparo([](Cena &c) {
        ModalOpcoes &d = c.abrir_opcoes();
        sob_o_ponteiro(d.passos_dur.mais);
        return tecla(d.btn_salvar) + tecla(d.passos_dur.mais) + tecla(d.passos_dur.menos);
    });
    QTest::newRow("options: a button in dwell") << Preparo([](Cena &c) {
        DwellButton *b = c.abrir_opcoes().btn_salvar;
        return meio_cheio(*b, b);
    });
    QTest::newRow("phrases: rows, the chosen one, the editor") << Preparo([](Cena &c) {
        ModalFrases &d = c.abrir_frases();
        d.lista_frases->setCurrentRow(1);
        QListWidget *l = d.lista_frases;
        return QList<Alvo>{{l->viewport(), l->visualItemRect(l->item(0))},
                           {l->viewport(), l->visualItemRect(l->item(1))},
                           {d.spin_numero, d.spin_numero->rect().adjusted(2, 2, -2, -2)}} +
               todo(rotulo(&d, "label_comum"));
    });
    QTest::newRow("phrases: the text box's hint") << Preparo([](Cena &c) {
        QLineEdit *e = c.abrir_frases().input_frase;
        return QList<Alvo>{{e, e->rect().adjusted(2, 2, -2, -2)}};
    });
    QTest::newRow("phrases: the text box, filled") << Preparo([](Cena &c) {
        QLineEdit *e = c.abrir_frases().input_frase;
        e->setText(QStringLiteral("Bom dia"));
        return QList<Alvo>{{e, e->rect().adjusted(2, 2, -2, -2)}};
    });
    QTest::newRow("phrases: its buttons, an arrow with nothing to scroll") << Preparo([](Cena &c) {
        ModalFrases &d = c.abrir_frases();
        QList<Alvo> alvos;
        for (auto *b : d.findChildren<DwellButton *>())
            alvos += tecla(b);
        return alvos;
    });
    QTest::newRow("phrases: a row in dwell") << Preparo([](Cena &c) {
        ModalFrases &d = c.abrir_frases();
        QListWidget *l = d.lista_frases;
        d.dwell_linhas->linha = l->model()->index(0, 0);
        d.dwell_linhas->set_dwell_enabled(true);
        d.dwell_linhas->is_hovering = true;
        d.dwell_linhas->progress_value = 10;
        d.dwell_linhas->_update_visual_style();
        const QRect r = l->visualItemRect(l->item(0)).adjusted(3, 3, -3, -3);
        const int cheia = r.width() * 10 / 100;
        return QList<Alvo>{{l->viewport(), QRect(r.left() + cheia + 4, r.top(),
                                                 r.width() - cheia - 4, r.height())}};
    });
}

void TestContraste::cada_estado() {
    QFETCH(Preparo, preparo);

    Cena c;
    c.j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.j.w));
    // At twice the default size: the colours are the same at every size, and glyphs as thin as
    // ´ at 8 px have no pixel of their full colour to measure.
    c.j.w.resize(1360, 512);
    QTRY_COMPARE(c.j.w.size(), QSize(1360, 512));
    const QList<Alvo> alvos = preparo(c);
    QVERIFY(!alvos.isEmpty());
    for (const Alvo &alvo : alvos) {
        QVERIFY(alvo.widget);
        const QImage imagem = alvo.widget->grab().toImage();
        const Medida m = medir(imagem, alvo.parte.intersected(imagem.rect()));
        const QString linha = QStringLiteral("%1  %2 on %3  %4 : 1")
                                  .arg(QString::fromUtf8(QTest::currentDataTag()), -58)
                                  .arg(QColor(m.letra).name(), QColor(m.fundo).name())
                                  .arg(m.razao, 0, 'f', 2);
        qInfo("%s", qPrintable(linha));
        QVERIFY2(m.razao >= 4.5, qPrintable(linha));
    }
}

QTEST_MAIN(TestContraste)
#include "test_contraste.moc"
