#include "engine/json_store.h"

#include "config/config_record.h"
#include "engine/texto.h"

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringView>
#include <QThread>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A state file the keyboard writes stays far below this; a larger one is set aside unread.
constexpr qint64 LIMITE_ARQUIVO = 64 * 1024 * 1024;

using json = nlohmann::json;

// Streams the parse straight into our ordered map: nlohmann's own ordered object finds keys by
// linear search, which makes a large word file quadratic to load. Each top-level entry goes to
// `destino` as it is read; values nested below the top level are kept as Qt JSON arrays and
// objects, and nothing reads inside them.
template <typename Destino>
class LeitorObjeto {
public:
    explicit LeitorObjeto(Destino &destino) : destino_(destino) {}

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
        // Past this depth the file is not one the keyboard wrote; refusing it keeps the nested
        // values, and the recursion that frees them, within the stack.
        if (profundidade_ >= PROFUNDIDADE_MAXIMA)
            return false;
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
        if (profundidade_ >= PROFUNDIDADE_MAXIMA)
            return false;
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
    static constexpr int PROFUNDIDADE_MAXIMA = 512;
    Destino &destino_;
    int profundidade_ = 0;
    QString chave_;
    std::vector<Nivel> niveis_;

    static QString texto(const json::string_t &s) {
        // fromUtf8 drops a leading U+FEFF, which would merge two keys that differ only by it.
        if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
            return utf8(QByteArrayView(s.data(), qsizetype(s.size())));
        }
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }

    bool valor(QJsonValue v) {
        if (profundidade_ == 0)
            return false;  // a lone value at the top level
        if (niveis_.empty()) {
            destino_(chave_, std::move(v));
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

// The whole object, as found.
struct ObjetoInteiro {
    MapaOrdenado<QJsonValue> objeto;
    void reservar(qsizetype) {}
    void operator()(const QString &chave, QJsonValue valor) {
        objeto.insert(chave, std::move(valor));
    }
};

// Each value converted as it is read. A key keeps the place of its first occurrence and the
// value of its last; a key whose last value `converter` refuses is dropped.
template <typename V, typename Converter>
struct Convertidas {
    Converter converter;
    MapaOrdenado<V> mapa;
    QSet<QString> recusadas;
    bool (*aceita_chave)(const QString &) = nullptr;

    void reservar(qsizetype n) { mapa.reserve(n); }
    void operator()(const QString &chave, const QJsonValue &valor) {
        std::optional<V> convertido;
        if (!aceita_chave || aceita_chave(chave))
            convertido = converter(valor);
        if (convertido) {
            mapa.insert(chave, *std::move(convertido));
            if (!recusadas.isEmpty())
                recusadas.remove(chave);
        } else {
            mapa.valor(chave);  // holds the first place, should a later value be taken
            recusadas.insert(chave);
        }
    }
    MapaOrdenado<V> aceitas() && {
        if (recusadas.isEmpty())
            return std::move(mapa);
        MapaOrdenado<V> saida;
        saida.reserve(mapa.size());
        for (const auto &[chave, valor] : mapa) {
            if (!recusadas.contains(chave))
                saida.insert(chave, valor);
        }
        return saida;
    }
};

// Hands every top-level entry of the bytes to `destino`, in their order. When this returns
// anything but inteiro, what `destino` got is to be thrown away.
template <typename Destino>
EstadoArquivo ler_bytes(QByteArrayView bytes, Destino &destino) {
    if (bytes.size() > LIMITE_ARQUIVO)
        return EstadoArquivo::Danificado;
    // The stores write one entry a line, so the lines tell how many entries to make room for.
    destino.reservar(bytes.count('\n'));
    LeitorObjeto<Destino> leitor(destino);
    const char *inicio = bytes.data();
    // nlohmann reads a null pointer as no input at all, which is what no bytes are.
    const char vazio = '\0';
    if (!inicio)
        inicio = &vazio;
    if (!json::sax_parse(inicio, inicio + bytes.size(), &leitor))
        return EstadoArquivo::Danificado;
    return EstadoArquivo::Inteiro;
}

// The same for the file at `path`.
template <typename Destino>
EstadoArquivo ler(const QString &path, Destino &destino) {
    const QFileInfo info(path);
    if (!info.exists())
        return EstadoArquivo::Ausente;
    // Only a regular file is opened: a folder cannot be read, and a fifo would block the window.
    // One far larger than the keyboard ever writes is not read at all.
    if (!info.isFile() || info.size() > LIMITE_ARQUIVO)
        return EstadoArquivo::Danificado;
    // Opened without blocking, and checked again once open: the path may have become a fifo or
    // a device in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return EstadoArquivo::Danificado;
    struct stat estado = {};
    QFile arquivo;
    if (::fstat(fd, &estado) != 0 || !S_ISREG(estado.st_mode) ||
        !arquivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EstadoArquivo::Danificado;
    }
    const QByteArray bytes = arquivo.read(LIMITE_ARQUIVO + 1);
    if (arquivo.error() != QFileDevice::NoError || bytes.size() > LIMITE_ARQUIVO)
        return EstadoArquivo::Danificado;
    return ler_bytes(bytes, destino);
}

// Keeps only the entries whose value `converter` accepts; skipping any marks the file damaged.
// `ler` is what gets the entries: from a file, or from bytes in memory.
template <typename V, typename Converter, typename Ler>
MapaOrdenado<V> carregar_como(Ler ler, bool &guardar_original, Converter converter,
                              bool (*aceita_chave)(const QString &) = nullptr) {
    Convertidas<V, Converter> convertidas{std::move(converter), {}, {}, aceita_chave};
    EstadoArquivo estado = ler(convertidas);
    if (estado != EstadoArquivo::Inteiro) {
        guardar_original = estado == EstadoArquivo::Danificado;
        return {};
    }
    guardar_original = !convertidas.recusadas.isEmpty();
    return std::move(convertidas).aceitas();
}

// The file being laid out, written through a pointer: appending to a QByteArray byte by byte
// checked its capacity at every byte.
class Saida {
public:
    // Room for `n` more bytes; what is written there counts once `avancar` is told where it ends.
    char *espaco(qsizetype n) {
        if (usado_ + n > bytes_.size())
            bytes_.resize(std::max(2 * bytes_.size(), usado_ + n));
        return bytes_.data() + usado_;
    }
    void avancar(const char *fim) { usado_ = fim - bytes_.constData(); }
    void escrever(std::string_view texto) {
        char *p = espaco(qsizetype(texto.size()));
        avancar(std::copy(texto.cbegin(), texto.cend(), p));
    }
    QByteArray pronta() && {
        bytes_.truncate(usado_);
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;
    qsizetype usado_ = 0;
};

// The escapes of the save rule, byte for byte what nlohmann's serializer writes without
// ensure_ascii; encoding by hand saves building a JSON value per key, which made saving a
// large dictionary slow. A lone surrogate is written as "?", as QString::toUtf8 gives it.
void texto_json(Saida &saida, QStringView texto) {
    static constexpr char HEX[] = "0123456789abcdef";
    // At most six bytes a code unit (\u00XX), and the quotation marks.
    char *p = saida.espaco(6 * texto.size() + 2);
    *p++ = '"';
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        // Most of every key: printable ASCII, written as it is.
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            *p++ = char(c);
            continue;
        }
        if (c >= 0x80) {
            char32_t u = c;
            if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
                u = QChar::surrogateToUcs4(c, texto[++i].unicode());
            else if (QChar::isSurrogate(c))
                u = '?';
            if (u < 0x80) {
                *p++ = char(u);
            } else if (u < 0x800) {
                *p++ = char(0xc0 | (u >> 6));
                *p++ = char(0x80 | (u & 0x3f));
            } else if (u < 0x10000) {
                *p++ = char(0xe0 | (u >> 12));
                *p++ = char(0x80 | ((u >> 6) & 0x3f));
                *p++ = char(0x80 | (u & 0x3f));
            } else {
                *p++ = char(0xf0 | (u >> 18));
                *p++ = char(0x80 | ((u >> 12) & 0x3f));
                *p++ = char(0x80 | ((u >> 6) & 0x3f));
                *p++ = char(0x80 | (u & 0x3f));
            }
            continue;
        }
        const char *escape = nullptr;
        switch (c) {
            case '"':
                escape = "\\\"";
                break;
            case '\\':
                escape = "\\\\";
                break;
            case '\b':
                escape = "\\b";
                break;
            case '\t':
                escape = "\\t";
                break;
            case '\n':
                escape = "\\n";
                break;
            case '\f':
                escape = "\\f";
                break;
            case '\r':
                escape = "\\r";
                break;
            default:
                break;
        }
        if (escape) {
            *p++ = escape[0];
            *p++ = escape[1];
        } else {
            p = std::copy_n("\\u00", 4, p);
            *p++ = HEX[c >> 4];
            *p++ = HEX[c & 0xf];
        }
    }
    *p++ = '"';
    saida.avancar(p);
}

void valor_json(Saida &saida, qint64 n) {
    char *p = saida.espaco(20);
    saida.avancar(std::to_chars(p, p + 20, n).ptr);
}
void valor_json(Saida &saida, const QString &texto) {
    texto_json(saida, texto);
}
void valor_json(Saida &saida, const QJsonValue &v) {
    if (v.isString())
        texto_json(saida, v.toString());
    else
        valor_json(saida, v.toInteger());
}

template <typename V>
QByteArray formatar(const MapaOrdenado<V> &mapa) {
    if (mapa.empty())
        return "{}";
    Saida saida;
    saida.escrever("{\n");
    for (qsizetype i = 0; i < mapa.size(); ++i) {
        saida.escrever(i == 0 ? "  " : ",\n  ");
        texto_json(saida, mapa.chave(i));
        saida.escrever(": ");
        valor_json(saida, mapa.valor_em(i));
    }
    saida.escrever("\n}");
    return std::move(saida).pronta();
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
    // A copy leaves the original in place should the save itself fail; what cannot be read, or
    // is too large to copy in a moment, is moved instead.
    if (info.isFile() && info.size() <= LIMITE_ARQUIVO && QFile::copy(path, destino))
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
    // commit() does not see a flush that a full disk cut short: check both, or a truncated
    // file would replace the user's whole one.
    if (arquivo.write(conteudo) != conteudo.size() || !arquivo.flush()) {
        arquivo.cancelWriting();
        return false;
    }
    return arquivo.commit();
}

}  // namespace

