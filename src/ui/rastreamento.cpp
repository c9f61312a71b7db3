#include "ui/rastreamento.h"

#include "ui/buttons.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {
// How many times the keys of a picked row go round before scanning gives up on it.
constexpr int VOLTAS_NA_LINHA = 2;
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

DwellButton *Rastreamento::tecla_destacada() const {
    if (fase_atual != Fase::Teclas || linha_atual < 0 || tecla_atual < 0)
        return nullptr;
    return linhas.value(linha_atual).value(tecla_atual);
}

bool Rastreamento::linha_oferecida(int i) const {
    for (DwellButton *botao : linhas.value(i)) {
        if (botao->isEnabled() && !botao->isHidden())
            return true;
    }
    return false;
}

int Rastreamento::proxima_tecla(int depois) const {
    const QList<DwellButton *> linha = linhas.value(linha_atual);
    for (int i = depois + 1; i < linha.size(); ++i) {
        if (linha[i]->isEnabled() && !linha[i]->isHidden())
            return i;
    }
    return -1;
}

void Rastreamento::voltar_as_linhas() {
    fase_atual = Fase::Linhas;
    tecla_atual = -1;
    linha_atual = -1;
    for (int i = 0; i < linhas.size(); ++i) {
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
    const int n = int(linhas.size());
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
    DwellButton *botao = tecla_destacada();
    // Back to the rows first: the click may change the rows (the bars) or stop scanning.
    voltar_as_linhas();
    if (botao && botao->isEnabled())
        botao->click();
}

void Rastreamento::limpar_destaque() {
    for (DwellButton *botao : std::as_const(destacadas))
        botao->set_scan_highlight(false);
    destacadas.clear();
}

void Rastreamento::mover_foco(DwellButton *tecla) {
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
        for (DwellButton *botao : linhas.value(linha_atual)) {
            if (botao->isEnabled() && !botao->isHidden())
                destacadas.append(botao);
        }
    } else if (DwellButton *botao = tecla_destacada()) {
        destacadas.append(botao);
    }
    for (DwellButton *botao : std::as_const(destacadas))
        botao->set_scan_highlight(true);
    mover_foco(tecla_destacada());
    if (registrar_passos) {
        DwellButton *botao = tecla_destacada();
        QString rotulo = botao ? botao->text() : QString();
        rotulo.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        std::fprintf(stderr, "rastreio %lld %s %d %d %s\n", static_cast<long long>(relogio()),
                     botao ? "tecla" : "linha", linha_atual, tecla_atual,
                     rotulo.toUtf8().constData());
    }
    emit destaque_mudou(linha_atual, tecla_atual);
}

QList<QList<DwellButton *>> linhas_de_botoes(const QWidget *janela) {
    QList<DwellButton *> botoes;
    for (DwellButton *b : janela->findChildren<DwellButton *>()) {
        if (b->isVisibleTo(janela))
            botoes << b;
    }
    const auto caixa = [janela](const DwellButton *b) {
        return QRect(b->mapTo(janela, QPoint(0, 0)), b->size());
    };
    std::sort(botoes.begin(), botoes.end(), [&caixa](const DwellButton *a, const DwellButton *b) {
        const QRect ca = caixa(a), cb = caixa(b);
        return ca.top() != cb.top() ? ca.top() < cb.top() : ca.left() < cb.left();
    });
    // A button that overlaps the row's height joins it: the layouts centre buttons of unequal
    // height on one line.
    QList<QList<DwellButton *>> linhas;
    int fundo = -1;
    for (DwellButton *b : std::as_const(botoes)) {
        const QRect c = caixa(b);
        if (linhas.isEmpty() || c.top() > fundo) {
            linhas.append(QList<DwellButton *>());
            fundo = c.bottom();
        }
        linhas.last().append(b);
        fundo = std::max(fundo, c.bottom());
    }
    for (QList<DwellButton *> &linha : linhas)
        std::sort(linha.begin(), linha.end(), [&caixa](const DwellButton *a, const DwellButton *b) {
            return caixa(a).left() < caixa(b).left();
        });
    return linhas;
}
