#include "ui/clique_na_tela.h"

#include "platform/input_backend.h"
#include "ui/tema.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// The application's own visible windows: the keyboard and its dialogs, whose controls answer
// dwell by themselves. A window that lets the pointer through (the progress mark) is none.
bool sobre_janela_propria(const QPoint &ponto) {
    for (const QWidget *janela : QApplication::topLevelWidgets()) {
        if (janela->isVisible() && !janela->testAttribute(Qt::WA_TransparentForMouseEvents) &&
            janela->frameGeometry().contains(ponto))
            return true;
    }
    return false;
}
}  // namespace

CliqueNaTela::CliqueNaTela(MouseSide &mouse, QObject *parent)
    : QObject(parent),
      ponteiro_legivel(pointer_readable_anywhere()),
      mouse(mouse),
      timer(new QTimer(this)) {
    auto decorrido = std::make_shared<QElapsedTimer>();
    decorrido->start();
    posicao = [] { return QCursor::pos(); };
    relogio = [decorrido] { return decorrido->elapsed(); };
    sobre_o_teclado = sobre_janela_propria;
    duracao_ms = [] { return 1000; };
    timer->setInterval(INTERVALO_MS);
    connect(timer, &QTimer::timeout, this, &CliqueNaTela::verificar);
}

CliqueNaTela::~CliqueNaTela() {
    soltar_arrasto();
}

void CliqueNaTela::ligar(bool ligado) {
    if (ligado == ativo)
        return;
    if (ligado && !ponteiro_legivel) {
        std::fprintf(stderr,
                     "Teclado Virtual: neste desktop o teclado n\u00e3o v\u00ea o ponteiro fora "
                     "da sua janela; o clique na tela fica desligado\n");
        emit ligado_mudou(false);
        return;
    }
    ativo = ligado;
    esquecer_repouso();
    if (ligado) {
        timer->start();
    } else {
        timer->stop();
        soltar_arrasto();
    }
    emit ligado_mudou(ativo);
}

void CliqueNaTela::escolher(TipoClique tipo) {
    if (tipo != TipoClique::Arrastar)
        soltar_arrasto();
    tipo_atual = tipo;
    emit tipo_mudou(tipo);
}

void CliqueNaTela::esquecer_repouso() {
    tem_repouso = false;
    ja_clicou = false;
    emit progresso(QPoint(), -1.0);
}

void CliqueNaTela::soltar_arrasto() {
    if (!botao_preso)
        return;
    // Let go whatever the facility answers: it holds nothing any more that could be let go.
    botao_preso = false;
    (void)mouse.release_mouse(MouseButton::Left);
}

void CliqueNaTela::verificar() {
    if (!ativo)
        return;
    const QPoint ponto = posicao();
    if (sobre_o_teclado(ponto)) {
        if (tem_repouso)
            esquecer_repouso();
        return;
    }
    const qint64 agora = relogio();
    const QPoint desvio = ponto - ancora;
    if (!tem_repouso || std::abs(desvio.x()) > ZONA_PARADA_PX ||
        std::abs(desvio.y()) > ZONA_PARADA_PX) {
        tem_repouso = true;
        ja_clicou = false;
        ancora = ponto;
        inicio = agora;
        // A pointer on the move shows nothing: the mark comes once it stops.
        emit progresso(ponto, -1.0);
        return;
    }
    if (ja_clicou)
        return;
    const int duracao = std::max(1, duracao_ms());
    if (agora - inicio < duracao) {
        emit progresso(ponto, double(agora - inicio) / duracao);
        return;
    }
    ja_clicou = true;
    emit progresso(ponto, -1.0);
    if (!clicar()) {
        if (!falha_avisada)
            std::fprintf(stderr,
                         "Teclado Virtual: o clique na tela n\u00e3o p\u00f4de ser feito: este "
                         "desktop n\u00e3o deixa o teclado clicar\n");
        falha_avisada = true;
        return;
    }
    falha_avisada = false;
    emit clicou();
    // The kind serves one click, as a sticky key serves one key; a drag keeps it until its
    // release.
    if (!botao_preso && tipo_atual != TipoClique::Esquerdo) {
        tipo_atual = TipoClique::Esquerdo;
        emit tipo_mudou(tipo_atual);
    }
}

bool CliqueNaTela::clicar() {
    switch (tipo_atual) {
        case TipoClique::Esquerdo:
            return mouse.click_mouse(MouseButton::Left, 1);
        case TipoClique::Duplo:
            return mouse.click_mouse(MouseButton::Left, 2);
        case TipoClique::Direito:
            return mouse.click_mouse(MouseButton::Right, 1);
        case TipoClique::Arrastar:
            if (botao_preso) {
                if (!mouse.release_mouse(MouseButton::Left))
                    return false;
                botao_preso = false;
                return true;
            }
            botao_preso = mouse.press_mouse(MouseButton::Left);
            return botao_preso;
    }
    return false;
}

namespace {
constexpr int MARCA_PX = 22;
// Below and right of the pointer's tip, clear of what it points at.
constexpr QPoint AFASTAMENTO{18, 18};
}  // namespace

MarcaDeRepouso::MarcaDeRepouso(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(MARCA_PX, MARCA_PX);
}

void MarcaDeRepouso::mostrar(const QPoint &ponto, double fracao) {
    if (fracao < 0.0) {
        hide();
        return;
    }
    preenchido = std::min(fracao, 1.0);
    QPoint lugar = ponto + AFASTAMENTO;
    // Near the screen's right or bottom edge it goes to the other side of the pointer.
    if (const QScreen *tela = QGuiApplication::screenAt(ponto)) {
        const QRect area = tela->geometry();
        if (lugar.x() + width() > area.right())
            lugar.setX(ponto.x() - AFASTAMENTO.x() - width());
        if (lugar.y() + height() > area.bottom())
            lugar.setY(ponto.y() - AFASTAMENTO.y() - height());
    }
    move(lugar);
    if (isHidden())
        show();
    update();
}

void MarcaDeRepouso::paintEvent(QPaintEvent *) {
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const Paleta &paleta = paleta_de(this);
    pintor.fillRect(rect(), QColor(paleta.fundo));
    const QRectF disco = QRectF(rect()).adjusted(2, 2, -2, -2);
    pintor.setPen(QPen(QColor(paleta.borda), 2));
    pintor.setBrush(QColor(paleta.sob_ponteiro));
    pintor.drawEllipse(disco);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(QColor(paleta.destaque));
    // Clockwise from the top, as the keys' bars fill from the left.
    pintor.drawPie(disco, 90 * 16, -int(preenchido * 360 * 16));
}
