#include "engine/json_store.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// Streams the parse straight into our ordered map: nlohmann's own ordered object finds keys by
// linear search, which makes a large word file quadratic to load. Values nested below the top
// level are kept as Qt JSON arrays and objects; nothing reads inside them.
class LeitorObjeto {
public:
    MapaOrdenado<QJsonValue> objeto;

    bool null() { return valor(QJsonValue(QJsonValue::Null)); }
    bool boolean(bool b) { return valor(QJsonValue(b)); }
    bool number_integer(json::number_integer_t n) { return valor(QJsonValue(qint64(n))); }
    bool number_unsigned(json::number_unsigned_t n) {
        if (n <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return valor(QJsonValue(qint64(n)));
        return valor(QJsonValue(double(n)));
    }
    bool number_float(json::number_float_t x, const json::string_t &) {
        return valor(QJsonValue(x));
    }
    bool string(json::string_t &s) { return valor(QJsonValue(texto(s))); }
    bool binary(json::binary_t &) { return false; }

    bool start_object(std::size_t) {
        if (profundidade_++ > 0)
            niveis_.push_back({false, {}, {}, {}});
        return true;
    }
    bool key(json::string_t &k) {
        (niveis_.empty() ? chave_ : niveis_.back().chave) = texto(k);
        return true;
    }
    bool end_object() { return fechar(); }
    bool start_array(std::size_t) {
        if (profundidade_++ == 0)
            return false;  // the top level must be an object
        niveis_.push_back({true, {}, {}, {}});
        return true;
    }
    bool end_array() { return fechar(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) {
        return false;
    }

private:
    struct Nivel {
        bool lista;
        QJsonArray itens;
        QJsonObject membros;
        QString chave;
    };
    int profundidade_ = 0;
    QString chave_;
    std::vector<Nivel> niveis_;

    static QString texto(const json::string_t &s) {
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }

    bool valor(QJsonValue v) {
        if (profundidade_ == 0)
            return false;  // a lone value at the top level
        if (niveis_.empty()) {
            objeto.insert(chave_, std::move(v));
        } else if (Nivel &n = niveis_.back(); n.lista) {
            n.itens.append(v);
        } else {
            n.membros.insert(n.chave, v);
        }
        return true;
    }

    bool fechar() {
        --profundidade_;
        if (niveis_.empty())
            return true;
        Nivel n = std::move(niveis_.back());
        niveis_.pop_back();
        return valor(n.lista ? QJsonValue(n.itens) : QJsonValue(n.membros));
    }
};

struct Leitura {
    MapaOrdenado<QJsonValue> objeto;
    EstadoArquivo estado = EstadoArquivo::ausente;
};

Leitura ler(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Only a regular file is opened: a folder cannot be read, and a fifo would block the window.
    if (!info.isFile())
        return {{}, EstadoArquivo::danificado};
    QFile arquivo(path);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {{}, EstadoArquivo::danificado};
    const QByteArray bytes = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError)
        return {{}, EstadoArquivo::danificado};

    LeitorObjeto leitor;
    const char *inicio = bytes.constData();
    if (!json::sax_parse(inicio, inicio + bytes.size(), &leitor))
        return {{}, EstadoArquivo::danificado};
    return {std::move(leitor.objeto), EstadoArquivo::inteiro};
}

// Keeps only the entries whose value `converter` accepts; skipping any marks the file damaged.
template <typename V, typename Converter>
MapaOrdenado<V> carregar_como(const QString &path, bool &guardar_original, Converter converter) {
    Leitura leitura = ler(path);
    MapaOrdenado<V> mapa;
    mapa.reserve(leitura.objeto.size());
    for (const auto &[chave, valor] : leitura.objeto) {
        if (auto convertido = converter(valor))
            mapa.insert(chave, *std::move(convertido));
        else
            leitura.estado = EstadoArquivo::danificado;
    }
    guardar_original = leitura.estado == EstadoArquivo::danificado;
    return mapa;
}

void texto_json(QByteArray &saida, const QString &texto) {
    // Not ensure_ascii: accents and the cedilla are written as themselves, in UTF-8.
    const std::string escrito =
        json(texto.toStdString()).dump(-1, ' ', false, json::error_handler_t::replace);
    saida.append(escrito.data(), qsizetype(escrito.size()));
}

void valor_json(QByteArray &saida, qint64 n) {
    saida += QByteArray::number(n);
}
void valor_json(QByteArray &saida, const QString &texto) {
    texto_json(saida, texto);
}
void valor_json(QByteArray &saida, const QJsonValue &v) {
    if (v.isString())
        texto_json(saida, v.toString());
    else
        valor_json(saida, v.toInteger());
}

template <typename V>
QByteArray formatar(const MapaOrdenado<V> &mapa) {
    if (mapa.empty())
        return "{}";
    QByteArray saida = "{\n";
    bool primeira = true;
    for (const auto &[chave, valor] : mapa) {
        if (!primeira)
            saida += ",\n";
        primeira = false;
        saida += "  ";
        texto_json(saida, chave);
        saida += ": ";
        valor_json(saida, valor);
    }
    saida += "\n}";
    return saida;
}

QString nome_livre(const QString &base) {
    QString nome = base;
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = base + QLatin1Char('-') + QString::number(n);
    return nome;
}

// A save would replace what is at the path; keep it beside, byte for byte, under a name that
// says why it was kept.
bool por_de_lado(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return true;  // nothing there that a save could replace
    const QString destino =
        nome_livre(path + QStringLiteral(".danificado-") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // A copy leaves the original in place should the save itself fail; what cannot be read is
    // moved instead.
    if (info.isFile() && QFile::copy(path, destino))
        return true;
    return QFile::rename(path, destino);
}

bool gravar(const QString &path, const QByteArray &conteudo, bool &guardar_original) {
    if (guardar_original) {
        if (!por_de_lado(path))
            return false;
        guardar_original = false;
    }
    const bool novo = !QFileInfo::exists(path);
    QSaveFile arquivo(path);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // The word and phrase files hold what the user typed.
    if (novo)
        arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    arquivo.write(conteudo);
    return arquivo.commit();
}

}  // namespace

MapaOrdenado<QJsonValue> carregar_objeto_json(const QString &path, EstadoArquivo *estado) {
    Leitura leitura = ler(path);
    if (estado)
        *estado = leitura.estado;
    return std::move(leitura.objeto);
}

bool salvar_config_json(const QString &path, const QString &modo, int duracao_slider) {
    EstadoArquivo estado;
    carregar_objeto_json(path, &estado);
    bool guardar_original = estado == EstadoArquivo::danificado;

    MapaOrdenado<QJsonValue> config;
    config.insert(QStringLiteral("modo"), modo);
    config.insert(QStringLiteral("duracao_slider"), duracao_slider);
    return gravar(path, formatar(config), guardar_original);
}

DicionarioFrequencia carregar_contagens(const QString &path, bool &guardar_original) {
    return carregar_como<qint64>(path, guardar_original,
                                 [](const QJsonValue &v) -> std::optional<qint64> {
                                     // toInteger gives 0 for anything that is not a whole number
                                     // within range.
                                     const qint64 n = v.toInteger(0);
                                     return n >= 1 ? std::optional(n) : std::nullopt;
                                 });
}

MapaOrdenado<QString> carregar_textos(const QString &path, bool &guardar_original) {
    return carregar_como<QString>(
        path, guardar_original, [](const QJsonValue &v) -> std::optional<QString> {
            return v.isString() ? std::optional(v.toString()) : std::nullopt;
        });
}

bool salvar_contagens(const QString &path, const DicionarioFrequencia &mapa,
                      bool &guardar_original) {
    return gravar(path, formatar(mapa), guardar_original);
}

bool salvar_textos(const QString &path, const MapaOrdenado<QString> &mapa, bool &guardar_original) {
    return gravar(path, formatar(mapa), guardar_original);
}
