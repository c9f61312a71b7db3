/*
 * Loads a base data file as UTF-8 bytes, mapped into memory where possible, and offers small
 * parsers that work on pointer ranges within such text. Mapped text is not copied, so `texto` and
 * pointers into it are valid only while `mapa` is held. The parsers take a half-open range ending
 * at `fim` and need no terminating zero.
 */
#include "engine/dados_base.h"

#include <QFile>
#include <QUtf8StringView>

#include <sys/mman.h>
#include <cstring>
#include <limits>

// A file's pages mapped read-only, unmapped with the last text that lies in them.
struct MapaDeArquivo {
    void *inicio = nullptr;
    size_t tamanho = 0;
    ~MapaDeArquivo() {
        if (inicio)
            munmap(inicio, tamanho);
    }
};

bool ler_dados_base(const QString &path, QByteArray &texto,
                    std::shared_ptr<const MapaDeArquivo> &mapa, QString &erro) {
    texto.clear();
    mapa.reset();
    erro.clear();
    QFile f(path);
    // An absent file is not an error: the caller gets true with empty text.
    if (path.isEmpty() || !f.exists())
        return true;
    if (f.open(QIODevice::ReadOnly)) {
        const qint64 tamanho = f.size();
        // An empty file is not mapped, as mmap rejects a length of zero. The mapping outlives the
        // descriptor, so `f` may close on return.
        void *mapeado = tamanho > 0 && tamanho < std::numeric_limits<qint32>::max()
                            ? mmap(nullptr, size_t(tamanho), PROT_READ, MAP_PRIVATE, f.handle(), 0)
                            : MAP_FAILED;
        if (mapeado != MAP_FAILED) {
            auto novo = std::make_shared<MapaDeArquivo>();
            novo->inicio = mapeado;
            novo->tamanho = size_t(tamanho);
            mapa = std::move(novo);
            texto = QByteArray::fromRawData(static_cast<const char *>(mapeado), qsizetype(tamanho));
        } else {
            // Not a file that maps (or too large for the check below to pass): read whole.
            texto = f.readAll();
        }
    }
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        texto.clear();
        mapa.reset();
        erro = QStringLiteral("n\u00e3o foi poss\u00edvel ler ") + path;
        return false;
    }
    // Checked once for the whole text, which also keeps its size below the qint32 maximum.
    if (texto.size() >= std::numeric_limits<qint32>::max() ||
        !QUtf8StringView(texto).isValidUtf8()) {
        // The text goes before the mapping that its bytes may lie in.
        texto.clear();
        mapa.reset();
        erro = path + QStringLiteral(": n\u00e3o \u00e9 UTF-8");
        return false;
    }
    return true;
}

// Frees the memory but keeps the mapping: a later access reads the pages from the file again. Text
// read whole has no mapping, hence the null check.
void soltar_paginas(const std::shared_ptr<const MapaDeArquivo> &mapa) {
    if (!mapa)
        return;
    // The mapping starts on a page; its pages were only ever read, so none is lost.
    madvise(mapa->inicio, mapa->tamanho, MADV_DONTNEED);
}

// Refuses empty words, blanks and control characters. In UTF-8, U+0080 to U+009F are 0xC2 followed
// by 0x80..0x9F, which the mask picks out; U+00A0 (0xC2 0xA0) passes.
bool palavra_valida(const char *p, const char *fim) {
    if (p == fim)
        return false;
    for (const char *c = p; c < fim; ++c) {
        const auto b = static_cast<unsigned char>(*c);
        if (b <= 0x20 || b == 0x7f)
            return false;
        if (b == 0xc2 && c + 1 < fim && (static_cast<unsigned char>(c[1]) & 0xe0) == 0x80)
            return false;
    }
    return true;
}

// Returns -1 for an empty range or any non-digit, a sign included. "42" goes 4, then 4 * 10 + 2.
qint64 ler_contagem(const char *p, const char *fim) {
    if (p == fim)
        return -1;
    qint64 n = 0;
    for (const char *c = p; c < fim; ++c) {
        // The bound leaves room for any next digit, so the step below cannot overflow; the last
        // few values under the qint64 maximum are refused as well.
        if (*c < '0' || *c > '9' || n > (std::numeric_limits<qint64>::max() - 9) / 10)
            return -1;
        n = n * 10 + (*c - '0');
    }
    return n;
}

// Returning `fim` when `c` is absent lets a last field without a separator end like the others.
const char *proximo(const char *p, const char *fim, char c) {
    const auto *achado = static_cast<const char *>(std::memchr(p, c, size_t(fim - p)));
    return achado ? achado : fim;
}
