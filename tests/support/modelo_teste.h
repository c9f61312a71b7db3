#pragma once

#include "config/constants.h"
#include "config/key_grid.h"
#include "engine/contagens_em_fundo.h"
#include "engine/modelo_teclado.h"
#include "platform/recording_input_synthesizer.h"
#include "temporary_home.h"

#include <QtTest>

#include <memory>

// The key of the grid a test names: "%c" a letter key and "#c" a number-row key by its own
// character, whatever they show; any other key by the label the window shows on it ("/\n?" for
// a two-character key, "F1" for a number-row key under Fn, "Falar ✓" for Falar on).
inline const KeyGridEntry *tecla_da_grade(const QString &nome) {
    const bool letra = nome.size() > 1 && nome.startsWith(QLatin1Char('%'));
    const bool numero = nome.size() > 1 && nome.startsWith(QLatin1Char('#'));
    for (const KeyGridEntry &t : KEY_GRID) {
        const QString propria = t.text();
        if (letra || numero) {
            const bool tipo = letra ? t.action == KeyAction::Character
                                    : t.action == KeyAction::TwoCharacter && t.row == 0;
            if (tipo && t.panel == KeyPanel::Grid && propria == nome.mid(1))
                return &t;
            continue;
        }
        if (propria == nome)
            return &t;
        if (t.action == KeyAction::TwoCharacter &&
            (shift_of(propria) + QLatin1Char('\n') + propria == nome || fn_of(propria) == nome))
            return &t;
        if (t.action == KeyAction::Speak && nome == QStringLiteral("Falar \u2713"))
            return &t;
    }
    return nullptr;
}

// The typing model on the recording facility, in its own home folder, with no window.
struct Modelo {
    TemporaryHome home;
    RecordingInputSynthesizer *rec = nullptr;
    std::unique_ptr<ModeloTeclado> modelo;

    Modelo() { reiniciar(); }
    // Made anew over the same home, as a restart would: the stores read before it returns.
    void reiniciar() {
        modelo.reset();
        rec = new RecordingInputSynthesizer;
        modelo =
            std::make_unique<ModeloTeclado>(std::unique_ptr<InputSynthesizer>(rec), Carga::Agora);
    }
    ModeloTeclado &m() { return *modelo; }

    void clicar(const QString &nome) {
        const KeyGridEntry *t = tecla_da_grade(nome);
        QVERIFY2(t, qPrintable(QStringLiteral("no key ") + nome));
        modelo->clicar(*t);
    }
    // Each character's key in turn: letters and the space bar.
    void digitar(const QString &texto) {
        for (const QChar c : texto)
            clicar(c == QLatin1Char(' ') ? QStringLiteral(" ") : QStringLiteral("%") + c);
    }
    // Clicks, where "abc" types letters and blanks, and a key's name in brackets clicks that key.
    void tocar(const QStringList &passos) {
        for (const QString &p : passos) {
            if (p.size() > 2 && p.startsWith(QLatin1Char('[')) && p.endsWith(QLatin1Char(']')))
                clicar(p.mid(1, p.size() - 2));
            else
                digitar(p);
        }
    }
    // The toggles on, by their keys' labels.
    QStringList marcadas() const {
        QStringList out;
        const std::pair<bool, const char *> teclas[] = {
            {modelo->caps, "Caps"}, {modelo->shift, "Shift"}, {modelo->fn, "Fn"},
            {modelo->ctrl, "Ctrl"}, {modelo->win, "Win"},     {modelo->alt, "Alt"}};
        for (const auto &[ligada, nome] : teclas) {
            if (ligada)
                out << QString::fromLatin1(nome);
        }
        return out;
    }
};
