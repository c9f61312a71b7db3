#include "ui/dwell_alvo.h"

#include "ui/tema.h"

#include <QAbstractItemView>
#include <QColor>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWidget>

#include <algorithm>

namespace {

// Paints the row in dwell as a key in dwell: the bar over the hover colour, then the flash. The
// list's sheet would paint its hover colour over any background the row was given.
class DelegadoDwell : public QStyledItemDelegate {
public:
    DelegadoDwell(const DwellLinhas *dwell, QObject *pai)
        : QStyledItemDelegate(pai), dwell(dwell) {}

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcao,
               const QModelIndex &indice) const override {
        if (dwell->visual == DwellLook::Rest || indice != dwell->linha) {
            QStyledItemDelegate::paint(pintor, opcao, indice);
            return;
        }
        const bool flash = dwell->visual == DwellLook::Flash;
        const Paleta &cores = paleta_de(dwell->vista);
        const QColor cheio(flash ? cores.ligado : cores.destaque);
        const QRect r = opcao.rect;
        pintor->fillRect(r, flash ? cheio : QColor(cores.sob_ponteiro));
        if (!flash)
            pintor->fillRect(
                QRect(r.topLeft(), QSize(r.width() * dwell->porcentagem / 100, r.height())), cheio);
        pintor->save();
        QPen borda(cheio, 2);
        borda.setJoinStyle(Qt::MiterJoin);
        pintor->setPen(borda);
        pintor->setBrush(Qt::NoBrush);
        pintor->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
        pintor->restore();

        QStyleOptionViewItem texto = opcao;
        texto.state &= ~(QStyle::State_MouseOver | QStyle::State_Selected | QStyle::State_HasFocus);
        // As on a key: dark over the fill, white over the rest of the bar.
        const int cheia = flash ? r.width() : r.width() * dwell->porcentagem / 100;
        const auto escrever = [&](const QRect &parte, QLatin1StringView cor) {
            pintor->save();
            pintor->setClipRect(parte);
            texto.palette.setColor(QPalette::Text, QColor(cor));
            texto.palette.setColor(QPalette::HighlightedText, QColor(cor));
            QStyledItemDelegate::paint(pintor, texto, indice);
            pintor->restore();
        };
        escrever(QRect(r.topLeft(), QSize(cheia, r.height())), cores.fundo);
        if (cheia < r.width())
            escrever(QRect(r.left() + cheia, r.top(), r.width() - cheia, r.height()),
                     cores.texto_sob_ponteiro);
    }

    // A key tall, and no wider than the list shows it, so that no row asks for a sideways
    // scroll: the list stretches each row to its width and elides what does not fit.
    QSize sizeHint(const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override {
        const QSize natural = QStyledItemDelegate::sizeHint(opcao, indice);
        return QSize(0, std::max(natural.height(), TAMANHO_ALVO.height()));
    }

private:
    const DwellLinhas *dwell;
};

// At least a key's size, without a fixed width that would cut a longer label short.
void do_tamanho_de_uma_tecla(QWidget *w) {
    w->setMinimumHeight(std::max(w->minimumHeight(), TAMANHO_ALVO.height()));
    if (w->minimumSizeHint().width() < TAMANHO_ALVO.width())
        w->setMinimumWidth(std::max(w->minimumWidth(), TAMANHO_ALVO.width()));
}

QLatin1StringView classe_de(const QWidget *w) {
    return QLatin1StringView(w->metaObject()->className());
}

}  // namespace

DwellButton *botao_dwell(const QString &texto, QWidget *pai) {
    auto *botao = new DwellButton(texto, pai);
    botao->dwell_keeps_font = true;
    do_tamanho_de_uma_tecla(botao);
    botao->setFocusPolicy(Qt::TabFocus);
    return botao;
}

DwellButton *botao_de_passo(const QString &texto, const QString &nome_acessivel, QWidget *pai) {
    DwellButton *botao = botao_dwell(texto, pai);
    botao->setObjectName(QStringLiteral("passo"));
    botao->setAccessibleName(nome_acessivel);
    botao->setAutoDefault(false);
    botao->setFixedSize(TAMANHO_ALVO);
    return botao;
}

DwellAlvo::DwellAlvo(QWidget *alvo, std::function<void()> acao)
    : QObject(alvo), DwellCycle(this), alvo(alvo), acao(std::move(acao)) {
    do_tamanho_de_uma_tecla(alvo);
    alvo->installEventFilter(this);
}