MapaOrdenado<QJsonValue> carregar_objeto_json(const QString &path, EstadoArquivo *estado) {
    ObjetoInteiro inteiro;
    const EstadoArquivo lido = ler(path, inteiro);
    if (estado)
        *estado = lido;
    return lido == EstadoArquivo::Inteiro ? std::move(inteiro.objeto) : MapaOrdenado<QJsonValue>();
}

ConfigRecord ler_config(const QString &path) {
    EstadoArquivo estado = EstadoArquivo::Ausente;
    const MapaOrdenado<QJsonValue> objeto = carregar_objeto_json(path, &estado);
    // An absent or unreadable file leaves the defaults; a read one replaces them key by key.
    return estado == EstadoArquivo::Inteiro ? config_do_objeto(objeto) : ConfigRecord();
}

bool salvar_config_json(const QString &path, const QString &modo, int duracao_slider) {
    EstadoArquivo estado;
    carregar_objeto_json(path, &estado);
    bool guardar_original = estado == EstadoArquivo::Danificado;

    return gravar(path, bytes_da_config(modo, duracao_slider), guardar_original);
}

QByteArray bytes_da_config(const QString &modo, int duracao_slider) {
    MapaOrdenado<QJsonValue> config;
    config.insert(QStringLiteral("modo"), modo);
    config.insert(QStringLiteral("duracao_slider"), duracao_slider);
    return formatar(config);
}

