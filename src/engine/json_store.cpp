#include "engine/json_store.h"

#include "config/config_record.h"
#include "engine/diario.h"
#include "engine/texto.h"

#include <QBuffer>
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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ext/stdio_filebuf.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// A state file the keyboard writes stays far below this; a larger one is set aside unread.
constexpr qint64 LIMITE_ARQUIVO = 64 * 1024 * 1024;
constexpr size_t PEDACO_DE_LEITURA = 64 * 1024;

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
//
// Read in pieces: one read of the whole file held a buffer the size of the limit while the map
// was built beside it, and that peak stayed in the process's memory.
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
    if (::fstat(fd, &estado) != 0 || !S_ISREG(estado.st_mode)) {
        ::close(fd);
        return EstadoArquivo::Danificado;
    }
    // The stores write one entry a line, so the lines tell how many entries to make room for.
    qsizetype linhas = 0;
    qint64 lidos = 0;
    {
        char pedaco[PEDACO_DE_LEITURA];
        for (;;) {
            const ssize_t n = ::read(fd, pedaco, sizeof pedaco);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || (lidos += n) > LIMITE_ARQUIVO) {
                ::close(fd);
                return EstadoArquivo::Danificado;
            }
            if (n == 0)
                break;
            linhas += std::count(pedaco, pedaco + n, '\n');
        }
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return EstadoArquivo::Danificado;
    }
    destino.reservar(linhas);
    // The buffer owns the descriptor from here on, and closes it.
    __gnu_cxx::stdio_filebuf<char> buffer(fd, std::ios::in, PEDACO_DE_LEITURA);
    std::istream entrada(&buffer);
    LeitorObjeto<Destino> leitor(destino);
    if (!json::sax_parse(entrada, &leitor))
        return EstadoArquivo::Danificado;
    return EstadoArquivo::Inteiro;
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
// checked its capacity at every byte. With a device it goes out a piece at a time: laying out a
// million words whole held a second copy of the word file in memory through every save.
class Saida {
public:
    Saida() = default;
    explicit Saida(QIODevice *destino) : destino_(destino) {}

