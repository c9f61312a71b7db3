#include "engine/diario.h"

#include "engine/json_store.h"
#include "engine/texto.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstdint>

namespace {

constexpr std::array<std::uint32_t, 256> TABELA_CRC = [] {
    std::array<std::uint32_t, 256> tabela{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tabela[i] = c;
    }
    return tabela;
}();

std::uint32_t crc32(QByteArrayView bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = TABELA_CRC[(c ^ std::uint8_t(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

constexpr qsizetype DIGITOS_CRC = 8;

// The entry of a line whose check sum matches, or false.
bool ler_linha(QByteArrayView linha, QString &chave, qint64 &contagem) {
    const qsizetype tab = linha.lastIndexOf('\t');
    if (tab < 0 || linha.size() - tab - 1 != DIGITOS_CRC)
        return false;
    const QByteArrayView objeto = linha.first(tab);
    std::uint32_t esperado = 0;
    const char *digitos = linha.data() + tab + 1;
    const auto [fim, erro] = std::from_chars(digitos, digitos + DIGITOS_CRC, esperado, 16);
    if (erro != std::errc() || fim != digitos + DIGITOS_CRC || crc32(objeto) != esperado)
        return false;
    const auto json = nlohmann::json::parse(objeto.begin(), objeto.end(), nullptr, false);
    if (!json.is_object() || json.size() != 1)
        return false;
    // Through the object's own iterator: items() is a temporary, and what its iterator gives
    // would outlive it.
    const auto entrada = json.begin();
    const auto &v = entrada.value();
    if (!v.is_number_integer() || v.get<std::int64_t>() < 1)
        return false;
    chave = QString::fromStdString(entrada.key());
    contagem = v.get<std::int64_t>();
    // The file's load takes no key with a control character, since suggestions type it.
    return !chave.isEmpty() && !tem_controle(chave);
}

}  // namespace

QString caminho_do_diario(const QString &path) {
    return path + QStringLiteral(".diario");
}

QByteArray registro_do_diario(QStringView chave, qint64 contagem) {
    DicionarioFrequencia uma;
    uma.insert(chave, contagem);
    QByteArray linha = objeto_de_uma_linha(uma);
    const std::uint32_t crc = crc32(linha);
    char hex[DIGITOS_CRC];
    for (int i = 0; i < DIGITOS_CRC; ++i)
        hex[i] = "0123456789abcdef"[(crc >> (4 * (DIGITOS_CRC - 1 - i))) & 0xF];
    linha += '\t';
    linha.append(hex, DIGITOS_CRC);
    linha += '\n';
    return linha;
}

LeituraDoDiario ler_registros(QByteArrayView bytes) {
    LeituraDoDiario leitura;
    // Where the first bad line after the last good one begins; -1 while there is none.
    qsizetype ruim = -1;
    bool ruim_no_meio = false;
    qsizetype inicio = 0;
    while (inicio < bytes.size()) {
        const qsizetype fim = bytes.indexOf('\n', inicio);
        QString chave;
        qint64 contagem = 0;
        const bool inteira =
            fim >= 0 && ler_linha(bytes.sliced(inicio, fim - inicio), chave, contagem);
        if (inteira) {
            if (ruim >= 0)
                ruim_no_meio = true;
            ruim = -1;
            qint64 &n = leitura.entradas.valor(chave, 0);
            n = std::max(n, contagem);
            ++leitura.registros;
            leitura.validos = fim + 1;
        } else if (ruim < 0) {
            ruim = inicio;
        }
        if (fim < 0)
            break;
        inicio = fim + 1;
    }
    if (ruim_no_meio)
        leitura.estado = LeituraDoDiario::Estado::Danificado;
    else if (ruim >= 0)
        leitura.estado = LeituraDoDiario::Estado::CaudaRasgada;
    return leitura;
}
