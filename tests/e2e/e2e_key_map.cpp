// Prints where the keys of the keyboard window, or the controls of one of its dialogs, lie when
// built the way the program builds them, so the end-to-end driver can click them by name with
// the real pointer. Run it on the same display and with the same home directory as the program:
// the fonts, the stored configuration and so the layout are then the same.
//
// Usage: e2e_key_map keys WIDTH HEIGHT   the keyboard window at the given size
//        e2e_key_map alternativas WIDTH HEIGHT KEY
//                                        the row of alternatives of the key whose own character
//                                        is KEY, held on the window at that size
//        e2e_key_map opcoes              the options dialog
//        e2e_key_map frases              the phrase manager dialog
// One line per control, tab-separated: name, centre x, centre y, x, y, width, height, in the
// coordinates of the window or dialog. A key is named by its label, with a line break written
// \n and a reverse solidus \\; but a suggestion button by its bar and index ("sugestao:0") and
// the Dwell and Falar keys by their plain word. A dialog's control is named by its field, a push
// button by its text; "NAME.handle" is a slider's handle, "NAME.indicator" a check box's square,
// "NAME.minus" and "NAME.plus" the step buttons beside a slider or the spin box, "NAME.up" and
// "NAME.down" those beside the list, and "lista_frases:N" the list's row N. The options' other
// check boxes are named by their text. The alternatives are named "alt:N" by their place, in
// the keyboard window's coordinates.

#include "config/key_grid.h"
#include "platform/recording_input_synthesizer.h"
#include "ui/buttons.h"
#include "ui/fileira_alternativas.h"
#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"
#include "ui/teclado_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QSlider>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

QString escaped(QString label) {
    label.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    label.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return label;
}

void print(QTextStream &out, const QString &name, const QRect &box) {
    const QPoint centre = box.center();
    out << name << '\t' << centre.x() << '\t' << centre.y() << '\t' << box.x() << '\t' << box.y()
        << '\t' << box.width() << '\t' << box.height() << '\n';
}

QRect box_in(const QWidget *top, const QWidget *widget, const QRect &local) {
    return local.translated(widget->mapTo(top, QPoint(0, 0)));
}

QRect box_in(const QWidget *top, const QWidget *widget) {
    return box_in(top, widget, widget->rect());
}

// The handle as the style draws it at the slider's current value.
QRect handle_of(const QSlider *slider) {
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.singleStep = slider->singleStep();
    opt.pageStep = slider->pageStep();
    opt.upsideDown = slider->invertedAppearance();
    opt.subControls = QStyle::SC_All;
    return slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle,
                                           slider);
}

QRect indicator_of(const QCheckBox *box) {
    QStyleOptionButton opt;
    opt.initFrom(box);
    opt.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
}

// Lays a hidden top-level widget out as showing it would. A hidden child defers its resize
// event, and with it its own layout, so each nested layout is activated here, outer first; and
// a layout already run at the size the window had before its resize would not run again.
void lay_out(QWidget *top) {
    top->ensurePolished();
    const QList<QWidget *> children = top->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->ensurePolished();
    top->layout()->invalidate();
    top->layout()->activate();
    for (QWidget *child : children) {
        if (child->layout()) {
            child->layout()->invalidate();
            child->layout()->activate();
        }
    }
}

// Every push button by its text, but those already printed under a name of their own.
void print_push_buttons(QTextStream &out, const QWidget *top,
                        const QList<const QPushButton *> &named = {}) {
    for (const QPushButton *button : top->findChildren<QPushButton *>()) {
        if (!named.contains(button))
            print(out, escaped(button->text()), box_in(top, button));
    }
}

// A control's step buttons as "NAME.PART".
void print_steps(QTextStream &out, const QWidget *top, const QString &name,
                 const std::vector<std::pair<QString, const QPushButton *>> &steps) {
    for (const auto &[part, button] : steps)
        print(out, name + QLatin1Char('.') + part, box_in(top, button));
}

void print_keys(QTextStream &out, TecladoAjustado &teclado) {
    // Keys whose labels follow the stored state are named for what they are: the suggestion
    // buttons by place, the Dwell and Falar keys without their "✓".
    std::vector<std::pair<const DwellButton *, QString>> fixed_names = {
        {teclado.btn_dwell, QStringLiteral("Dwell")},
        {teclado.btn_falar, QStringLiteral("Falar")},
    };
    for (int i = 0; i < teclado.botoes_sugestao.size(); ++i)
        fixed_names.emplace_back(teclado.botoes_sugestao[i], QStringLiteral("sugestao:%1").arg(i));
    for (int i = 0; i < teclado.botoes_sugestao_frases.size(); ++i)
        fixed_names.emplace_back(teclado.botoes_sugestao_frases[i],
                                 QStringLiteral("sugestao_frase:%1").arg(i));
    for (const QPushButton *key : teclado.findChildren<QPushButton *>()) {
        QString name = escaped(key->text());
        for (const auto &[button, fixed] : fixed_names) {
            if (button == key)
                name = fixed;
        }
        print(out, name, box_in(&teclado, key));
    }
}

// A control, and the part of it ("NAME.PART") that the pointer aims at.
void print_with_part(QTextStream &out, const QWidget *top, const QWidget *widget,
                     const QString &name, const QString &part, const QRect &part_box) {
    print(out, name, box_in(top, widget));
    print(out, name + QLatin1Char('.') + part, box_in(top, widget, part_box));
}