bool DwellAlvo::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto != alvo)
        return QObject::eventFilter(objeto, evento);
    const QEvent::Type tipo = evento->type();
    const bool clique = tipo == QEvent::MouseButtonPress &&
                        static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton;
    if (tipo == QEvent::Enter && dwell_enabled && alvo->isEnabled())
        _start_dwell();
    // One action per click: the hand acted, the running dwell would act again.
    else if (tipo == QEvent::Leave || tipo == QEvent::Hide || clique)
        _reset_dwell();
    return QObject::eventFilter(objeto, evento);
}

void DwellAlvo::_show_dwell_look(DwellLook look, int percent) {
    switch (look) {
        case DwellLook::Rest:
            alvo->setStyleSheet(QString());
            break;
        case DwellLook::Progress: {
            // A check box or a text box draws its own label, in one colour over both parts.
            const Paleta &cores = paleta_de(alvo);
            alvo->setStyleSheet(DwellButton::progress_style_for(
                classe_de(alvo), percent, QString(cores.barra_dialogo), QString(cores.sob_ponteiro),
                cores.texto_barra_dialogo));
            break;
        }
        case DwellLook::Flash:
            alvo->setStyleSheet(
                DwellButton::activation_style_for(classe_de(alvo), paleta_de(alvo)));
            break;
    }
}

void DwellAlvo::_activate_by_dwell() {
    if (acao)
        acao();
}

DwellLinhas::DwellLinhas(QAbstractItemView *vista)
    : QObject(vista), DwellCycle(this), vista(vista), area(vista->viewport()) {
    vista->setItemDelegate(new DelegadoDwell(this, this));
    // Moves without a button held, so that passing from row to row is seen.
    vista->viewport()->setMouseTracking(true);
    vista->viewport()->installEventFilter(this);
    // Rows made anew under the pointer: the dwell was for a row that is gone.
    const auto se_a_linha_sumiu = [this] {
        if (linha.isValid())
            return;
        _reset_dwell();
    };
    connect(vista->model(), &QAbstractItemModel::modelReset, this, se_a_linha_sumiu);
    connect(vista->model(), &QAbstractItemModel::rowsRemoved, this, se_a_linha_sumiu);
}

void DwellLinhas::_reset_dwell() {
    DwellCycle::_reset_dwell();
    linha = QPersistentModelIndex();
}

void DwellLinhas::apontar(const QPoint &ponto) {
    const QModelIndex indice = vista->indexAt(ponto);
    if (indice == linha)
        return;
    _reset_dwell();
    if (!indice.isValid())
        return;
    linha = indice;
    if (dwell_enabled && vista->isEnabled())
        _start_dwell();
}

bool DwellLinhas::eventFilter(QObject *objeto, QEvent *evento) {
    // Compared with the pointer kept: while the list is being destroyed its viewport still sends
    // events here, and the list is no longer a list to ask.
    if (objeto != area)
        return QObject::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::Enter:
            apontar(static_cast<QEnterEvent *>(evento)->position().toPoint());
            break;
        case QEvent::MouseMove: {
            const auto *movimento = static_cast<QMouseEvent *>(evento);
            if (movimento->buttons() == Qt::NoButton)
                apontar(movimento->position().toPoint());
            break;
        }
        case QEvent::Leave:
        case QEvent::Hide:
            _reset_dwell();
            break;
        case QEvent::MouseButtonPress:
            // A click by hand uses up this entry: the row stays the one pointed at, unarmed.
            if (!clicando)
                _end_flash();
            break;
        default:
            break;
    }
    return QObject::eventFilter(objeto, evento);
}

void DwellLinhas::_show_dwell_look(DwellLook look, int percent) {
    visual = look;
    porcentagem = percent;
    // The whole viewport: asking the list for the row's place is not safe while it is destroyed.
    if (linha.isValid())
        area->update();
}

void DwellLinhas::_activate_by_dwell() {
    if (!linha.isValid())
        return;
    // A click of the row itself, so that the list selects it and tells whoever listens, as it
    // does for a click by hand.
    const QPointF centro = vista->visualRect(linha).center();
    const QPointF global = area->mapToGlobal(centro);
    clicando = true;
    QMouseEvent aperto(QEvent::MouseButtonPress, centro, global, Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(area, &aperto);
    QMouseEvent soltura(QEvent::MouseButtonRelease, centro, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(area, &soltura);
    clicando = false;
}
