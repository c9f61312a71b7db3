// Prints where every key of the keyboard window lies when the window has the given size, so the
// end-to-end driver can click keys by name with the real pointer. Run it on the same display as
// the program: the fonts, and so the layout, are then the same.
//
// Usage: e2e_key_map WIDTH HEIGHT
// One line per key, tab-separated: label, centre x, centre y, x, y, width, height, all in window
// coordinates; in the label a line break is written \n and a reverse solidus \\.

#include "platform/recording_input_synthesizer.h"
#include "ui/teclado_widget.h"

#include <QApplication>
#include <QLayout>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {
QString escaped(QString label) {
    label.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    label.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return label;
}
}  // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok_w = false;
    bool ok_h = false;
    const int width = args.value(1).toInt(&ok_w);
    const int height = args.value(2).toInt(&ok_h);
    if (args.size() != 3 || !ok_w || !ok_h || width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: e2e_key_map WIDTH HEIGHT\n");
        return 2;
    }

    // Recording input, so that building the window injects nothing.
    TecladoAjustado teclado(std::make_unique<RecordingInputSynthesizer>());
    teclado.resize(width, height);
    // Polishing applies the style sheet, whose fonts and borders set the keys' size hints.
    teclado.ensurePolished();
    teclado.layout()->activate();

    QTextStream out(stdout);
    for (QPushButton *key : teclado.findChildren<QPushButton *>()) {
        const QRect box(key->mapTo(&teclado, QPoint(0, 0)), key->size());
        const QPoint centre = box.center();
        out << escaped(key->text()) << '\t' << centre.x() << '\t' << centre.y() << '\t' << box.x()
            << '\t' << box.y() << '\t' << box.width() << '\t' << box.height() << '\n';
    }
    return 0;
}
