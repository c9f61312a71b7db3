#include "ui/lugar_janela.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int ADIAMENTO_MS = 500;

QList<ScreenArea> telas() {
    QList<ScreenArea> areas;
    for (const QScreen *tela : QGuiApplication::screens())
        areas.append({tela->name(), tela->availableGeometry()});
    return areas;
}

// `livre`: the free area as the window sees it, its own reserved room counted free.
ScreenMetrics medidas(const QScreen *tela, const QRect &livre) {
    return {tela->geometry(), livre, tela->physicalSize(), tela->logicalDotsPerInch()};
}

const QScreen *tela_do_ponteiro() {
    if (const QScreen *tela = QGuiApplication::screenAt(QCursor::pos()))
        return tela;
    return QGuiApplication::primaryScreen();
}

}  // namespace

LugarJanela::LugarJanela(QWidget *janela)
    : QObject(janela),
      caminho(window_settings_path()),
      adiamento(new QTimer(this)),
      janela(janela) {
    tamanho_base = [janela] { return janela->size(); };
    dimensionar = [janela](const QSize &base, const QSize &) { janela->resize(base); };
    area_livre = [](const QScreen *tela) { return tela->availableGeometry(); };
    adiamento->setSingleShot(true);
    adiamento->setInterval(ADIAMENTO_MS);
    connect(adiamento, &QTimer::timeout, this, &LugarJanela::salvar);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        adiamento->stop();
        salvar();
    });
    janela->installEventFilter(this);
    for (QScreen *tela : QGuiApplication::screens())
        seguir_tela(tela);
    connect(qApp, &QGuiApplication::screenAdded, this, &LugarJanela::seguir_tela);
    // After the platform has moved its windows off the screen that went, if it does.
    connect(qApp, &QGuiApplication::screenRemoved, this,
            [this] { QTimer::singleShot(0, this, &LugarJanela::manter_na_tela); });
}

void LugarJanela::seguir_tela(QScreen *tela) {
    connect(tela, &QScreen::geometryChanged, this,
            [this] { QTimer::singleShot(0, this, &LugarJanela::manter_na_tela); });
}

void LugarJanela::manter_na_tela() {
    if (!mostrada || !janela->isVisible())
        return;
    // The whole screen, not its free part: the keyboard's own reserved room at the bottom is
    // not free, and it must not push the keyboard off it.
    QList<ScreenArea> inteiras;
    for (const QScreen *tela : QGuiApplication::screens())
        inteiras.append({tela->name(), tela->geometry()});
    const QScreen *sua = janela->screen();
    const QRect moldura = janela->frameGeometry();
    const WindowPlace agora{sua ? sua->name() : QString(), moldura, janela->size()};
    const WindowPlace dentro = clamp_place(agora, inteiras, agora.screen);
    if (dentro.frame == moldura)
        return;
    if (dentro.size != janela->size()) {
        // The panels' share shrinks with the rest.
        const QSize base = tamanho_base();
        const QSize menor(base.width() * dentro.size.width() / std::max(1, janela->width()),
                          base.height() * dentro.size.height() / std::max(1, janela->height()));
        dimensionar(menor, dentro.size);
    }
    janela->move(dentro.frame.topLeft());
}

WindowPlace LugarJanela::lugar_atual() const {
    const QScreen *tela = janela->screen();
    const QRect moldura = janela->frameGeometry();
    const QSize base = tamanho_base();
    QRect sem_paineis(moldura.topLeft(), base + moldura.size() - janela->size());
    if (tela) {
        // Grown or shrunk by a panel at the next start, it keeps the edge it was docked at.
        const QRect area = area_livre(tela);
        if (moldura.bottom() >= area.bottom())
            sem_paineis.moveBottom(moldura.bottom());
        if (moldura.right() >= area.right())
            sem_paineis.moveRight(moldura.right());
    }
    return {tela ? tela->name() : QString(), sem_paineis, base};
}

bool LugarJanela::salvar() {
    if (!mostrada)
        return true;
    const WindowPlace atual = lugar_atual();
    if (atual == ultimo)
        return salvo;
    const bool estava_salvo = salvo;
    salvo = write_window_place(caminho, atual, danificado);
    if (salvo) {
        ultimo = atual;
        danificado = false;
    } else if (estava_salvo) {
        std::fprintf(stderr,
                     "Teclado Virtual: n\u00e3o foi poss\u00edvel salvar o lugar da janela "
                     "em %s\n",
                     qPrintable(caminho));
    }
    return salvo;
}

