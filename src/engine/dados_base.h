#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

#include <string_view>

// What the shipped base files (the vocabulary and its word pairs) share: they are mapped whole and
// searched as they lie, one tab-separated line per word, in code point order.

// The file whole, mapped from it where it can be rather than copied, `mapa` holding the mapping
// for as long as `texto` is used: its pages are then the page cache's, shared and reclaimable,
// and only those a query touches stay in. The files are installed read-only and replaced, never
// rewritten in place, by an upgrade. False, with `erro` saying why, when it cannot be read, is
// not UTF-8 or is too large to index with 32 bits; a missing file reads as empty, with no error.
struct MapaDeArquivo;
bool ler_dados_base(const QString &path, QByteArray &texto,
                    std::shared_ptr<const MapaDeArquivo> &mapa, QString &erro);

// Lets go of the pages of a mapping that a check read whole; they come back from the file as
// queries touch them. Nothing for a text that was copied (no mapping).
void soltar_paginas(const std::shared_ptr<const MapaDeArquivo> &mapa);

inline std::string_view vista_bytes(QByteArrayView b) {
    return {b.data(), size_t(b.size())};
}

// Not empty, and no blank or control character, ASCII or C1, so that choosing a base word can
// never send a line break or an escape sequence.
bool palavra_valida(const char *p, const char *fim);

// A count of decimal digits that fits 63 bits, or -1.
qint64 ler_contagem(const char *p, const char *fim);

// The first `c` from p, or fim.
const char *proximo(const char *p, const char *fim, char c);