void print_opcoes(QTextStream &out, ModalOpcoes &dialogo) {
    const QString indicator = QStringLiteral("indicator");
    const QString handle = QStringLiteral("handle");
    print_with_part(out, &dialogo, dialogo.cb_clicar, QStringLiteral("cb_clicar"), indicator,
                    indicator_of(dialogo.cb_clicar));
    print_with_part(out, &dialogo, dialogo.cb_focalizar, QStringLiteral("cb_focalizar"), indicator,
                    indicator_of(dialogo.cb_focalizar));
    print_with_part(out, &dialogo, dialogo.cb_rastrear, QStringLiteral("cb_rastrear"), indicator,
                    indicator_of(dialogo.cb_rastrear));
    print_with_part(out, &dialogo, dialogo.sli_dur, QStringLiteral("sli_dur"), handle,
                    handle_of(dialogo.sli_dur));
    print_with_part(out, &dialogo, dialogo.sli_vel, QStringLiteral("sli_vel"), handle,
                    handle_of(dialogo.sli_vel));
    const QString minus = QStringLiteral("minus");
    const QString plus = QStringLiteral("plus");
    print_steps(out, &dialogo, QStringLiteral("sli_dur"),
                {{minus, dialogo.passos_dur.menos}, {plus, dialogo.passos_dur.mais}});
    print_steps(out, &dialogo, QStringLiteral("sli_vel"),
                {{minus, dialogo.passos_vel.menos}, {plus, dialogo.passos_vel.mais}});
    for (const QCheckBox *box : dialogo.findChildren<QCheckBox *>()) {
        if (box != dialogo.cb_clicar && box != dialogo.cb_focalizar && box != dialogo.cb_rastrear)
            print_with_part(out, &dialogo, box, escaped(box->text()), indicator, indicator_of(box));
    }
    print_push_buttons(out, &dialogo,
                       {dialogo.passos_dur.menos, dialogo.passos_dur.mais, dialogo.passos_vel.menos,
                        dialogo.passos_vel.mais});
}

void print_frases(QTextStream &out, ModalFrases &dialogo) {
    print(out, QStringLiteral("lista_frases"), box_in(&dialogo, dialogo.lista_frases));
    print(out, QStringLiteral("spin_numero"), box_in(&dialogo, dialogo.spin_numero));
    print(out, QStringLiteral("input_frase"), box_in(&dialogo, dialogo.input_frase));
    print_steps(out, &dialogo, QStringLiteral("spin_numero"),
                {{QStringLiteral("minus"), dialogo.passos_numero.menos},
                 {QStringLiteral("plus"), dialogo.passos_numero.mais}});
    print_steps(out, &dialogo, QStringLiteral("lista_frases"),
                {{QStringLiteral("up"), dialogo.btn_lista_subir},
                 {QStringLiteral("down"), dialogo.btn_lista_descer}});
    // The rows in view; a row scrolled out of it has no place to rest on.
    const QListWidget *lista = dialogo.lista_frases;
    for (int i = 0; i < lista->count(); ++i) {
        const QRect row =
            lista->visualItemRect(lista->item(i)).intersected(lista->viewport()->rect());
        if (!row.isEmpty())
            print(out, QStringLiteral("lista_frases:%1").arg(i),
                  box_in(&dialogo, lista->viewport(), row));
    }
    print_push_buttons(out, &dialogo,
                       {dialogo.passos_numero.menos, dialogo.passos_numero.mais,
                        dialogo.btn_lista_subir, dialogo.btn_lista_descer});
}

int usage() {
    std::fprintf(stderr,
                 "usage: e2e_key_map keys WIDTH HEIGHT | alternativas WIDTH HEIGHT KEY | opcoes | "
                 "frases\n");
    return 2;
}

// The row a hold opens on the key whose own character is `tecla`; false for a key with none.
bool print_alternativas(QTextStream &out, TecladoAjustado &teclado, const QString &tecla) {
    for (qsizetype i = 0; i < teclado.teclas.size(); ++i) {
        const KeyGridEntry &entrada = KEY_GRID[size_t(i)];
        if (entrada.panel != KeyPanel::Grid || entrada.text() != tecla)
            continue;
        teclado.abrir_alternativas(teclado.teclas[i], entrada, false);
        if (!teclado.alternativas)
            return false;
        teclado.alternativas->layout()->activate();
        for (qsizetype n = 0; n < teclado.alternativas->botoes.size(); ++n)
            print(out, QStringLiteral("alt:%1").arg(n),
                  box_in(&teclado, teclado.alternativas->botoes[n]));
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);

    // Recording input, so that building the window injects nothing.
    TecladoAjustado teclado(std::make_unique<RecordingInputSynthesizer>());
    QTextStream out(stdout);

    if (mode == u"keys" || mode == u"alternativas") {
        bool ok_w = false;
        bool ok_h = false;
        const int width = args.value(2).toInt(&ok_w);
        const int height = args.value(3).toInt(&ok_h);
        const int size = mode == u"keys" ? 4 : 5;
        if (args.size() != size || !ok_w || !ok_h || width <= 0 || height <= 0)
            return usage();
        teclado.resize(width, height);
        lay_out(&teclado);
        if (mode == u"keys") {
            print_keys(out, teclado);
            return 0;
        }
        return print_alternativas(out, teclado, args.value(4)) ? 0 : usage();
    }
    if (args.size() != 2)
        return usage();
    // The keyboard window is the dialogs' parent, as in the program: its style sheet reaches
    // their controls and so their sizes; and, as the window does, at the size adjustSize gives.
    if (mode == u"opcoes") {
        ModalOpcoes dialogo(&teclado);
        dialogo.adjustSize();
        lay_out(&dialogo);
        print_opcoes(out, dialogo);
        return 0;
    }
    if (mode == u"frases") {
        ModalFrases dialogo(teclado.gerenciador_frases(), &teclado);
        dialogo.adjustSize();
        lay_out(&dialogo);
        print_frases(out, dialogo);
        return 0;
    }
    return usage();
}