void LugarJanela::posicionar() {
    // Placed by whoever built it (a test on a given screen): left where it was put.
    if (janela->testAttribute(Qt::WA_Moved))
        return;
    const SavedPlace lido = read_window_place(caminho);
    danificado = lido.reading == PlaceReading::Damaged;
    if (danificado)
        std::fprintf(stderr,
                     "Teclado Virtual: %s n\u00e3o guarda um lugar v\u00e1lido; o teclado abre "
                     "embaixo, e o arquivo fica guardado ao lado na pr\u00f3xima vez que o lugar "
                     "for salvo\n",
                     qPrintable(caminho));
    const QScreen *tela = tela_do_ponteiro();
    if (lido.reading == PlaceReading::Read) {
        const QList<ScreenArea> areas = telas();
        const WindowPlace lugar = clamp_place(lido.place, areas, tela ? tela->name() : QString());
        const QSize borda = lugar.frame.size() - lugar.size;
        QList<ScreenArea> sua;
        for (const ScreenArea &area : areas) {
            if (area.name == lugar.screen)
                sua = {area};
        }
        // The panels grow it from the place kept, as they would on that screen while it runs.
        dimensionar(lugar.size, sua.isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                                              : sua.first().available.size() - borda);
        const QRect com_paineis(lugar.frame.topLeft(), janela->size() + borda);
        mover_moldura(clamp_place({lugar.screen, com_paineis, janela->size()}, sua, lugar.screen)
                          .frame.topLeft());
        ultimo = lugar;
        sem_moldura_ainda = true;
        return;
    }
    if (!tela)
        return;
    const QRect area = area_livre(tela);
    const QSize borda = janela->frameGeometry().size() - janela->size();
    dimensionar(first_window_size(medidas(tela, area), borda), area.size() - borda);
    mover_moldura(bottom_centre(area, janela->size() + borda).topLeft());
    sem_moldura_ainda = true;
    embaixo = true;
}

void LugarJanela::mover_moldura(const QPoint &canto) {
    pedido = canto;
    janela->move(canto);
    // The window exists but is not framed yet, so the move above places the client there; this
    // asks the window manager to put the frame's corner there instead, wherever it draws it.
    if (QWindow *janela_nativa = janela->windowHandle())
        janela_nativa->setFramePosition(canto);
}

void LugarJanela::acertar_moldura() {
    const QRect moldura = janela->frameGeometry();
    if (moldura == janela->geometry())
        return;
    sem_moldura_ainda = false;
    // Within a frame's breadth of where it was sent, the manager put it there (some place the
    // client's corner where the frame's was asked, some nudge the frame onto the screen); farther,
    // the user moved it before the frame was known, and the place is theirs.
    const QSize borda = moldura.size() - janela->size();
    const QPoint desvio = moldura.topLeft() - pedido;
    if (std::abs(desvio.x()) > borda.width() || std::abs(desvio.y()) > borda.height())
        return;
    const QScreen *tela = janela->screen();
    if (!tela)
        return;
    const QRect area = area_livre(tela);
    // A first size that fitted without the frame may not fit with it (a small screen).
    if (embaixo && (moldura.width() > area.width() || moldura.height() > area.height()))
        dimensionar(first_window_size(medidas(tela, area), borda), area.size() - borda);
    // The first place at the bottom with the real frame; a restored one only back inside, should
    // this manager's frame be larger than the one it was saved with.
    const QRect lugar =
        embaixo ? bottom_centre(area, janela->size() + borda)
                : clamp_place({tela->name(), QRect(pedido, moldura.size()), janela->size()},
                              {{tela->name(), area}}, tela->name())
                      .frame;
    if (lugar.topLeft() != moldura.topLeft())
        janela->move(lugar.topLeft());
}

bool LugarJanela::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto != janela)
        return false;
    switch (evento->type()) {
        case QEvent::Show:
            if (!mostrada && !evento->spontaneous()) {
                posicionar();
                mostrada = true;
                // A platform that knows the frame at once sends no move for it.
                QTimer::singleShot(0, this, [this] {
                    if (sem_moldura_ainda)
                        acertar_moldura();
                });
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (!mostrada)
                break;
            // The window manager's frame shows up as the frame geometry parting from the
            // client's: once known, the first place is worked out again with it.
            if (sem_moldura_ainda)
                acertar_moldura();
            adiamento->start();
            break;
        default:
            break;
    }
    return false;
}
