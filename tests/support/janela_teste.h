#pragma once

#include "platform/recording_input_synthesizer.h"
#include "temporary_home.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

// The keyboard window on the recording facility, in its own home folder.
struct Janela {
    TemporaryHome home;
    RecordingInputSynthesizer *rec = new RecordingInputSynthesizer;
    std::unique_ptr<TecladoAjustado> janela =
        std::make_unique<TecladoAjustado>(std::unique_ptr<InputSynthesizer>(rec));
    TecladoAjustado &w = *janela;

    // Builds the window anew over the same home, as a restart would.
    void reiniciar() {
        janela.reset();
        rec = new RecordingInputSynthesizer;
        janela = std::make_unique<TecladoAjustado>(std::unique_ptr<InputSynthesizer>(rec));
    }
    TecladoAjustado &atual() { return *janela; }

    QPushButton *botao(const QString &rotulo) {
        for (auto *b : janela->findChildren<QPushButton *>()) {
            if (b->text() == rotulo)
                return b;
        }
        return nullptr;
    }
    // Clicks a key by its label; "#c" names a number-row key and "%c" a letter key by its own
    // character, whatever they show.
    void clicar(const QString &tecla) {
        QPushButton *b = nullptr;
        if (tecla.startsWith(QLatin1Char('#')))
            b = janela->botoes_numericos.value(tecla.mid(1));
        else if (tecla.startsWith(QLatin1Char('%')))
            b = janela->botoes_letras.value(tecla.mid(1));
        else
            b = botao(tecla);
        QVERIFY2(b, qPrintable(QStringLiteral("no key ") + tecla));
        b->click();
    }
    // Clicks each character's key in turn: letters and the space bar.
    void digitar(const QString &texto) {
        for (const QChar c : texto)
            clicar(c == QLatin1Char(' ') ? QStringLiteral(" ") : QStringLiteral("%") + c);
    }
};
