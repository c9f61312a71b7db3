#pragma once

// Helpers shared by the store and fault tests: files in a temporary folder and readable dumps of
// maps.

#include "config/constants.h"
#include "config/mapa_ordenado.h"
#include "engine/frequencia.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtTest>

inline bool escrever_arquivo(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray ler_arquivo(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The copies of a damaged file set aside beside `path`; fifos count too.
inline QStringList postos_de_lado(const QString &path) {
    const QFileInfo info(path);
    return info.dir().entryList({info.fileName() + QStringLiteral(".danificado-*")},
                                QDir::Files | QDir::System | QDir::Hidden);
}

// "key=value" per entry, in map order.
template <typename V>
QStringList descrever(const MapaOrdenado<V> &mapa) {
    QStringList out;
    for (const auto &[chave, valor] : mapa)
        out << chave + QLatin1Char('=') + QVariant::fromValue(valor).toString();
    return out;
}

// One white space character of each of the 29 kinds.
inline QString todos_os_espacos() {
    QString s;
    for (char32_t c = 0; c <= 0x3000; ++c) {
        if (eh_espaco(c))
            s += QChar(char16_t(c));
    }
    return s;
}

// Teaches `textos` to a fresh learning store at `path`, then checks what it holds in memory and
// what a new store reads back from the file.
template <typename Store>
void conferir_aprendidas(const QString &path, const QStringList &textos,
                         void (Store::*registrar)(const QString &),
                         DicionarioFrequencia Store::*dicionario, const QStringList &esperado) {
    Store store(path);
    for (const QString &texto : textos)
        (store.*registrar)(texto);
    QCOMPARE(descrever(store.*dicionario), esperado);
    // Every counted text is in the file at once; nothing counted, no file.
    QCOMPARE(QFileInfo::exists(path), !esperado.isEmpty());
    QCOMPARE(descrever(Store(path).*dicionario), esperado);
}
