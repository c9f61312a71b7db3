#pragma once

// What the targets share: checks that stop the run with the failing input saved, the round trip
// of a parser in memory, and for the target that goes through files a private folder where each
// input becomes the store's file.

#include "engine/frequencia.h"

#include <QByteArrayView>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// libFuzzer treats an abort as a crash and keeps the input that caused it.
#define EXIGIR(condicao)                                                                \
    do {                                                                                \
        if (!(condicao)) {                                                              \
            std::fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condicao); \
            std::abort();                                                               \
        }                                                                               \
    } while (false)

class PastaDoCaso {
public:
    // A fresh, empty folder: what an input set aside in an earlier run left is gone, so each run
    // sees only its own files.
    QString preparar() {
        EXIGIR(raiz_.isValid());
        QDir caso(raiz_.filePath(QStringLiteral("caso")));
        caso.removeRecursively();
        EXIGIR(QDir().mkpath(caso.path()));
        return caso.path();
    }
    QString pasta() const { return raiz_.filePath(QStringLiteral("caso")); }

private:
    QTemporaryDir raiz_;
};

// A folder where a store's file is never made: the in-memory targets' stores read nothing, and
// nothing writes there until the end of the run.
class SemArquivo {
public:
    QString path(const QString &nome) const {
        EXIGIR(raiz_.isValid());
        return raiz_.filePath(nome);
    }

private:
    QTemporaryDir raiz_;
};

inline QByteArray bytes_de(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline void escrever(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    EXIGIR(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

inline QByteArray ler(const QString &path) {
    QFile f(path);
    EXIGIR(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The bytes a save writes for what was parsed parse back whole, as the same entries.
template <typename Mapa>
void exigir_ida_e_volta(const Mapa &lido, Mapa (*parser)(QByteArrayView, bool &),
                        QByteArray (*bytes)(const Mapa &)) {
    bool danificado = true;
    EXIGIR(parser(bytes(lido), danificado) == lido);
    EXIGIR(!danificado);
}

// The bytes of a file that a save replaced without taking it whole must be kept beside it, byte
// for byte.
inline void exigir_posto_de_lado(const QString &path, const QByteArray &original) {
    const QFileInfo info(path);
    const QStringList copias = info.dir().entryList(
        {info.fileName() + QStringLiteral(".danificado-*")}, QDir::Files | QDir::Hidden);
    EXIGIR(copias.size() == 1);
    EXIGIR(ler(info.dir().filePath(copias.first())) == original);
}

// Queries taken from the input itself, so that they hit: the first code points of some keys,
// whole keys, and their upper-case forms.
inline QStringList consultas(const DicionarioFrequencia &d) {
    QStringList out{QString()};
    for (qsizetype k = 0; k < d.size() && k < 6; ++k) {
        const QString &chave = d.entradas()[k].first;
        const QList<uint> pontos = chave.toUcs4();
        for (qsizetype n : {qsizetype(1), qsizetype(2), pontos.size()}) {
            const auto inicio = pontos.mid(0, n);
            out << QString::fromUcs4(reinterpret_cast<const char32_t *>(inicio.constData()),
                                     inicio.size());
        }
        out << chave.toUpper();
    }
    return out;
}
