#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Accents are optional in what is typed: a bare letter stands for itself or any of its accented
// forms (c for ç, a for á à â ã), while a letter typed with its accent stands only for itself.
// Both sides are in lower case.

// Whether `palavra` begins with something `digitado` stands for.
bool casa_prefixo(QStringView palavra, QStringView digitado);

// The prefixes of real words that `digitado` stands for, built a letter at a time and kept only
// while `existe` says some word begins so; at most `limite`, the typed form first when it is one.
QStringList formas_do_prefixo(QStringView digitado,
                              const std::function<bool(QStringView)> &existe, int limite = 64);
