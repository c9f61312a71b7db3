#pragma once

#include "platform/recording_input_synthesizer.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Points HOME at a fresh folder for the life of the object and puts it back afterwards, also
// when a check fails half-way.
class HomeTemporario {
public:
    HomeTemporario() : antigo_(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(dir_.path())); }
    ~HomeTemporario() { qputenv("HOME", antigo_); }
    HomeTemporario(const HomeTemporario &) = delete;
    HomeTemporario &operator=(const HomeTemporario &) = delete;

    QString arquivo(const char *nome) const { return dir_.filePath(QLatin1String(nome)); }
    bool escrever(const char *nome, const QByteArray &conteudo) const {
        QFile f(arquivo(nome));
        return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
    }
    QByteArray ler(const char *nome) const {
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool existe(const char *nome) const { return QFile::exists(arquivo(nome)); }

private:
    QByteArray antigo_;
    QTemporaryDir dir_;
};

// The keyboard window on the recording facility, in its own home folder.
struct Janela {
    HomeTemporario home;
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
