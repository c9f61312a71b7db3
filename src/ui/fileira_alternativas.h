#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class DwellButton;
class QAccessibleEvent;
class QEvent;
class QTimer;

// The alternatives of a key held, in a small row laid over the keys above it: each one a key of
// its own, which a click, a dwell or scanning picks. It says which was picked; the window types
// it and closes the row. The pointer gone from both the key and the row for a moment closes it
// too (`abandonada`).
class FileiraAlternativas : public QFrame {
    Q_OBJECT

public:
    // Over `janela`, the keyboard window; `nome_da_tecla` is what screen readers call the key.
    FileiraAlternativas(DwellButton *tecla, const QStringList &alternativas,
                        const QString &nome_da_tecla, QWidget *janela);
    ~FileiraAlternativas() override;

    QPointer<DwellButton> tecla;
    QList<DwellButton *> botoes;
    // How long the pointer may be off both before the row closes: a gap crossed between the
    // key and the row is not leaving.
    static constexpr int SAIDA_MS = 400;
    QTimer *saida = nullptr;

    // Over the key, the same size as a key: above it, or below it where the window has no room
    // above, and inside the window.
    void posicionar();
    // Shows it and tells screen readers: the row's name, and its first alternative as the one
    // where the user is.
    void abrir();
    // Where the accessibility events go (QAccessible::updateAccessibility), so tests take them.
    std::function<void(QAccessibleEvent *)> anunciar;

signals:
    void escolhida(const QString &alternativa);
    void abandonada();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool sob_o_ponteiro() const;
};