namespace {

template <typename Ler>
DicionarioFrequencia contagens_de(Ler ler, bool &guardar_original) {
    return carregar_como<qint64>(
        ler, guardar_original,
        [](const QJsonValue &v) -> std::optional<qint64> {
            // toInteger gives 0 for anything that is not a whole number
            // within range.
            const qint64 n = v.toInteger(0);
            return n >= 1 ? std::optional(n) : std::nullopt;
        },
        // Learned words and phrases are typed as they are when chosen.
        [](const QString &chave) { return !tem_controle(chave); });
}

template <typename Ler>
MapaOrdenado<QString> textos_de(Ler ler, bool &guardar_original) {
    return carregar_como<QString>(
        ler, guardar_original, [](const QJsonValue &v) -> std::optional<QString> {
            return v.isString() ? std::optional(v.toString()) : std::nullopt;
        });
}

}  // namespace

DicionarioFrequencia carregar_contagens(const QString &path, bool &guardar_original) {
    return contagens_de([&](auto &destino) { return ler(path, destino); }, guardar_original);
}

MapaOrdenado<QString> carregar_textos(const QString &path, bool &guardar_original) {
    return textos_de([&](auto &destino) { return ler(path, destino); }, guardar_original);
}

DicionarioFrequencia contagens_dos_bytes(QByteArrayView bytes, bool &danificado) {
    return contagens_de([&](auto &destino) { return ler_bytes(bytes, destino); }, danificado);
}

