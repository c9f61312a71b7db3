#include "ui/rastreamento.h"

#include "ui/buttons.h"
#include "ui/tema.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {
// How many times the keys of a picked row go round before scanning gives up on it.
constexpr int VOLTAS_NA_LINHA = 2;

bool oferecido(const QAbstractButton *botao) {
    return botao && botao->isEnabled() && !botao->isHidden();
}

// The keys' ring, laid around a control that paints itself: inside, it would cover a check
// box's indicator and label, which the style draws from edge to edge. A sibling over the
// control, so that it may reach past the control's edges; the pointer goes through it.
class AnelEmVolta : public QWidget {
public:
    explicit AnelEmVolta(QWidget *alvo) : QWidget(alvo->parentWidget()), alvo(alvo) {
        setObjectName(QStringLiteral("anel_de_rastreio"));
        // The keyboard's sheet, which its dialogs inherit, gives every plain widget the window's
        // dark background: laid over the control, it would hide the box and its label.
        setStyleSheet(QStringLiteral("background: transparent;"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        alvo->installEventFilter(this);
        acompanhar();
        setVisible(alvo->isVisible());
        raise();
    }

    static AnelEmVolta *de(const QWidget *alvo) {
        if (!alvo->parentWidget())
            return nullptr;
        for (QWidget *filho : alvo->parentWidget()->findChildren<QWidget *>(
                 QStringLiteral("anel_de_rastreio"), Qt::FindDirectChildrenOnly)) {
            auto *anel = dynamic_cast<AnelEmVolta *>(filho);
            if (anel && anel->alvo == alvo)
                return anel;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override {
        if (objeto == alvo) {
            switch (evento->type()) {
                case QEvent::Move:
                case QEvent::Resize:
                    acompanhar();
                    break;
                case QEvent::Show:
                case QEvent::Hide:
                    setVisible(evento->type() == QEvent::Show);
                    break;
                default:
                    break;
            }
        }
        return QWidget::eventFilter(objeto, evento);
    }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        draw_scan_ring(painter, rect(), paleta_de(this));
    }

private:
    void acompanhar() {
        if (!alvo)
            return;
        constexpr int largura = RASTREIO_ANEL_PX + RASTREIO_ANEL_INTERNO_PX;
        setGeometry(alvo->geometry()
                        .adjusted(-largura, -largura, largura, largura)
                        .intersected(parentWidget()->rect()));
    }

    // The control may go first when the dialog is destroyed.
    QPointer<QWidget> alvo;
};
}  // namespace

Rastreamento::Rastreamento(QObject *parent) : QObject(parent), passo(new QTimer(this)) {
    connect(passo, &QTimer::timeout, this, &Rastreamento::_avancar);
    auto relogio_proprio = std::make_shared<QElapsedTimer>();
    relogio_proprio->start();
    relogio = [relogio_proprio] { return relogio_proprio->elapsed(); };
    anunciar = [](QAccessibleEvent *event) { QAccessible::updateAccessibility(event); };
    // For the end-to-end test, which times the steps: off unless asked for.
    registrar_passos = qEnvironmentVariableIsSet("TECLADO_REGISTRAR_RASTREIO");
}

Rastreamento::~Rastreamento() {
    limpar_destaque();
    if (em_foco)
        em_foco->set_scan_focus(false);
}

QList<QList<QAbstractButton *>> Rastreamento::todas_as_linhas() const {
    QList<QList<QAbstractButton *>> todas = linhas_do_dialogo;
    for (const QList<DwellButton *> &linha : linhas)
        todas.append(QList<QAbstractButton *>(linha.cbegin(), linha.cend()));
    return todas;
}

int Rastreamento::total_de_linhas() const {
    return int(linhas_do_dialogo.size() + linhas.size());
}

QList<QAbstractButton *> Rastreamento::botoes_da_linha(int i) const {
    if (i < 0)
        return {};
    if (i < linhas_do_dialogo.size())
        return linhas_do_dialogo[i];
    const QList<DwellButton *> linha = linhas.value(i - linhas_do_dialogo.size());
    return QList<QAbstractButton *>(linha.cbegin(), linha.cend());
}

bool Rastreamento::ativo() const {
    return passo->isActive();
}

void Rastreamento::set_passo_ms(int passo_ms) {
    passo->setInterval(passo_ms);
}

int Rastreamento::passo_ms() const {
    return passo->interval();
}

void Rastreamento::iniciar(int passo_ms) {
    set_passo_ms(passo_ms);
    ultimo_acionamento = -1;
    voltar_as_linhas();
}

void Rastreamento::parar() {
    passo->stop();
    fase_atual = Fase::Linhas;
    linha_atual = -1;
    tecla_atual = -1;
    limpar_destaque();
    mover_foco(nullptr);
}

QAbstractButton *Rastreamento::tecla_destacada() const {
    if (fase_atual != Fase::Teclas || linha_atual < 0 || tecla_atual < 0)
        return nullptr;
    return botoes_da_linha(linha_atual).value(tecla_atual);
}

bool Rastreamento::linha_oferecida(int i) const {
    const QList<QAbstractButton *> linha = botoes_da_linha(i);
    return std::any_of(linha.cbegin(), linha.cend(), oferecido);
}

int Rastreamento::proxima_tecla(int depois) const {
    const QList<QAbstractButton *> linha = botoes_da_linha(linha_atual);
    for (int i = depois + 1; i < linha.size(); ++i) {
        if (oferecido(linha[i]))
            return i;
    }
    return -1;
}

void Rastreamento::voltar_as_linhas() {
    fase_atual = Fase::Linhas;
    tecla_atual = -1;
    linha_atual = -1;
    for (int i = 0; i < total_de_linhas(); ++i) {
        if (linha_oferecida(i)) {
            linha_atual = i;
            break;
        }
    }
    passo->start();
    destacar();
}

void Rastreamento::_avancar() {
    if (fase_atual == Fase::Teclas) {
        int proxima = proxima_tecla(tecla_atual);
        if (proxima < 0) {
            ++passos_na_linha;
            proxima = proxima_tecla(-1);
        }
        if (proxima < 0 || passos_na_linha >= VOLTAS_NA_LINHA) {
            voltar_as_linhas();
            return;
        }
        tecla_atual = proxima;
        destacar();
        return;
    }
    const int n = total_de_linhas();
    for (int k = 1; k <= n; ++k) {
        const int i = (linha_atual + k + n) % n;
        if (linha_oferecida(i)) {
            linha_atual = i;
            break;
        }
    }
    destacar();
}

void Rastreamento::acionar() {
    if (!ativo())
        return;
    const qint64 agora = relogio();
    if (ultimo_acionamento >= 0 && agora - ultimo_acionamento < REPIQUE_MS)
        return;
    ultimo_acionamento = agora;
    if (registrar_passos)
        std::fprintf(stderr, "rastreio %lld acionado\n", static_cast<long long>(agora));
    clicada = nullptr;
    if (fase_atual == Fase::Linhas) {
        if (linha_atual < 0 || !linha_oferecida(linha_atual))
            return;
        fase_atual = Fase::Teclas;
        passos_na_linha = 0;
        tecla_atual = proxima_tecla(-1);
        // A full step on the first key, whenever in its step the row was picked.
        passo->start();
        destacar();
        return;
    }
    QAbstractButton *botao = tecla_destacada();
    // Back to the rows first: the click may change the rows (the bars) or stop scanning.
    voltar_as_linhas();
    if (botao && botao->isEnabled()) {
        clicada = botao;
        botao->click();
    }
}

void Rastreamento::soltar(qint64 mantido_ms) {
    const QPointer<QAbstractButton> botao = std::exchange(clicada, nullptr);
    if (botao && ativo() && mantido_ms >= passo_ms())
        emit mantida(botao);
}

void Rastreamento::limpar_destaque() {
    for (QAbstractButton *botao : std::as_const(destacadas)) {
        if (botao)
            destacar_controle(botao, false);
    }
    destacadas.clear();
}

void Rastreamento::mover_foco(QAbstractButton *controle) {
    auto *tecla = qobject_cast<DwellButton *>(controle);
    DwellButton *antes = std::exchange(em_foco, tecla);
    if (antes && antes != tecla)
        antes->set_scan_focus(false);
    QAccessible::State foco;
    foco.focused = true;
    if (!tecla) {
        // Back to the rows: a reader would otherwise keep the last key as focused. A key that
        // takes over needs no such event, the focus event moves it.
        if (antes) {
            QAccessibleStateChangeEvent mudanca(antes, foco);
            anunciar(&mudanca);
        }
        // A dialog is an ordinary window that holds the focus: its check box takes it, and
        // readers follow it as they would the Tab key.
        if (controle)
            controle->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Screen readers follow the scanned key as they would the focus, though the window never
    // takes the input focus.
    tecla->set_scan_focus(true);
    QAccessibleEvent evento(tecla, QAccessible::Focus);
    anunciar(&evento);
    QAccessibleStateChangeEvent mudanca(tecla, foco);
    anunciar(&mudanca);
}

void Rastreamento::destacar() {
    limpar_destaque();
    if (fase_atual == Fase::Linhas) {
        for (QAbstractButton *botao : botoes_da_linha(linha_atual)) {
            if (oferecido(botao))
                destacadas.append(botao);
        }
    } else if (QAbstractButton *botao = tecla_destacada()) {
        destacadas.append(botao);
    }
    for (QAbstractButton *botao : std::as_const(destacadas))
        destacar_controle(botao, true);
    mover_foco(tecla_destacada());
    if (registrar_passos) {
        QAbstractButton *botao = tecla_destacada();
        // A row by the labels it lights, so that the test can find a dialog's row by a label.
        QStringList rotulos;
        for (QAbstractButton *b : std::as_const(destacadas))
            rotulos << b->text();
        QString rotulo = botao ? botao->text() : rotulos.join(QStringLiteral(" | "));
        rotulo.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        std::fprintf(stderr, "rastreio %lld %s %d %d %s\n", static_cast<long long>(relogio()),
                     botao ? "tecla" : "linha", linha_atual, tecla_atual,
                     rotulo.toUtf8().constData());
    }
    emit destaque_mudou(linha_atual, tecla_atual);
}

QList<QList<QAbstractButton *>> linhas_de_botoes(const QWidget *janela) {
    QList<QAbstractButton *> botoes;
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
        // What the switch can act on; not the buttons a composite control keeps inside.
        const bool controle = qobject_cast<DwellButton *>(b) || qobject_cast<QCheckBox *>(b);
        if (controle && b->isVisibleTo(janela))
            botoes << b;
    }
    const auto caixa = [janela](const QAbstractButton *b) {
        return QRect(b->mapTo(janela, QPoint(0, 0)), b->size());
    };
    std::sort(botoes.begin(), botoes.end(),
              [&caixa](const QAbstractButton *a, const QAbstractButton *b) {
                  const QRect ca = caixa(a), cb = caixa(b);
                  return ca.top() != cb.top() ? ca.top() < cb.top() : ca.left() < cb.left();
              });
    // A control centred within the height of the row's first one joins it: the layouts centre
    // controls of unequal height on one line. Reaching past the row's edge is not enough, or the
    // options' two columns, whose lines do not meet, would run together into one row.
    QList<QList<QAbstractButton *>> linhas;
    int fundo = -1;
    for (QAbstractButton *b : std::as_const(botoes)) {
        const QRect c = caixa(b);
        if (linhas.isEmpty() || c.center().y() > fundo) {
            linhas.append(QList<QAbstractButton *>());
            fundo = c.bottom();
        }
        linhas.last().append(b);
    }
    for (QList<QAbstractButton *> &linha : linhas)
        std::sort(linha.begin(), linha.end(),
                  [&caixa](const QAbstractButton *a, const QAbstractButton *b) {
                      return caixa(a).left() < caixa(b).left();
                  });
    return linhas;
}

void destacar_controle(QAbstractButton *controle, bool ligado) {
    if (auto *tecla = qobject_cast<DwellButton *>(controle)) {
        tecla->set_scan_highlight(ligado);
        return;
    }
    AnelEmVolta *anel = AnelEmVolta::de(controle);
    if (ligado && !anel && controle->parentWidget())
        new AnelEmVolta(controle);
    else if (!ligado)
        delete anel;
}

bool controle_destacado(const QAbstractButton *controle) {
    if (const auto *tecla = qobject_cast<const DwellButton *>(controle))
        return tecla->scan_highlight();
    return AnelEmVolta::de(controle) != nullptr;
}
