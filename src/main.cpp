#include "config/command_line.h"
#include "engine/input_synthesizer.h"
#include "engine/keyboard_engine.h"
#include "engine/memoria_livre.h"
#include "platform/display_check.h"
#include "platform/kwin_input_method.h"
#include "platform/layer_surface.h"
#include "platform/single_instance.h"
#include "platform/unix_signals.h"
#include "platform/wayland_session.h"
#include "platform/window_destroy_watch.h"
#include "platform/x11_input_synthesizer.h"
#include "ui/teclado_widget.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[]) {
    ajustar_alocador();
    // Before anything that needs a display, so that it can be read anywhere.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(command_line_usage().toUtf8().constData(), stdout);
            return 0;
        }
    }
    // First of all: the connection KWin hands its input method goes to whoever connects first.
    const bool input_method = KwinInputMethod::adopt_connection();
    // Before QApplication, which reads the platform once: an ordinary Wayland window could not
    // keep above nor away from the focus, so it is a layer surface or goes to XWayland.
    WaylandOffer offer = probe_wayland();
    offer.input_method = input_method;
    const SessionPlan plan =
        plan_session(qgetenv("QT_QPA_PLATFORM"), !qEnvironmentVariableIsEmpty("DISPLAY"), offer);
    if (!plan.qt_platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", plan.qt_platform);
    if (plan.layer_surface)
        LayerSurface::prepare_platform();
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
    // Qt has taken its own options out by now.
    const CommandLine linha = parse_command_line(app.arguments().mid(1));
    for (const QString &aviso : linha.warnings)
        std::fprintf(stderr, "Teclado Virtual: %s\n", aviso.toUtf8().constData());
    // Before the window is built, which reads the state files: a second keyboard would only
    // show the running one, switched to the mode asked for.
    SingleInstance instancia;
    if (instancia.claim(linha.mode) == SingleInstance::Role::Shown)
        return 0;
    TecladoAjustado teclado;
    if (!linha.mode.isEmpty())
        teclado.mudar_de_modo(linha.mode);
    if (dynamic_cast<const NullInputSynthesizer *>(teclado.engine()->keyboard))
        teclado.avisar_sem_digitacao();
    else if (plan.qt_platform.startsWith("wayland") && !plan.layer_surface)
        // No layer shell (mutter without XWayland): nothing else keeps a Wayland window above
        // and out of the focus, and mutter offers no other way for a client.
        teclado.avisar_sem_foco();
    else if (offer.connected &&
             dynamic_cast<const X11InputSynthesizer *>(teclado.engine()->keyboard))
        // XTest through XWayland (KWin, started outside its menu entry's grant).
        teclado.avisar_so_x11();
    QObject::connect(&instancia, &SingleInstance::show_requested, &teclado,
                     [&teclado](const QString &modo) {
                         if (!modo.isEmpty())
                             teclado.mudar_de_modo(modo);
                         // Brought back when minimised and put above the others, never activated:
                         // the focus stays in the application the user types into.
                         teclado.setWindowState(teclado.windowState() & ~Qt::WindowMinimized);
                         teclado.show();
                         teclado.raise();
                     });
    // The loop's end saves what was learned, as after the close button.
    QObject::connect(&teclado, &TecladoAjustado::sair_pedido, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    if (plan.layer_surface) {
        teclado.winId();
        LayerSurface::attach(teclado.windowHandle());
    }
    teclado.show();
    // With its window gone the keyboard is of no use, and a later start would defer to it.
    WindowDestroyWatch vigia(teclado.windowHandle());
    QObject::connect(&vigia, &WindowDestroyWatch::destroyed_elsewhere, &app, [] {
        std::fprintf(stderr,
                     "Teclado Virtual: outro programa destruiu a janela do teclado; "
                     "encerrando.\n");
        QCoreApplication::exit(1);
    });
    return app.exec();
}
