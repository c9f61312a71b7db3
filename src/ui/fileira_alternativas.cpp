/*
 * Builds a row of dwell buttons, one per alternative string, as a child frame of the window,
 * hidden until abrir() places and shows it. A click on a button leaves as escolhida with its text.
 * One event filter on the key, the frame and the buttons drives a single-shot timer, whose end
 * leads to abandonada. The row only emits these signals and does not hide itself.
 */
#include "ui/fileira_alternativas.h"

#include "config/key_grid.h"
#include "ui/buttons.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>

#include <algorithm>

namespace {
// The border of its frame in the window's sheet, and the gap between its keys, the grid's.
constexpr int MARGEM = 2;
constexpr int ESPACO = 2;
}  // namespace

FileiraAlternativas::FileiraAlternativas(DwellButton *tecla, const QStringList &alternativas,
                                         const QString &nome_da_tecla, QWidget *janela)
    : QFrame(janela), tecla(tecla), saida(new QTimer(this)) {
    setObjectName(QStringLiteral("alternativas"));
    setAccessibleName(QStringLiteral("Alternativas de %1").arg(nome_da_tecla));
    setAccessibleDescription(
        QStringLiteral("Escolha uma para escrev\u00ea-la no lugar de %1").arg(nome_da_tecla));
    auto *linha = new QHBoxLayout(this);
    // The frame's border is the margin.
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(ESPACO);
    // Each alternative needs at least one character, as its first one is read below.
    for (const QString &a : alternativas) {
        auto *b = new DwellButton(a, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A letter is read well as it is; a mark by its name.
        if (!a[0].isLetter())
            b->setAccessibleName(character_name(a));
        b->setAccessibleDescription(QStringLiteral("Alternativa de %1").arg(nome_da_tecla));
        // The text is captured by value: the loop's reference is gone by the time of a click.
        connect(b, &QPushButton::clicked, this, [this, a] { emit escolhida(a); });
        b->installEventFilter(this);
        linha->addWidget(b);
        botoes << b;
    }
    saida->setSingleShot(true);
    saida->setInterval(SAIDA_MS);
    // The pointer is looked up again when the time runs out, so a Leave with no Enter after it
    // does not by itself abandon the row.
    connect(saida, &QTimer::timeout, this, [this] {
        if (!sob_o_ponteiro())
            emit abandonada();
    });
    installEventFilter(this);
    if (tecla)
        tecla->installEventFilter(this);
    anunciar = [](QAccessibleEvent *evento) { QAccessible::updateAccessibility(evento); };
    hide();
}

FileiraAlternativas::~FileiraAlternativas() {
    // The key may be destroyed before the row; the QPointer is then null.
    if (tecla)
        tecla->removeEventFilter(this);
}

void FileiraAlternativas::posicionar() {
    QWidget *janela = parentWidget();
    if (!janela || !tecla)
        return;
    // The key must be a descendant of the window for mapTo to give its place there.
    const QRect da_tecla(tecla->mapTo(janela, QPoint(0, 0)), tecla->size());
    const int n = int(botoes.size());
    // Three alternatives of a 50 × 40 key make 3 * 50 + 2 * 2 + 2 * 2 = 158 by 44.
    const QSize tamanho(n * da_tecla.width() + (n - 1) * ESPACO + 2 * MARGEM,
                        da_tecla.height() + 2 * MARGEM);
    int x = da_tecla.center().x() - tamanho.width() / 2;
    int y = da_tecla.top() - tamanho.height();
    // With that key's top at 30, y is 30 - 44 = -14, so the row goes to 70, just under the key.
    if (y < 0)
        y = da_tecla.bottom() + 1;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
    // row wider than the window starts at its left edge.
    x = std::clamp(x, 0, std::max(0, janela->width() - tamanho.width()));
    y = std::clamp(y, 0, std::max(0, janela->height() - tamanho.height()));
    setGeometry(QRect(QPoint(x, y), tamanho));
}

void FileiraAlternativas::abrir() {
    posicionar();
    show();
    raise();
    // Its keys take their size now, not at the next turn of the event loop.
    layout()->activate();
    // The events live on the stack, so a replacement for anunciar must not keep the pointer.
    QAccessibleEvent aviso(this, QAccessible::Alert);
    anunciar(&aviso);
    if (!botoes.isEmpty()) {
        // Readers follow it as they follow the key scanning lights.
        botoes.first()->set_scan_focus(true);
        QAccessibleEvent foco(botoes.first(), QAccessible::Focus);
        anunciar(&foco);
    }
}

bool FileiraAlternativas::sob_o_ponteiro() const {
    if (underMouse() || (tecla && tecla->underMouse()))
        return true;
    return std::any_of(botoes.cbegin(), botoes.cend(),
                       [](const DwellButton *b) { return b->underMouse(); });
}

// Crossing from one button to the next starts the timer and the Enter stops it. Events are only
// watched, and still reach their widgets.
bool FileiraAlternativas::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::Leave)
        saida->start();
    else if (evento->type() == QEvent::Enter)
        saida->stop();
    return QFrame::eventFilter(objeto, evento);
}