MapaOrdenado<QString> textos_dos_bytes(QByteArrayView bytes, bool &danificado) {
    return textos_de([&](auto &destino) { return ler_bytes(bytes, destino); }, danificado);
}

MapaOrdenado<QJsonValue> objeto_dos_bytes(QByteArrayView bytes, EstadoArquivo *estado) {
    ObjetoInteiro inteiro;
    const EstadoArquivo lido = ler_bytes(bytes, inteiro);
    if (estado)
        *estado = lido;
    return lido == EstadoArquivo::Inteiro ? std::move(inteiro.objeto) : MapaOrdenado<QJsonValue>();
}

QByteArray bytes_das_contagens(const DicionarioFrequencia &mapa) {
    return formatar(mapa);
}

QByteArray bytes_dos_textos(const MapaOrdenado<QString> &mapa) {
    return formatar(mapa);
}

bool salvar_contagens(const QString &path, const DicionarioFrequencia &mapa,
                      bool &guardar_original) {
    return gravar(path, formatar(mapa), guardar_original);
}

bool salvar_textos(const QString &path, const MapaOrdenado<QString> &mapa, bool &guardar_original) {
    return gravar(path, formatar(mapa), guardar_original);
}

MarcaArquivo MarcaArquivo::de(const QString &path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const auto ns = [](const timespec &t) {
        return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return {true,
            std::uint64_t(st.st_dev),
            std::uint64_t(st.st_ino),
            std::int64_t(st.st_size),
            ns(st.st_mtim),
            ns(st.st_ctim)};
}

namespace {

template <typename V>
MapaOrdenado<V> carregar_loja(const QString &path, bool &guardar_original);
template <>
DicionarioFrequencia carregar_loja(const QString &path, bool &guardar_original) {
    return carregar_contagens(path, guardar_original);
}
template <>
MapaOrdenado<QString> carregar_loja(const QString &path, bool &guardar_original) {
    return carregar_textos(path, guardar_original);
}

template <typename V>
MapaOrdenado<V> carregar_marcando(const QString &path, ArquivoDaLoja &arquivo) {
    // Taken before the read, so that a change made while reading shows at the next save.
    arquivo.marca = MarcaArquivo::de(path);
    return carregar_loja<V>(path, arquivo.guardar_original);
}

// Long enough for another keyboard to write a word file of a million entries on a busy disk.
constexpr int ESPERA_TRAVA_MS = 3000;

// QLockFile's own wait sleeps 100 ms and then longer between tries, which a key would feel, and
// lets a steady stream of saves from others starve it.
bool travar(QLockFile &trava) {
    const QDeadlineTimer prazo(ESPERA_TRAVA_MS);
    while (!trava.tryLock(0)) {
        if (trava.error() != QLockFile::LockFailedError || prazo.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

// `juntar` gets what the file holds when another program changed it and it reads whole.
template <typename V, typename Juntar>
bool salvar_conferindo(const QString &path, const MapaOrdenado<V> &mapa, ArquivoDaLoja &arquivo,
                       Juntar juntar) {
    // A keyboard killed while holding the lock leaves its file behind; QLockFile takes it over
    // once that process is gone.
    QLockFile trava(path + QStringLiteral(".lock"));
    travar(trava);
    if (!arquivo.guardar_original) {
        const MarcaArquivo agora = MarcaArquivo::de(path);
        if (agora != arquivo.marca && agora.existe) {
            const MapaOrdenado<V> do_arquivo = carregar_loja<V>(path, arquivo.guardar_original);
            if (!arquivo.guardar_original) {
                juntar(do_arquivo);
                arquivo.marca = agora;
            }
        }
    }
    arquivo.salvo = gravar(path, formatar(mapa), arquivo.guardar_original);
    if (arquivo.salvo)
        arquivo.marca = MarcaArquivo::de(path);
    return arquivo.salvo;
}

void juntar_textos(MapaOrdenado<QString> &mapa, const MapaOrdenado<QString> &lido,
                   const MapaOrdenado<QString> &do_arquivo) {
    const auto iguais = [](const QString *a, const QString *b) {
        return a && b ? *a == *b : a == b;
    };
    for (const auto &[numero, texto] : lido) {
        if (!do_arquivo.contains(numero) && iguais(mapa.find(numero), &texto))
            mapa.remove(numero);
    }
    for (const auto &[numero, texto] : do_arquivo) {
        const QString *nosso = mapa.find(numero);
        if (iguais(nosso, lido.find(numero)) && !iguais(nosso, &texto))
            mapa.insert(numero, texto);
    }
}

}  // namespace

DicionarioFrequencia carregar_contagens(const QString &path, ArquivoDaLoja &arquivo) {
    return carregar_marcando<qint64>(path, arquivo);
}

MapaOrdenado<QString> carregar_textos(const QString &path, ArquivoDeTextos &arquivo) {
    arquivo.lido = carregar_marcando<QString>(path, arquivo);
    return arquivo.lido;
}

void juntar_contagens(DicionarioFrequencia &mapa, const DicionarioFrequencia &do_arquivo) {
    for (const auto &[chave, contagem] : do_arquivo) {
        // Only a change bumps the map's version, which makes the store's index rebuild.
        if (const qint64 *nossa = mapa.find(chave); !nossa || *nossa < contagem)
            mapa.insert(chave, contagem);
    }
}

bool salvar_contagens(const QString &path, DicionarioFrequencia &mapa, ArquivoDaLoja &arquivo,
                      DicionarioFrequencia *do_arquivo) {
    return salvar_conferindo(path, mapa, arquivo, [&](const DicionarioFrequencia &lido) {
        juntar_contagens(mapa, lido);
        if (do_arquivo)
            *do_arquivo = lido;
    });
}

bool salvar_textos(const QString &path, MapaOrdenado<QString> &mapa, ArquivoDeTextos &arquivo) {
    const bool salvo =
        salvar_conferindo(path, mapa, arquivo, [&](const MapaOrdenado<QString> &do_arquivo) {
            juntar_textos(mapa, arquivo.lido, do_arquivo);
            // What the file holds now, should this write fail.
            arquivo.lido = do_arquivo;
        });
    if (salvo)
        arquivo.lido = mapa;
    return salvo;
}
