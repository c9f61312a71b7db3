#include "platform/unix_signals.h"
#include "ui/teclado_widget.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    quit_on_termination_signals(&app);
    TecladoAjustado teclado;
    teclado.show();
    return app.exec();
}
