#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class DwellButton;
class QAbstractButton;
class QAccessibleEvent;
class QTimer;
class QWidget;

// Row–column scanning for switch users: the rows are highlighted one after another; a press of
// the switch picks the highlighted row, whose keys are then highlighted in turn, and a second
// press clicks the highlighted key, exactly as the pointer would. After a click, or a row gone
// round twice with no press, scanning goes back to the first row. Disabled keys are skipped,
// and a row with none enabled is not offered. An open dialog's rows, of buttons and check
// boxes, come before the keyboard's.
class Rastreamento : public QObject {
    Q_OBJECT

public:
    explicit Rastreamento(QObject *parent = nullptr);
    ~Rastreamento() override;

    enum class Fase { Linhas, Teclas };

    // The keyboard's rows in scanning order, each with its keys in order; read at every step, so
    // a key enabled or disabled meanwhile is offered or skipped from the next one.
    QList<QList<DwellButton *>> linhas;
    // The open dialogs' controls, in rows as `linhas_de_botoes` gives them, offered first; read
    // at every step too.
    QList<QList<QAbstractButton *>> linhas_do_dialogo;
    // Both, in scanning order: what `linha()` counts in.
    QList<QList<QAbstractButton *>> todas_as_linhas() const;

    // A press closer than this to the one before is the switch bouncing, not a second press.
    static constexpr int REPIQUE_MS = 150;

    // Starts, or starts over, at the first row, a step every passo_ms.
    void iniciar(int passo_ms);
    // Stops at once; every key gets its normal look back.
    void parar();
    bool ativo() const;
    void set_passo_ms(int passo_ms);
    int passo_ms() const;

    // The switch was pressed.
    void acionar();
    // The switch was let go, `mantido_ms` after its press. Held for a step or longer on a key it
    // picked, it asks for what that key offers besides (`mantida`): a switch user's long press.
    void soltar(qint64 mantido_ms);

    Fase fase() const { return fase_atual; }
    // The highlighted row and, in the key phase, key (indices into `todas_as_linhas()`); -1
    // when none.
    int linha() const { return linha_atual; }
    int tecla() const { return tecla_atual; }
    QAbstractButton *tecla_destacada() const;

    // The step timer and the clock of the bounce, public so that tests drive them.
    QTimer *passo = nullptr;
    void _avancar();
    std::function<qint64()> relogio;
    // Where the accessibility events go; QAccessible::updateAccessibility, which does nothing
    // where no screen reader listens, so tests take them here.
    std::function<void(QAccessibleEvent *)> anunciar;

signals:
    // After every change of the highlight; the row, and the key or -1.
    void destaque_mudou(int linha, int tecla);
    // The switch was held on the key it picked.
    void mantida(QAbstractButton *tecla);

private:
    void destacar();
    void limpar_destaque();
    // The focus screen readers hear passes to `controle`, or to none.
    void mover_foco(QAbstractButton *controle);
    void voltar_as_linhas();
    int total_de_linhas() const;
    QList<QAbstractButton *> botoes_da_linha(int i) const;
    bool linha_oferecida(int i) const;
    // The next enabled key of the row after `depois`, or -1.
    int proxima_tecla(int depois) const;

    Fase fase_atual = Fase::Linhas;
    int linha_atual = -1;
    int tecla_atual = -1;
    // Keys shown in the key phase of this row, to tell the second round's end.
    int passos_na_linha = 0;
    qint64 ultimo_acionamento = -1;
    // Guarded: a dialog's controls may go before scanning hears the dialog has closed.
    QList<QPointer<QAbstractButton>> destacadas;
    DwellButton *em_foco = nullptr;
    // The key the last press clicked, until its release.
    QPointer<QAbstractButton> clicada;
    bool registrar_passos = false;
};

// The visible buttons and check boxes of a window, in rows as they stand on the screen, each
// from left to right: a dialog's controls, for scanning to offer while it is open.
QList<QList<QAbstractButton *>> linhas_de_botoes(const QWidget *janela);

// The scanning highlight on a control: a key draws its own ring; a check box, which the
// platform style paints edge to edge, gets the same ring laid just around it.
void destacar_controle(QAbstractButton *controle, bool ligado);
bool controle_destacado(const QAbstractButton *controle);
