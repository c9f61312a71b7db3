#pragma once

#include <QObject>
#include <QPoint>
#include <QWidget>

#include <functional>

class MouseSide;
class QPaintEvent;
class QTimer;

// The kind of the next click on the screen, chosen on the pointer panel.
enum class TipoClique { Esquerdo, Duplo, Direito, Arrastar };

// The screen-wide dwell click, for users who cannot press a button: the pointer resting outside
// the keyboard's windows for the dwell time clicks there, with the chosen kind. A drag is a press
// at one rest and the release at the next. After each click the pointer has to leave the still
// zone before another rest counts, so that a pointer left alone clicks once, not again and again.
class CliqueNaTela : public QObject {
    Q_OBJECT

public:
    // How far the pointer may wander from where it stopped and still be resting: a head pointer
    // or an eye tracker never holds perfectly still.
    static constexpr int ZONA_PARADA_PX = 6;
    static constexpr int INTERVALO_MS = 50;

    explicit CliqueNaTela(MouseSide &mouse, QObject *parent = nullptr);
    // A drag left held is let go: a button stuck down would lock the user's pointer.
    ~CliqueNaTela() override;

    // The global pointer position (QCursor::pos()), the time in milliseconds, and whether a point
    // lies on one of the keyboard's windows (whose keys have their own dwell); tests give their
    // own.
    std::function<QPoint()> posicao;
    std::function<qint64()> relogio;
    std::function<bool(const QPoint &)> sobre_o_teclado;
    // Read at every rest, so that a duration saved in the options counts at once.
    std::function<int()> duracao_ms;
    // Where the position read is stale away from the keyboard, a rest would click wherever the
    // pointer went meanwhile: the screen click does not turn on.
    bool ponteiro_legivel;

    void ligar(bool ligado);
    bool ligado() const { return ativo; }
    // A held drag is let go first, where the pointer is.
    void escolher(TipoClique tipo);
    TipoClique tipo() const { return tipo_atual; }
    bool segurando() const { return botao_preso; }

    // One look at the pointer; the timer calls it every INTERVALO_MS.
    void verificar();

signals:
    // Chosen, or back to the left click once a click went out.
    void tipo_mudou(TipoClique tipo);
    // The rest under way at `ponto`, from 0 to 1; a negative fraction when none is.
    void progresso(const QPoint &ponto, double fracao);
    void ligado_mudou(bool ligado);
    // A click went out where the pointer rested.
    void clicou();

private:
    bool clicar();
    void soltar_arrasto();
    void esquecer_repouso();

    MouseSide &mouse;
    QTimer *timer;
    bool ativo = false;
    TipoClique tipo_atual = TipoClique::Esquerdo;
    bool botao_preso = false;
    // Where the current rest began and when; none while the pointer is on the keyboard.
    bool tem_repouso = false;
    QPoint ancora;
    qint64 inicio = 0;
    // Clicked at this rest: nothing more until the pointer leaves the still zone.
    bool ja_clicou = false;
    // A refusal of the input facility is told once, not at every rest.
    bool falha_avisada = false;
};

// The screen click's progress, a small disc that fills beside the pointer. It never takes the
// focus and lets the pointer through, so that it neither blocks the click nor counts as the
// keyboard.
class MarcaDeRepouso : public QWidget {
    Q_OBJECT

public:
    explicit MarcaDeRepouso(QWidget *parent = nullptr);
    // Shown filled to `fracao` beside `ponto`; hidden for a negative fraction.
    void mostrar(const QPoint &ponto, double fracao);
    double fracao() const { return preenchido; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double preenchido = 0.0;
};
