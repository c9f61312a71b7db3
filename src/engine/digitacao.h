#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class KeyboardSide;

// A text that goes out a part at a time from the event loop, so that the window repaints and
// answers between two parts, and the user (or SIGTERM, which quits the loop) can stop what
// remains. A short text goes out whole before iniciar() returns.
class Digitacao : public QObject {
    Q_OBJECT

public:
    // Code points per part: small enough that a part takes a few milliseconds.
    static constexpr qsizetype FATIA = 100;

    enum class Fim { Completa, Parada, Falhou };
    Q_ENUM(Fim)

    explicit Digitacao(KeyboardSide *keyboard, QObject *parent = nullptr);

    // A text already going out is stopped first.
    void iniciar(const QString &texto);
    // Nothing more of the text goes out; terminou(Parada) follows at once.
    void parar();
    bool em_andamento() const { return !resto.isEmpty(); }

signals:
    void terminou(Digitacao::Fim fim);

private:
    void proxima_parte();
    void encerrar(Fim fim);

    KeyboardSide *keyboard;
    QString resto;
    QTimer espera;
};
