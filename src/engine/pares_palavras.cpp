#include "engine/pares_palavras.h"

#include "config/constants.h"
#include "engine/texto.h"

#include <algorithm>

namespace {
quint64 chave_de_dois(qint32 antes, qint32 anterior) {
    return (quint64(quint32(antes)) << 32) | quint32(anterior);
}
}  // namespace

void ParesDePalavras::acompanhar(const DicionarioFrequencia &frases) {
    if (versao_ == frases.versao())
        return;
    versao_ = frases.versao();
    // Learning only adds phrases at the end and raises counts; anything else (a map replaced
    // whole) is read again from the start.
    if (!frases.continua(lidas_)) {
        pares_.clear();
        trios_.clear();
        maiusculas_.clear();
        lidas_ = DicionarioFrequencia();
    }
    for (qsizetype i = 0; i < frases.size(); ++i) {
        const qint64 antes = i < lidas_.size() ? lidas_.valor_em(i) : 0;
        if (frases.valor_em(i) != antes)
            somar(frases.chave(i), frases.valor_em(i) - antes);
    }
    lidas_ = frases;
}

const QHash<QString, qint64> *ParesDePalavras::seguintes(const QString &anterior) const {
    const auto it = pares_.constFind(anterior);
    return it == pares_.cend() ? nullptr : &*it;
}

QList<std::pair<QString, qint64>> ParesDePalavras::seguintes(const QString &antes,
                                                            const QString &anterior) const {
    const auto a = numeros_.constFind(antes), b = numeros_.constFind(anterior);
    if (a == numeros_.cend() || b == numeros_.cend())
        return {};
    const auto it = trios_.constFind(chave_de_dois(*a, *b));
    if (it == trios_.cend())
        return {};
    QList<std::pair<QString, qint64>> saida;
    saida.reserve(it->size());
    for (const auto &[seguinte, n] : *it) {
        if (n > 0)
            saida.append({palavras_[seguinte], n});
    }
    return saida;
}

qint32 ParesDePalavras::numero(const QString &palavra) {
    const auto it = numeros_.constFind(palavra);
    if (it != numeros_.cend())
        return *it;
    const qint32 n = qint32(palavras_.size());
    numeros_.insert(palavra, n);
    palavras_.append(palavra);
    return n;
}

bool ParesDePalavras::escrita_com_maiuscula(const QString &palavra) const {
    return maiusculas_.value(palavra) > 0;
}

void ParesDePalavras::somar(QStringView frase, qint64 vezes) {
    // The words as the keyboard ends them: at a blank or at one of the word's end marks.
    QString anterior = INICIO_DE_FRASE;
    // The word before `anterior`, empty when a mark lies between them.
    QString antes;
    QString palavra;
    bool so_brancos = true;
    const auto terminar = [&] {
        if (palavra.isEmpty())
            return;
        const QString minuscula = palavra.toLower();
        // A word of one letter follows too when it is a letter (é, a, o), never a lone digit.
        const bool palavra_ou_letra = comprimento(minuscula) >= 2 || minuscula[0].isLetter();
        if (!anterior.isEmpty() && so_brancos && palavra_ou_letra) {
            qint64 &n = pares_[anterior][minuscula];
            n = std::max<qint64>(0, n + vezes);
            if (!antes.isEmpty()) {
                auto &seguintes = trios_[chave_de_dois(numero(antes), numero(anterior))];
                const qint32 esta = numero(minuscula);
                auto it = std::find_if(seguintes.begin(), seguintes.end(),
                                       [esta](const auto &s) { return s.first == esta; });
                if (it == seguintes.end()) {
                    seguintes.append({esta, 0});
                    it = seguintes.end() - 1;
                }
                it->second = std::max<qint64>(0, it->second + vezes);
            }
        }
        // The first word of a sentence takes a capital whatever it is; a word in capitals
        // throughout (a shout, an acronym) says nothing of how the word is written.
        if (anterior != INICIO_DE_FRASE) {
            const bool titulo =
                palavra[0].isUpper() && (palavra.size() == 1 || !palavra[1].isUpper());
            if (titulo || palavra[0].isLower())
                maiusculas_[minuscula] += titulo ? vezes : -vezes;
        }
        antes = so_brancos ? anterior : QString();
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
        // A phrase learned before phrases ended at sentences may hold several: the word after
        // a full stop begins one again.
        if (FINALIZADORES_FRASE.find(c.unicode()) != std::u16string_view::npos) {
            anterior = INICIO_DE_FRASE;
            antes.clear();
            so_brancos = true;
        } else if (!eh_espaco(c.unicode())) {
            so_brancos = false;
        }
    }
    terminar();
}
