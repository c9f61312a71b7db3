#include "engine/pares_palavras.h"

#include "config/constants.h"
#include "engine/texto.h"

#include <algorithm>

void ParesDePalavras::acompanhar(const DicionarioFrequencia &frases) {
    if (versao_ == frases.versao())
        return;
    versao_ = frases.versao();
    const QList<EntradaFrequencia> &agora = frases.entradas();
    // Learning only adds phrases at the end and raises counts; anything else (a map replaced
    // whole) is read again from the start.
    bool mesmas = agora.size() >= lidas_.size();
    for (qsizetype i = 0; mesmas && i < lidas_.size(); ++i) {
        const QString &antes = lidas_[i].first;
        const QString &depois = agora[i].first;
        mesmas = antes.constData() == depois.constData() || antes == depois;
    }
    if (!mesmas) {
        pares_.clear();
        lidas_.clear();
    }
    for (qsizetype i = 0; i < agora.size(); ++i) {
        const qint64 antes = i < lidas_.size() ? lidas_[i].second : 0;
        if (agora[i].second != antes)
            somar(agora[i].first, agora[i].second - antes);
    }
    lidas_ = agora;
}

const QHash<QString, qint64> *ParesDePalavras::seguintes(const QString &anterior) const {
    const auto it = pares_.constFind(anterior);
    return it == pares_.cend() ? nullptr : &*it;
}

void ParesDePalavras::somar(const QString &frase, qint64 vezes) {
    // The words as the keyboard ends them: at a blank or at one of the word's end marks.
    QString anterior;
    QString palavra;
    bool so_brancos = true;
    const auto terminar = [&] {
        if (palavra.isEmpty())
            return;
        const QString minuscula = palavra.toLower();
        // A word of one letter is never offered, but it still leads to the next.
        if (!anterior.isEmpty() && so_brancos && comprimento(minuscula) >= 2) {
            qint64 &n = pares_[anterior][minuscula];
            n = std::max<qint64>(0, n + vezes);
        }
        anterior = minuscula;
        so_brancos = true;
        palavra.clear();
    };
    for (const QChar c : frase) {
        if (FINALIZADORES.find(c.unicode()) == std::u16string_view::npos &&
            !eh_espaco(c.unicode())) {
            palavra.append(c);
            continue;
        }
        terminar();
        if (!eh_espaco(c.unicode()))
            so_brancos = false;
    }
    terminar();
}
