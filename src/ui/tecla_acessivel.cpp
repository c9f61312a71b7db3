/*
 * Answers screen readers' questions about a key from the button as it is at that moment, keeping
 * no copy of its state. The factory wraps a DwellButton in an interface, whose queries read the
 * button and leave to QAccessibleWidget what they do not cover. Role, state and action names all
 * follow whether the key is checkable, so they change together when that does.
 */
#include "ui/tecla_acessivel.h"

#include "ui/buttons.h"

#include <QKeySequence>
#include <QPointF>
#include <QScreen>
#include <QSizeF>

namespace {
// The label as read aloud: "&&" is a shown ampersand, a lone "&" only marks the mnemonic.
QString sem_mnemonico(const QString &rotulo) {
    QString falado;
    falado.reserve(rotulo.size());
    for (qsizetype i = 0; i < rotulo.size(); ++i) {
        // The second "&" of a pair is consumed with the first, so "&&&&" gives "&&"; a lone one is
        // dropped, at the end of the label too.
        if (rotulo[i] != u'&')
            falado += rotulo[i];
        else if (i + 1 < rotulo.size() && rotulo[i + 1] == u'&')
            falado += rotulo[++i];
    }
    return falado;
}
}  // namespace

TeclaAcessivel::TeclaAcessivel(DwellButton *tecla)
    : QAccessibleWidget(tecla, QAccessible::Button) {}

DwellButton *TeclaAcessivel::tecla() const {
    // The cast holds because the constructor accepts nothing but a DwellButton.
    return static_cast<DwellButton *>(widget());
}

QRect em_pixels_da_tela(const QRect &logico, const QScreen *tela) {
    if (!tela || logico.isNull())
        return logico;
    const qreal razao = tela->devicePixelRatio();
    const QPointF origem = tela->geometry().topLeft();
    // Only the distance from the screen's origin is scaled. At ratio 2 on a screen starting at x =
    // 1920, a key at x = 2020 lands at 1920 + 100 * 2 = 2120.
    const QPointF canto = origem + (QPointF(logico.topLeft()) - origem) * razao;
    return QRect(canto.toPoint(), (QSizeF(logico.size()) * razao).toSize());
}

QRect TeclaAcessivel::rect() const {
    return em_pixels_da_tela(QAccessibleWidget::rect(), tecla()->screen());
}

QAccessible::Role TeclaAcessivel::role() const {
    // As Qt has it: a toggle is a check box, which AT-SPI announces with its state.
    return tecla()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
}

QAccessible::State TeclaAcessivel::state() const {
    QAccessible::State estado = QAccessibleWidget::state();
    const DwellButton *b = tecla();
    estado.checkable = b->isCheckable();
    estado.checked = b->isChecked();
    estado.pressed = b->isDown();
    estado.defaultButton = b->isDefault();
    // Focusable goes with focused, as a key that refuses the input focus is not focusable in the
    // base state.
    if (b->scan_focus()) {
        estado.focusable = true;
        estado.focused = true;
    }
    return estado;
}

QString TeclaAcessivel::text(QAccessible::Text t) const {
    QString texto;
    if (t == QAccessible::Name) {
        texto = tecla()->accessibleName();
        if (texto.isEmpty())
            texto = sem_mnemonico(tecla()->text());
    } else if (t == QAccessible::Accelerator) {
        texto = QKeySequence::mnemonic(tecla()->text()).toString(QKeySequence::NativeText);
    }
    return texto.isEmpty() ? QAccessibleWidget::text(t) : texto;
}

QStringList TeclaAcessivel::actionNames() const {
    QStringList nomes;
    if (tecla()->isEnabled())
        nomes << (tecla()->isCheckable() ? toggleAction() : pressAction());
    return nomes + QAccessibleWidget::actionNames();
}

void TeclaAcessivel::doAction(const QString &acao) {
    // Checked here as well as in actionNames, since a key can be disabled after its actions were
    // read.
    if (!tecla()->isEnabled())
        return;
    if (acao == pressAction())
        tecla()->animateClick();
    // A click, not a bare toggle: an armed accent, checkable only while armed, acts on clicks.
    else if (acao == toggleAction())
        tecla()->click();
    else
        QAccessibleWidget::doAction(acao);
}

QStringList TeclaAcessivel::keyBindingsForAction(const QString &acao) const {
    if (acao == pressAction() || acao == toggleAction()) {
        const QKeySequence atalho = QKeySequence::mnemonic(tecla()->text());
        if (!atalho.isEmpty())
            return {atalho.toString(QKeySequence::NativeText)};
    }
    return QAccessibleWidget::keyBindingsForAction(acao);
}

QAccessibleInterface *interface_de_tecla(const QString &, QObject *objeto) {
    // Null lets Qt try its other factories for the object.
    if (auto *tecla = qobject_cast<DwellButton *>(objeto))
        return new TeclaAcessivel(tecla);
    return nullptr;
}