    // Room for `n` more bytes; what is written there counts once `avancar` is told where it ends.
    char *espaco(qsizetype n) {
        if (destino_ && usado_ > 0 && usado_ + n > PEDACO_DE_ESCRITA)
            despejar();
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
    // Whether everything reached the device.
    bool despejar() {
        if (destino_ && usado_ > 0) {
            ok_ = ok_ && destino_->write(bytes_.constData(), usado_) == usado_;
            usado_ = 0;
        }
        return ok_;
    }

private:
    static constexpr qsizetype PEDACO_DE_ESCRITA = 1024 * 1024;
    QIODevice *destino_ = nullptr;
    QByteArray bytes_;
    qsizetype usado_ = 0;
    bool ok_ = true;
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
void formatar(Saida &saida, const MapaOrdenado<V> &mapa) {
    if (mapa.empty())
        return saida.escrever("{}");
    saida.escrever("{\n");
    for (qsizetype i = 0; i < mapa.size(); ++i) {
        saida.escrever(i == 0 ? "  " : ",\n  ");
        texto_json(saida, mapa.chave(i));
        saida.escrever(": ");
        valor_json(saida, mapa.valor_em(i));
    }
    saida.escrever("\n}");
}

// Writes the whole map to `destino`, a piece at a time.
template <typename V>
bool formatar_em(QIODevice &destino, const MapaOrdenado<V> &mapa) {
    Saida saida(&destino);
    formatar(saida, mapa);
    return saida.despejar();
}

// The same into memory, as the file would hold it.
template <typename V>
QByteArray formatar(const MapaOrdenado<V> &mapa) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    formatar_em(buffer, mapa);
    return bytes;
}

QString nome_livre(const QString &base) {
    QString nome = base;
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = base + QLatin1Char('-') + QString::number(n);
    return nome;
}

// A save would replace what is at the path; keep it beside, byte for byte, under a name that
// says why it was kept.
bool por_de_lado(const QString &path, QString *onde = nullptr) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return true;  // nothing there that a save could replace
    const QString destino =
        nome_livre(path + QStringLiteral(".danificado-") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    if (onde)
        *onde = destino;
    // A copy leaves the original in place should the save itself fail; what cannot be read, or
    // is too large to copy in a moment, is moved instead.
    if (info.isFile() && info.size() <= LIMITE_ARQUIVO && QFile::copy(path, destino))
        return true;
    return QFile::rename(path, destino);
}

template <typename V>
bool gravar(const QString &path, const MapaOrdenado<V> &mapa, bool &guardar_original) {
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
    if (!formatar_em(arquivo, mapa) || !arquivo.flush()) {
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

namespace {
MapaOrdenado<QJsonValue> mapa_da_config(const QString &modo, int duracao_slider) {
    MapaOrdenado<QJsonValue> config;
    config.insert(QStringLiteral("modo"), modo);
    config.insert(QStringLiteral("duracao_slider"), duracao_slider);
    return config;
}
}  // namespace

bool salvar_config_json(const QString &path, const QString &modo, int duracao_slider) {
    EstadoArquivo estado;
    carregar_objeto_json(path, &estado);
    bool guardar_original = estado == EstadoArquivo::Danificado;
    return gravar(path, mapa_da_config(modo, duracao_slider), guardar_original);
}

QByteArray bytes_da_config(const QString &modo, int duracao_slider) {
    return formatar(mapa_da_config(modo, duracao_slider));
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
    return gravar(path, mapa, guardar_original);
}

bool salvar_textos(const QString &path, const MapaOrdenado<QString> &mapa, bool &guardar_original) {
    return gravar(path, mapa, guardar_original);
}

QByteArray objeto_de_uma_linha(const DicionarioFrequencia &mapa) {
    Saida saida;
    saida.escrever("{");
    for (qsizetype i = 0; i < mapa.size(); ++i) {
        if (i > 0)
            saida.escrever(", ");
        texto_json(saida, mapa.chave(i));
        saida.escrever(": ");
        valor_json(saida, mapa.valor_em(i));
    }
    saida.escrever("}");
    return std::move(saida).pronta();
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

// ---- The journal (see diario.h) ----

bool mesmo_arquivo(const MarcaArquivo &a, const MarcaArquivo &b) {
    return a.existe && b.existe && a.dispositivo == b.dispositivo && a.inode == b.inode;
}

void avisar(const QString &path, const char *o_que) {
    std::fprintf(stderr, "Teclado Virtual: %s: %s\n", qPrintable(path), o_que);
}

// How long a record may wait in the page cache before it is synced: a kill loses nothing of it,
// only a crash of the system can. Syncing every second made the kernel write the journal's
// last page anew each second, 8 KiB on disk for a word or two.
constexpr std::int64_t INTERVALO_DE_SINCRONIA_MS = 10000;

std::int64_t agora_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Writes `bytes` at the journal's end, synced when `sincronizar` or when the last sync is old;
// a write cut short is taken back, so that the next record does not follow a torn one.
bool acrescentar(const QString &diario, const QByteArray &bytes, ArquivoDaLoja &arquivo,
                 bool sincronizar) {
    const int fd = ::open(QFile::encodeName(diario).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat antes = {};
    bool ok = ::fstat(fd, &antes) == 0 && S_ISREG(antes.st_mode);
    for (qsizetype feito = 0; ok && feito < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + feito, size_t(bytes.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        feito += ok ? n : 0;
    }
    const bool sincronia =
        sincronizar || agora_ms() - arquivo.sincronizado_em_ms >= INTERVALO_DE_SINCRONIA_MS;
    if (ok && sincronia) {
        ok = ::fdatasync(fd) == 0;
        arquivo.sincronizado_em_ms = agora_ms();
    }
    if (!ok && S_ISREG(antes.st_mode) && ::ftruncate(fd, antes.st_size) != 0)
        avisar(diario, "escrita interrompida; o fim do di\u00e1rio ser\u00e1 descartado");
    ::close(fd);
    if (ok) {
        arquivo.diario_sujo = !sincronia;
        arquivo.marca_diario = MarcaArquivo::de(diario);
        arquivo.diario_lido = arquivo.marca_diario.tamanho;
    }
    return ok;
}

QByteArray registros(const Mudancas &mudancas) {
    QByteArray bytes;
    for (const auto &[chave, contagem] : mudancas)
        bytes += registro_do_diario(chave, contagem);
    return bytes;
}

// Under the lock: what the journal holds that the store has not read (all of it when it is not
// the journal the store last read), with the journal left fit to append to: a torn tail cut
// off, a damaged journal set aside and written anew with its whole records.
DicionarioFrequencia tomar_diario(const QString &path, ArquivoDaLoja &arquivo) {
    const QString diario = caminho_do_diario(path);
    const MarcaArquivo marca = MarcaArquivo::de(diario);
    if (!marca.existe) {
        arquivo.marca_diario = {};
        arquivo.diario_lido = 0;
        return {};
    }
    const qint64 desde =
        mesmo_arquivo(marca, arquivo.marca_diario) && marca.tamanho >= arquivo.diario_lido
            ? arquivo.diario_lido
            : 0;
    QFile arquivo_diario(diario);
    if (!QFileInfo(diario).isFile() || marca.tamanho > LIMITE_ARQUIVO ||
        !arquivo_diario.open(QIODevice::ReadOnly) || !arquivo_diario.seek(desde)) {
        // Not one the keyboard can use: set aside, so that appends start a journal anew.
        QString onde;
        if (por_de_lado(diario, &onde)) {
            QFile::remove(diario);
            avisar(diario, qPrintable(QStringLiteral("ileg\u00edvel, posto de lado em ") + onde));
        }
        arquivo.marca_diario = {};
        arquivo.diario_lido = 0;
        return {};
    }
    const QByteArray bytes = arquivo_diario.readAll();
    arquivo_diario.close();
    LeituraDoDiario leitura = ler_registros(bytes);
    arquivo.marca_diario = marca;
    arquivo.diario_lido = desde + bytes.size();
    if (leitura.estado == LeituraDoDiario::Estado::CaudaRasgada) {
        avisar(diario, qPrintable(QStringLiteral("%1 bytes cortados no fim descartados")
                                      .arg(bytes.size() - leitura.validos)));
        if (::truncate(QFile::encodeName(diario).constData(), desde + leitura.validos) == 0)
            arquivo.diario_lido = desde + leitura.validos;
        arquivo.marca_diario = MarcaArquivo::de(diario);
    } else if (leitura.estado == LeituraDoDiario::Estado::Danificado) {
        QString onde;
        if (por_de_lado(diario, &onde)) {
            avisar(diario,
                   qPrintable(QStringLiteral("registro danificado no meio; posto de lado em ") +
                              onde));
            // Written anew from what the store has read of it and the whole records after.
            DicionarioFrequencia inteiro;
            if (desde > 0) {
                QFile de_novo(onde);
                if (de_novo.open(QIODevice::ReadOnly))
                    inteiro = ler_registros(de_novo.read(desde)).entradas;
            }
            juntar_contagens(inteiro, leitura.entradas);
            Mudancas todas;
            for (qsizetype i = 0; i < inteiro.size(); ++i)
                todas.append({inteiro.chave(i).toString(), inteiro.valor_em(i)});
            QSaveFile novo(diario);
            const QByteArray conteudo = registros(todas);
            if (novo.open(QIODevice::WriteOnly) && novo.write(conteudo) == conteudo.size() &&
                novo.commit()) {
                arquivo.marca_diario = MarcaArquivo::de(diario);
                arquivo.diario_lido = arquivo.marca_diario.tamanho;
            }
        }
    }
    return std::move(leitura.entradas);
}

// The journal's own lock, on its open file: an append takes only this one, since the file's lock
// file, which QLockFile writes and syncs, cost a page on disk at every save. A rewrite holds it
// from its read of the journal to the journal's removal, and an append that finds the journal it
// locked removed (or replaced) by then opens the new one.
class TravaDoDiario {
public:
    // Whether the journal at `diario` is open and locked; `criar`: made when missing.
    bool travar(const QString &diario, bool criar) {
        const QByteArray nome = QFile::encodeName(diario);
        for (int tentativa = 0; tentativa < 100; ++tentativa) {
            soltar();
            fd_ = ::open(nome.constData(), O_RDWR | O_CLOEXEC | (criar ? O_CREAT : 0), 0600);
            if (fd_ < 0)
                return false;
            struct stat aberto = {}, agora = {};
            if (::flock(fd_, LOCK_EX) != 0 || ::fstat(fd_, &aberto) != 0 ||
                !S_ISREG(aberto.st_mode))
                return false;
            if (::stat(nome.constData(), &agora) == 0 && agora.st_dev == aberto.st_dev &&
                agora.st_ino == aberto.st_ino)
                return true;
        }
        return false;
    }
    // Whether the path still names the journal locked.
    bool ainda(const QString &diario) const {
        struct stat aberto = {}, agora = {};
        return fd_ >= 0 && ::fstat(fd_, &aberto) == 0 &&
               ::stat(QFile::encodeName(diario).constData(), &agora) == 0 &&
               agora.st_dev == aberto.st_dev && agora.st_ino == aberto.st_ino;
    }
    void soltar() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    ~TravaDoDiario() { soltar(); }

private:
    int fd_ = -1;
};

// After the file was rewritten with everything the journal held: the rename reaches the disk
// before the journal goes, and a crash between the two leaves records the file already holds.
// Only the journal that was read goes: one an append made after the read holds records the file
// lacks.
void descartar_diario(const QString &path, ArquivoDaLoja &arquivo, const TravaDoDiario &trava) {
    const int pasta = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pasta >= 0) {
        ::fsync(pasta);
        ::close(pasta);
    }
    if (trava.ainda(caminho_do_diario(path)))
        QFile::remove(caminho_do_diario(path));
    arquivo.marca_diario = {};
    arquivo.diario_lido = 0;
}

// `juntar` gets what the file holds when another program changed it and it reads whole.
// `com_diario`: the file's journal is taken in before the write and removed after it.
template <typename V, typename Juntar>
bool salvar_conferindo(const QString &path, MapaOrdenado<V> &mapa, ArquivoDaLoja &arquivo,
                       Juntar juntar, bool com_diario = false,
                       DicionarioFrequencia *do_diario = nullptr) {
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
    TravaDoDiario trava_do_diario;
    if constexpr (std::is_same_v<V, qint64>) {
        if (com_diario && trava_do_diario.travar(caminho_do_diario(path), false)) {
            const DicionarioFrequencia novos = tomar_diario(path, arquivo);
            juntar_contagens(mapa, novos);
            if (do_diario)
                juntar_contagens(*do_diario, novos);
        }
    }
    arquivo.salvo = gravar(path, mapa, arquivo.guardar_original);
    if (com_diario)
        arquivo.reescrita_falhou = !arquivo.salvo;
    if (arquivo.salvo) {
        arquivo.marca = MarcaArquivo::de(path);
        if (com_diario)
            descartar_diario(path, arquivo, trava_do_diario);
    }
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
    for (qsizetype i = 0; i < do_arquivo.size(); ++i) {
        const qint64 contagem = do_arquivo.valor_em(i);
        // Only a change bumps the map's version, which makes the store's index rebuild.
        if (const qint64 *nossa = mapa.find(do_arquivo.chave(i)); !nossa || *nossa < contagem)
            mapa.insert(do_arquivo.chave(i), contagem);
    }
}

bool salvar_contagens(const QString &path, DicionarioFrequencia &mapa, ArquivoDaLoja &arquivo,
                      DicionarioFrequencia *do_arquivo) {
    return salvar_conferindo(
        path, mapa, arquivo,
        [&](const DicionarioFrequencia &lido) {
            juntar_contagens(mapa, lido);
            if (do_arquivo)
                *do_arquivo = lido;
        },
        true, do_arquivo);
}

bool anotar_no_diario(const QString &path, const Mudancas &mudancas, ArquivoDaLoja &arquivo,
                      DicionarioFrequencia *de_outros, bool sincronizar) {
    const QString diario = caminho_do_diario(path);
    TravaDoDiario trava;
    if (!trava.travar(diario, !mudancas.isEmpty())) {
        if (!mudancas.isEmpty())
            return false;
        // No journal: nothing from others, and none that this store has read.
        tomar_diario(path, arquivo);
        return true;
    }
    // Another keyboard's records since this store's last look, before this store's own.
    DicionarioFrequencia novos = tomar_diario(path, arquivo);
    // A damaged journal was written anew beside the one locked.
    if (!trava.ainda(diario) && !trava.travar(diario, true))
        return false;
    if (de_outros)
        *de_outros = std::move(novos);
    if (mudancas.isEmpty() && !(sincronizar && arquivo.diario_sujo))
        return true;
    const bool anotado =
        acrescentar(caminho_do_diario(path), registros(mudancas), arquivo, sincronizar);
    arquivo.salvo = anotado && !arquivo.reescrita_falhou;
    return anotado;
}

DicionarioFrequencia carregar_contagens_e_diario(const QString &path, ArquivoDaLoja &arquivo) {
    DicionarioFrequencia mapa = carregar_contagens(path, arquivo);
    TravaDoDiario trava;
    if (trava.travar(caminho_do_diario(path), false))
        juntar_contagens(mapa, tomar_diario(path, arquivo));
    return mapa;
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
