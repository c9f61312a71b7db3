#include "platform/display_check.h"
#include "platform/single_instance.h"
#include "platform/unix_signals.h"
#include "ui/teclado_widget.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[]) {
    if (x11_display_unreachable()) {
        const char *display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "Teclado Virtual: n\u00e3o h\u00e1 tela onde abrir o teclado (DISPLAY=%s). "
                     "Inicie-o dentro de uma sess\u00e3o gr\u00e1fica.\n",
                     display && *display ? display : "vazio");
        return 1;
    }
    QApplication app(argc, argv);
    quit_on_termination_signals(&app);
    // Before the window is built, which reads the state files: a second keyboard would only
    // show the running one.
    SingleInstance instancia;
    if (instancia.claim() == SingleInstance::Role::Shown)
        return 0;
    TecladoAjustado teclado;
    QObject::connect(&instancia, &SingleInstance::show_requested, &teclado, [&teclado] {
        // Brought back when minimised and put above the others, never activated: the focus
        // stays in the application the user types into.
        teclado.setWindowState(teclado.windowState() & ~Qt::WindowMinimized);
        teclado.show();
        teclado.raise();
    });
    teclado.show();
    return app.exec();
}
