/*
 * Renders the keyboard window and its dialogs in a chosen theme and look, then computes contrast
 * ratios from the pixels. Each row carries a Preparo, a function stored while the tables are built
 * and run later on a fresh Cena, which puts the widgets into the wanted look and returns the Alvo
 * parts to measure. cada_estado grabs each part and lets medir find its background and text
 * colours, while marcas_visiveis takes the first widget returned and checks its dwell bar and
 * scanning ring. The theme must be applied and the window exposed before a Preparo runs, because
 * the parts are worked out from the widgets' geometry at that moment.
 */
#include "engine/phrase_manager.h"
#include "janela_teste.h"
#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"
#include "ui/tema.h"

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
// state they show and in every theme: at least 4.5 : 1, WCAG 2.1 AA for text of any size; the
// keys' labels of the high-contrast themes at least 7 : 1, WCAG AAA.
class TestContraste : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slot ending in _data first, then the slot of the same name once for each
    // row it added, so the two names must stay paired.
    void cada_estado_data();
    void cada_estado();
    void marcas_visiveis_data();
    void marcas_visiveis();
};

namespace {

// Undoes the sRGB curve for one channel from 0 to 255, giving 0 to 1. Near black the curve is a
// straight line: 10 is 0.039 and gives 0.0030 by the division, while 128 is 0.502 and gives about
// 0.216 by the power.
double linear(int canal) {
    const double c = canal / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The three weights add up to 1, so black gives 0 and white gives 1. Alpha is ignored.
double luminancia(QRgb c) {
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

// The order of the two colours does not matter, as the lighter one always goes on top. Equal
// colours give 1, black on white gives 1.05 / 0.05 = 21, and grey 128 on white gives 1.05 / 0.266,
// about 3.9, which would miss AA.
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
    // Starts below 1, the least ratio two colours can have. A part of one flat colour therefore
    // ends at 1 and an empty part stays at 0, and both miss every minimum used here.
    double razao = 0;
};

// The part must lie inside the image, since each of its pixels is read without a bounds check;
// cada_estado cuts it to the image first. Alpha is forced to opaque so that pixels differing only
// in it count as one colour.
Medida medir(const QImage &imagem, const QRect &parte) {
    QHash<QRgb, int> vezes;
    for (int y = parte.top(); y <= parte.bottom(); ++y) {
        for (int x = parte.left(); x <= parte.right(); ++x)
            ++vezes[imagem.pixel(x, y) | 0xff000000];
    }
    Medida m;
    int mais = 0;
    // The background has to be settled before the second pass, which measures each colour against
    // it. On a tie the first colour met in the hash's order stays, so a part should be chosen with
    // one clearly dominant background.
    for (auto it = vezes.cbegin(); it != vezes.cend(); ++it) {
        if (it.value() > mais) {
            mais = it.value();
            m.fundo = it.key();
        }
    }
    for (auto it = vezes.cbegin(); it != vezes.cend(); ++it) {
        // A colour must occur at least twice to be taken as the text; a single stray pixel of high
        // contrast would otherwise let faint text pass.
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
    // In the widget's own coordinates, with the origin at its top left corner, as in the image
    // that grab() makes of it.
    QRect parte;
};
// Inside a key's frame, which is 1 px at rest and 2 px in the dwell looks.
QRect miolo(const QWidget *w) {
    // Three pixels off each side clear the thicker frame with one to spare: a key of 40 x 30
    // leaves 34 x 24, starting at 3,3. Frame pixels would otherwise be counted as text colours.
    return w->rect().adjusted(3, 3, -3, -3);
}

// One window and the dialogs opened over it, built anew for each row so that no look leaks into
// the next. Members are destroyed in reverse order, so the dialogs go before the window they were
// given; keep j first.
struct Cena {
    Janela j;
    std::unique_ptr<ModalOpcoes> opcoes;
    std::unique_ptr<ModalFrases> frases;

    ModalOpcoes &abrir_opcoes() {
        opcoes = std::make_unique<ModalOpcoes>(&j.w);
        opcoes->set_dwell(true, 1000);
        opcoes->move(0, 0);
        opcoes->show();
        // QVERIFY leaves the enclosing function with a plain return, which does not compile in one
        // that returns a reference. The lambda takes that return: a failure is recorded, and the
        // dialog is still handed back.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(opcoes.get())); }();
        return *opcoes;
    }
    ModalFrases &abrir_frases() {
        // The phrases are added before the dialog is built, so that its list has the rows 0 and 1
        // that the phrase scenes address.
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

// Waits until Qt reports the widget under the mouse, because the hover look follows from events
// that arrive later. If the wait runs out, the failure is recorded and only this function returns;
// the caller goes on.
void sob_o_ponteiro(QWidget *w) {
    QTest::mouseMove(w, w->rect().center());
    QTRY_VERIFY(w->underMouse());
}

// A dwell bar half filled: its label is half over the fill, half over the rest.
QList<Alvo> meio_cheio(DwellCycle &ciclo, QWidget *w) {
    // The cycle's fields are written directly instead of letting time pass, so the look is exact
    // and needs no timer. The style then has to be refreshed by hand. The callers pass the same
    // button as both arguments, and it must be a QPushButton for the unchecked cast below.
    ciclo.set_dwell_enabled(true);
    ciclo.is_hovering = true;
    ciclo.progress_value = 50;
    ciclo._update_visual_style();
    // Each half of the label itself, on either side of the bar's end.
    const QRect rotulo = QFontMetrics(w->font())
                             .boundingRect(w->rect(), Qt::AlignCenter | Qt::TextShowMnemonic,
                                           static_cast<QPushButton *>(w)->text())
                             .intersected(miolo(w));
    // The columns around the bar's end are left out, so that neither part mixes both backgrounds.
    // With a key 100 wide and a label from 30 to 69, the middle is 50 and the parts cover 30 to 48
    // and 51 to 69.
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

// Lets a std::function travel through a test table's column and QFETCH. The macro specialises a Qt
// template, so it has to stand at global scope, which is why the unnamed namespace closes before
// it and opens again after it.
Q_DECLARE_METATYPE(Preparo)

namespace {
struct TemaDoTeste {
    const char *nome;
    Theme tema;
    // What the keys' labels must reach; the dialogs keep AA in every theme.
    double teclas;
};
constexpr TemaDoTeste TEMAS[] = {
    {"dark", Theme::Dark, 4.5},
    {"high contrast dark", Theme::HighContrastDark, 7.0},
    {"high contrast light", Theme::HighContrastLight, 7.0},
};

// The rows of one theme: `newRow` keeps its name, its theme and the least ratio.
struct Linhas {
    // Stands in for QTest::newRow so the rows below read the same way, but fills the first two
    // columns itself; the caller streams only the Preparo.
    const TemaDoTeste &t;
    QTestData &newRow(const char *nome, bool dialogo = false) {
        // The theme's name goes into the tag, which keeps tags distinct when the same row is added
        // for each theme. For a dialog the minimum is capped at 4.5: a high-contrast theme's 7.0
        // becomes 4.5, and the dark theme's 4.5 stays.
        return QTest::addRow("%s: %s", t.nome, nome)
               << int(t.tema) << (dialogo ? std::min(t.teclas, 4.5) : t.teclas);
    }
};
// Declared ahead because cada_estado_data calls it above its body.
void linhas_do_tema(const TemaDoTeste &t);
}  // namespace

void TestContraste::cada_estado_data() {
    // The order of the columns is the order in which Linhas::newRow and the rows stream their
    // values; changing one means changing the other.
    QTest::addColumn<int>("tema");
    QTest::addColumn<double>("minimo");
    QTest::addColumn<Preparo>("preparo");
    for (const TemaDoTeste &t : TEMAS)
        linhas_do_tema(t);
}

namespace {
void linhas_do_tema(const TemaDoTeste &t) {
    Linhas linhas{t};

    // Captures a pointer to the member and not the button, because no window exists while the rows
    // are built. The button is looked up in the row's own Cena when the Preparo runs, then clicked
    // once to turn it on.
    const auto marcar = [](DwellButton *TecladoAjustado::*campo) {
        return Preparo([campo](Cena &c) {
            (c.j.w.*campo)->click();
            return tecla(c.j.w.*campo);
        });
    };
    linhas.newRow("key at rest") << Preparo(
        [](Cena &c) { return tecla(c.j.w.botoes_letras.value("a")); });
    linhas.newRow("two-character key")
        << Preparo([](Cena &c) { return tecla(c.j.w.botoes_numericos.value("1")); });
    linhas.newRow("key under the pointer") << Preparo([](Cena &c) {
        sob_o_ponteiro(c.j.w.botoes_letras.value("a"));
        return tecla(c.j.w.botoes_letras.value("a"));
    });
    linhas.newRow("key pressed") << Preparo([](Cena &c) {
        // setDown gives the pressed look and holds it without a click, so the key does not act and
        // the look lasts until the grab.
        c.j.w.botoes_letras.value("a")->setDown(true);
        return tecla(c.j.w.botoes_letras.value("a"));
    });
    linhas.newRow("Caps on") << marcar(&TecladoAjustado::btn_caps);
    linhas.newRow("Shift on") << marcar(&TecladoAjustado::btn_shift);
    linhas.newRow("Fn on") << marcar(&TecladoAjustado::btn_fn);
    linhas.newRow("Ctrl on") << marcar(&TecladoAjustado::btn_ctrl);
    linhas.newRow("Alt on") << marcar(&TecladoAjustado::btn_alt);
    linhas.newRow("Win on") << marcar(&TecladoAjustado::btn_win);
    linhas.newRow("Caps on under the pointer") << Preparo([](Cena &c) {
        c.j.w.btn_caps->click();
        sob_o_ponteiro(c.j.w.btn_caps);
        return tecla(c.j.w.btn_caps);
    });
    linhas.newRow("Caps on and pressed") << Preparo([](Cena &c) {
        // The click comes first because it ends with the button up again; the other way round it
        // would undo the pressed look.
        c.j.w.btn_caps->click();
        c.j.w.btn_caps->setDown(true);
        return tecla(c.j.w.btn_caps);
    });
    linhas.newRow("an armed accent") << Preparo([](Cena &c) {
        c.j.clicar("`\n\u00B4");
        return tecla(c.j.botao("`\n\u00B4"));
    });
    linhas.newRow("phrase mode (Falar)") << marcar(&TecladoAjustado::btn_falar);
    linhas.newRow("Dwell on") << Preparo([](Cena &c) {
        c.j.w._toggle_dwell();
        return tecla(c.j.w.btn_dwell);
    });
    linhas.newRow("dwell bar, fill and rest")
        << Preparo([](Cena &c) { return meio_cheio(*c.j.w.btn_caps, c.j.w.btn_caps); });
    linhas.newRow("dwell bar on a two-character key") << Preparo([](Cena &c) {
        DwellButton *b = c.j.w.botoes_numericos.value("1");
        return meio_cheio(*b, b);
    });
    linhas.newRow("activation flash") << Preparo([](Cena &c) {
        DwellButton *b = c.j.w.botoes_letras.value("a");
        b->set_dwell_enabled(true);
        b->is_hovering = true;
        // Calls the timeout directly instead of resting for the dwell time. The event loop does
        // not run between this and the grab, so no timer can end the flash before it is measured.
        b->_on_dwell_timeout();
        return tecla(b);
    });
    linhas.newRow("word suggestion, none to offer")
        << Preparo([](Cena &c) { return tecla(c.j.w.botoes_sugestao[0]); });
    linhas.newRow("phrase suggestion, none to offer")
        << Preparo([](Cena &c) { return tecla(c.j.w.botoes_sugestao_frases[0]); });
    linhas.newRow("word and phrase suggestions") << Preparo([](Cena &c) {
        // A phrase is typed and entered first, so that the beginning typed afterwards has both a
        // word and a phrase to complete.
        c.j.digitar("bom dia ");
        c.j.clicar("Enter");
        c.j.digitar("bo");
        return tecla(c.j.w.botoes_sugestao[0]) + tecla(c.j.w.botoes_sugestao_frases[0]);
    });

    linhas.newRow("options: title, sub-titles, labels", true) << Preparo([](Cena &c) {
        ModalOpcoes &d = c.abrir_opcoes();
        return todo(rotulo(&d, "titulo_principal")) + todo(rotulo(&d, "sub_titulo")) +
               todo(rotulo(&d, "label_comum"));
    });
    linhas.newRow("options: the slider's end labels", true)
        << Preparo([](Cena &c) { return todo(rotulo(&c.abrir_opcoes(), "label_extremos")); });
    linhas.newRow("options: a check box's text", true) << Preparo([](Cena &c) {
        QCheckBox *cb = c.abrir_opcoes().cb_clicar;
        // The left 24 pixels hold the box's indicator, whose colours would otherwise be taken for
        // text.
        return QList<Alvo>{{cb, cb->rect().adjusted(24, 0, 0, 0)}};
    });
    linhas.newRow("options: a check box in dwell", true) << Preparo([](Cena &c) {
        QCheckBox *cb = c.abrir_opcoes().cb_rastrear;
        auto *alvo = cb->findChild<DwellAlvo *>();
        // The check box has its dwell cycle in a child object, so meio_cheio, which expects a push
        // button, does not serve here and the same half-filled state is set by hand.
        alvo->set_dwell_enabled(true);
        alvo->is_hovering = true;
        alvo->progress_value = 50;
        alvo->_update_visual_style();
        // Both halves of its text, past the indicator.
        const int meio = cb->width() / 2;
        // For a box 200 wide the middle is 100, and the parts cover 24 to 98 and 101 to 197, clear
        // of the indicator, the bar's end and the right edge.
        return QList<Alvo>{{cb, QRect(24, 2, meio - 25, cb->height() - 4)},
                           {cb, QRect(meio + 1, 2, cb->width() - meio - 3, cb->height() - 4)}};
    });
    linhas.newRow("options: a button, at rest and under the pointer", true) << Preparo([](Cena &c) {
        ModalOpcoes &d = c.abrir_opcoes();
        // The pointer goes onto one button only, so the other two returned here are measured at
        // rest in the same scene.
        sob_o_ponteiro(d.passos_dur.mais);
        return tecla(d.btn_salvar) + tecla(d.passos_dur.mais) + tecla(d.passos_dur.menos);
    });
    linhas.newRow("options: a button in dwell", true) << Preparo([](Cena &c) {
        DwellButton *b = c.abrir_opcoes().btn_salvar;
        return meio_cheio(*b, b);
    });
    linhas.newRow("phrases: rows, the chosen one, the editor", true) << Preparo([](Cena &c) {
        ModalFrases &d = c.abrir_frases();
        // Choosing row 1 leaves row 0 in its ordinary look, and both are measured. visualItemRect
        // answers in the viewport's coordinates, so the viewport is the widget to grab, not the
        // list.
        d.lista_frases->setCurrentRow(1);
        QListWidget *l = d.lista_frases;
        return QList<Alvo>{{l->viewport(), l->visualItemRect(l->item(0))},
                           {l->viewport(), l->visualItemRect(l->item(1))},
                           {d.spin_numero, d.spin_numero->rect().adjusted(2, 2, -2, -2)}} +
               todo(rotulo(&d, "label_comum"));
    });
    linhas.newRow("phrases: the text box's hint", true) << Preparo([](Cena &c) {
        // The box is left empty, since the hint is painted only while there is no text.
        QLineEdit *e = c.abrir_frases().input_frase;
        return QList<Alvo>{{e, e->rect().adjusted(2, 2, -2, -2)}};
    });
    linhas.newRow("phrases: the text box, filled", true) << Preparo([](Cena &c) {
        QLineEdit *e = c.abrir_frases().input_frase;
        e->setText(QStringLiteral("Bom dia"));
        return QList<Alvo>{{e, e->rect().adjusted(2, 2, -2, -2)}};
    });
    linhas.newRow("phrases: its buttons, an arrow with nothing to scroll", true)
        << Preparo([](Cena &c) {
               ModalFrases &d = c.abrir_frases();
               QList<Alvo> alvos;
               for (auto *b : d.findChildren<DwellButton *>())
                   alvos += tecla(b);
               return alvos;
           });
    linhas.newRow("phrases: a row in dwell", true) << Preparo([](Cena &c) {
        ModalFrases &d = c.abrir_frases();
        QListWidget *l = d.lista_frases;
        // No pointer rests on the list here, so the row that the cycle fills is named by hand.
        d.dwell_linhas->linha = l->model()->index(0, 0);
        d.dwell_linhas->set_dwell_enabled(true);
        d.dwell_linhas->is_hovering = true;
        d.dwell_linhas->progress_value = 10;
        d.dwell_linhas->_update_visual_style();
        const QRect r = l->visualItemRect(l->item(0)).adjusted(3, 3, -3, -3);
        // Only the part still to fill is measured, starting 4 pixels past the fill's end. A row
        // 400 wide inside its margins has 40 filled, so the part starts at 44 and is 356 wide.
        const int cheia = r.width() * 10 / 100;
        return QList<Alvo>{{l->viewport(), QRect(r.left() + cheia + 4, r.top(),
                                                 r.width() - cheia - 4, r.height())}};
    });
}

}  // namespace

// The sequence matters: theme, show, resize, wait for the new size and for the larger font, and
// only then the Preparo. Parts worked out before the resize had settled would point at the wrong
// pixels.
void TestContraste::cada_estado() {
    QFETCH(int, tema);
    QFETCH(double, minimo);
    QFETCH(Preparo, preparo);

    Cena c;
    c.j.w.aplicar_tema(Theme(tema), false);
    c.j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.j.w));
    // At twice the default size: the colours are the same at every size, and glyphs as thin as
    // ´ at 8 px have no pixel of their full colour to measure.
    c.j.w.resize(1360, 512);
    QTRY_COMPARE(c.j.w.size(), QSize(1360, 512));
    QTRY_VERIFY(c.j.w.botoes_letras.value("a")->font().pixelSize() > LETRA_TECLA_PX);
    const QList<Alvo> alvos = preparo(c);
    QVERIFY(!alvos.isEmpty());
    for (const Alvo &alvo : alvos) {
        QVERIFY(alvo.widget);
        const QImage imagem = alvo.widget->grab().toImage();
        // Parts are in logical pixels and the image in device pixels, so the two match at a device
        // pixel ratio of 1. A part wholly outside the image becomes empty, measures 0 and fails.
        const Medida m = medir(imagem, alvo.parte.intersected(imagem.rect()));
        const QString linha = QStringLiteral("%1  %2 on %3  %4 : 1")
                                  .arg(QString::fromUtf8(QTest::currentDataTag()), -58)
                                  .arg(QColor(m.letra).name(), QColor(m.fundo).name())
                                  .arg(m.razao, 0, 'f', 2);
        // Printed for passing rows too, so the log shows how close each look comes to its minimum.
        qInfo("%s", qPrintable(linha));
        QVERIFY2(m.razao >= minimo, qPrintable(linha));
    }
}

// The scanning ring and the dwell bar stand out from the key they are drawn on, in every theme
// and on every look a key has: at least 3 : 1, WCAG 2.1's contrast for what is not text. Of the
// ring's two bands one is enough, the bright one on a dark key, the other on a lit one.
void TestContraste::marcas_visiveis_data() {
    // There is no column for the minimum, as 3 : 1 holds for each theme. The test uses only the
    // first widget a Preparo returns and ignores the parts, so tecla and meio_cheio serve here
    // unchanged.
    QTest::addColumn<int>("tema");
    QTest::addColumn<Preparo>("preparo");
    for (const TemaDoTeste &t : TEMAS) {
        const auto linha = [&t](const char *nome, Preparo preparo) {
            QTest::addRow("%s: %s", t.nome, nome) << int(t.tema) << preparo;
        };
        linha("key at rest", [](Cena &c) { return tecla(c.j.w.botoes_letras.value("a")); });
        linha("key under the pointer", [](Cena &c) {
            sob_o_ponteiro(c.j.w.botoes_letras.value("a"));
            return tecla(c.j.w.botoes_letras.value("a"));
        });
        linha("key pressed", [](Cena &c) {
            c.j.w.botoes_letras.value("a")->setDown(true);
            return tecla(c.j.w.botoes_letras.value("a"));
        });
        linha("Caps on", [](Cena &c) {
            c.j.w.btn_caps->click();
            return tecla(c.j.w.btn_caps);
        });
        linha("Caps on under the pointer", [](Cena &c) {
            c.j.w.btn_caps->click();
            sob_o_ponteiro(c.j.w.btn_caps);
            return tecla(c.j.w.btn_caps);
        });
        linha("Dwell on", [](Cena &c) {
            c.j.w._toggle_dwell();
            return tecla(c.j.w.btn_dwell);
        });
        linha("phrase mode (Falar)", [](Cena &c) {
            c.j.w.btn_falar->click();
            return tecla(c.j.w.btn_falar);
        });
        linha("word suggestion", [](Cena &c) { return tecla(c.j.w.botoes_sugestao[0]); });
        linha("phrase suggestion", [](Cena &c) { return tecla(c.j.w.botoes_sugestao_frases[0]); });
        // The bar's fill against the part still to fill, where the ring is measured as well.
        linha("dwell bar", [](Cena &c) {
            return meio_cheio(*c.j.w.botoes_letras.value("a"), c.j.w.botoes_letras.value("a"));
        });
        linha("dwell bar of a rest with dwell off (the Dwell key)", [](Cena &c) {
            DwellButton *b = c.j.w.btn_dwell;
            // Dwell is not enabled here, unlike in meio_cheio. The progress above zero makes the
            // test measure the bar as well as the ring.
            b->is_hovering = true;
            b->progress_value = 50;
            b->_update_visual_style();
            return tecla(b);
        });
    }
}

void TestContraste::marcas_visiveis() {
    QFETCH(int, tema);
    QFETCH(Preparo, preparo);

    Cena c;
    c.j.w.aplicar_tema(Theme(tema), false);
    c.j.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.j.w));
    const Paleta &paleta = paleta_do_tema(Theme(tema));
    const QList<Alvo> alvos = preparo(c);
    QVERIFY(!alvos.isEmpty());
    auto *botao = qobject_cast<DwellButton *>(alvos.first().widget);
    QVERIFY(botao);
    // Grabbed before the ring is turned on, because the ring would cover the edge of the key,
    // where the bar's colours are read.
    const QImage antes = botao->grab().toImage();
    const int meio = botao->height() / 2;
    // The key's own colour, and in a bar the colours of its two parts, on the row of pixels
    // above the label.
    const QRgb fundo = medir(antes, miolo(botao)).fundo;
    // Three pixels down is inside the frame, which is 2 pixels at its thickest.
    const int linha_da_barra = 3;
    // One eighth and seven eighths of the width fall well to either side of a bar at 50: on a key
    // 40 wide they are columns 5 and 35, with the bar's end at 20. Without progress the two values
    // go unused.
    const QRgb cheio = antes.pixel(botao->width() / 8, linha_da_barra);
    const QRgb resto = antes.pixel(botao->width() * 7 / 8, linha_da_barra);
    if (botao->progress_value > 0) {
        const QString barra = QStringLiteral("fill %1 on %2: %3 : 1")
                                  .arg(QColor(cheio).name(), QColor(resto).name())
                                  .arg(razao(cheio, resto), 0, 'f', 2);
        qInfo("%s", qPrintable(barra));
        QVERIFY2(razao(cheio, resto) >= 3.0, qPrintable(barra));
    }

    botao->set_scan_highlight(true);
    const QImage com_anel = botao->grab().toImage();
    const QColor fora(paleta.rastreio), dentro(paleta.rastreio_interna);
    // The ratios below use the palette's colours, not measured pixels, so these two comparisons
    // first prove that the ring was painted in them: the outer band from column 0, the inner one
    // from RASTREIO_ANEL_PX.
    QCOMPARE(com_anel.pixelColor(0, meio), fora);
    QCOMPARE(com_anel.pixelColor(RASTREIO_ANEL_PX, meio), dentro);
    // Every colour the ring lies next to on this key.
    QList<QRgb> vizinhos{fundo};
    // On a bar the ring runs over both the fill and the rest, so those two colours take the place
    // of the single background.
    if (botao->progress_value > 0)
        vizinhos = {cheio, resto};
    for (const QRgb vizinho : vizinhos) {
        // The better band is picked anew for each neighbour, so one band may carry the contrast
        // over the fill and the other over the rest.
        const double melhor = std::max(razao(fora.rgb(), vizinho), razao(dentro.rgb(), vizinho));
        const QString anel = QStringLiteral("ring %1/%2 on %3: %4 : 1")
                                 .arg(fora.name(), dentro.name(), QColor(vizinho).name())
                                 .arg(melhor, 0, 'f', 2);
        qInfo("%s", qPrintable(anel));
        QVERIFY2(melhor >= 3.0, qPrintable(anel));
    }
}

// Supplies main for this test program. The class is declared in a source file, so the moc output
// has to be included at the end, after the class.
QTEST_MAIN(TestContraste)
#include "test_contraste.moc"
