#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The keyboard's text rules: white space is the 29 characters of eh_espaco, lengths count code
// points, and casing follows the Unicode mappings.

qsizetype comprimento(QStringView texto);
QString aparar(const QString &texto);
// Cuts at every run of white space; no piece is empty.
QStringList dividir(QStringView texto);
// Code points [inicio, inicio + n) of a text (n < 0: to its end), never cutting a surrogate pair.
QString trecho(const QString &texto, qsizetype inicio, qsizetype n = -1);
// First character in title case, the rest in lower case: the form a learned word is kept in.
QString capitalizar(const QString &texto);
// First character upper-cased, the rest exactly as it was: the form a learned phrase is kept in.
QString inicial_maiuscula(const QString &texto);
// Whether a text holds a control character (line feed, escape, ...): a learned word or phrase
// never does, so that choosing it can never send a line break or an escape sequence.
bool tem_controle(QStringView texto);
