#pragma once

#include "engine/frequencia.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

// The journal of a learned word or phrase file, "<file>.diario" beside it: what was learned
// since the file was last rewritten, one line a change, so that a save costs what changed
// rather than the whole file. A line is a JSON object of one entry, laid out as the file lays
// out its entries, a tab and the CRC-32 of the object in eight hexadecimal digits:
//
//     {"Casa": 4}\t1c291ca3
//
// A record holds the count the text reached, not the step: replaying a record the file already
// holds changes nothing, so a start after a crash between the file's rewrite and the journal's
// removal counts nothing twice, and two keyboards' records mix as their files do, by the larger
// count.

// The texts counted and the counts they reached, in the order they were counted.
using Mudancas = QList<std::pair<QString, qint64>>;

QString caminho_do_diario(const QString &path);

QByteArray registro_do_diario(QStringView chave, qint64 contagem);

struct LeituraDoDiario {
    enum class Estado {
        Inteiro,
        // The last records were cut short (a kill or a power cut in the middle of a write): the
        // whole records before them are taken.
        CaudaRasgada,
        // A record that does not check out lies between whole ones: not a write cut short.
        Danificado,
    };
    Estado estado = Estado::Inteiro;
    // Each text once, at the largest count its records give, in the order first recorded.
    DicionarioFrequencia entradas;
    // Where the last whole record ends.
    qsizetype validos = 0;
    qsizetype registros = 0;
};
LeituraDoDiario ler_registros(QByteArrayView bytes);
