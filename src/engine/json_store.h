#pragma once

#include "config/mapa_ordenado.h"
#include "engine/diario.h"
#include "engine/frequencia.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <cstdint>

struct ConfigRecord;

// The file layer of the four state files: each holds one JSON object with string keys.
//
// Load: a missing file, or one that cannot be read, decoded (UTF-8, a leading BOM allowed) or
// parsed as exactly one JSON value, gives an empty map. The entries keep the file's order; a key
// that occurs twice keeps the place of its first occurrence and the value of its last.
//
// Save: the whole object is written to a temporary file beside the old one and renamed over it,
// so a crash or a full disk leaves the previous file whole. The layout is fixed to the byte:
// "{}" when empty, otherwise "{", one `  "key": value` line per entry with a comma after all but
// the last, and "}" with no line end after it. Strings escape only the quotation mark, the
// reverse solidus and the control characters (\b \t \n \f \r, else \u00xx in lower case); all
// else is raw UTF-8. A new file is made readable by its owner only; an existing one keeps its
// mode. A failed save returns false and changes nothing on disk.
//
// Damaged files: a file that is present but could not be taken whole (the load gave up, or
// entries of the wrong type were skipped) is kept as "<path>.danificado-<time>" before a save
// replaces it, so nothing the user had is lost: copied byte for byte, or moved when it cannot
// be read. A folder at the path is left alone; the save then fails.

enum class EstadoArquivo {
    Ausente,     // nothing at the path
    Inteiro,     // read and every entry taken
    Danificado,  // something is there that could not be taken whole
};

// The configuration file: every key with its value as found, unchecked, so that the caller sees
// missing keys and values of the wrong type. `estado` is Danificado only when the load gave up.
MapaOrdenado<QJsonValue> carregar_objeto_json(const QString &path, EstadoArquivo *estado = nullptr);

// The record read from the configuration file at a path: the defaults when it is absent or
// could not be read whole.
ConfigRecord ler_config(const QString &path);

// Writes the configuration object, `modo` first and then `duracao_slider`. A file at the path
// that does not load as an object is set aside first.
bool salvar_config_json(const QString &path, const QString &modo, int duracao_slider);

// The file at a path as the file system last showed it: enough to tell that another program
// wrote, replaced or removed it since.
struct MarcaArquivo {
    bool existe = false;
    std::uint64_t dispositivo = 0, inode = 0;
    std::int64_t tamanho = 0, mtime_ns = 0, ctime_ns = 0;
    static MarcaArquivo de(const QString &path);
    bool operator==(const MarcaArquivo &) const = default;
};

// What a store knows of its file between saves. A save that finds the file changed since the
// store last read or wrote it (another keyboard on the same home) reads it again first: a file
// that reads whole is merged into the store's map, which then holds the other's entries too, and
// the merge is saved; a damaged one is set aside before it is replaced, and nothing of it is
// merged; a file that is gone has nothing to merge. The read, the merge and the write hold a
// lock file, "<path>.lock", so that two keyboards saving at once each see the other's save; a
// lock that cannot be had within a moment (a home that cannot be written) does not stop the
// save.
struct ArquivoDaLoja {
    bool guardar_original = false;
    MarcaArquivo marca;
    // Whether the last save went through, so that the window can say when one did not.
    bool salvo = true;
    // The journal of a learned word or phrase file, as the store last read or wrote it, and how
    // much of it the store holds.
    MarcaArquivo marca_diario;
    qint64 diario_lido = 0;
    // The last rewrite failed: a record that reaches the journal does not make up for it.
    bool reescrita_falhou = false;
    // Records written since the last sync, and when that was (steady clock).
    bool diario_sujo = false;
    std::int64_t sincronizado_em_ms = 0;
};
// The numbered phrase file also keeps what it held when the store last read or wrote it, which
// tells the numbers this store changed from those another changed.
struct ArquivoDeTextos : ArquivoDaLoja {
    MapaOrdenado<QString> lido;
};
DicionarioFrequencia carregar_contagens(const QString &path, ArquivoDaLoja &arquivo);
MapaOrdenado<QString> carregar_textos(const QString &path, ArquivoDeTextos &arquivo);
// The learned word and phrase files merge entry by entry: the larger of the two counts, and the
// file's entries the map lacks added at its end in the file's order. Learning never removes, so
// an entry the file lacks stays. The file's journal is merged the same way before the write,
// and removed once the file holds it.
// `do_arquivo`, when given, gets what was merged in from the file, so that a save made on a
// copy of the store's map can bring the other keyboard's entries back to the store.
bool salvar_contagens(const QString &path, DicionarioFrequencia &mapa, ArquivoDaLoja &arquivo,
                      DicionarioFrequencia *do_arquivo = nullptr);
void juntar_contagens(DicionarioFrequencia &mapa, const DicionarioFrequencia &do_arquivo);

// The journal of a learned word or phrase file (diario.h). A store's load replays it over the
// file; a journal cut short loses only its torn last records, and a damaged one is set aside
// ("<journal>.danificado-<time>") and written anew with its whole records, each said on
// standard error.
DicionarioFrequencia carregar_contagens_e_diario(const QString &path, ArquivoDaLoja &arquivo);
// Appends the records of `mudancas`, under the file's lock; `de_outros` gets the records another
// keyboard appended since this store last looked. They are synced when `sincronizar`, or when
// ten seconds have passed since the last sync: a kill loses nothing written. A failed write
// leaves the journal as it was and returns false.
bool anotar_no_diario(const QString &path, const Mudancas &mudancas, ArquivoDaLoja &arquivo,
                      DicionarioFrequencia *de_outros = nullptr, bool sincronizar = false);
// The entries on one line, `{"key": value, ...}`, escaped as the files escape them.
QByteArray objeto_de_uma_linha(const DicionarioFrequencia &mapa);
// The numbered phrase file merges number by number: where the map still holds what the file held
// at the store's last read or write, the file's text now is taken, or its removal; a number the
// store changed since keeps the store's text.
bool salvar_textos(const QString &path, MapaOrdenado<QString> &mapa, ArquivoDeTextos &arquivo);

// Store loads. `guardar_original` is set when the file is present but could not be taken whole,
// so that the store's first save sets it aside.
// The learned word and phrase files: a count that is not a whole number of at least 1 is skipped.
DicionarioFrequencia carregar_contagens(const QString &path, bool &guardar_original);
// The numbered phrase file. A value that is not a string is skipped; every key is kept.
MapaOrdenado<QString> carregar_textos(const QString &path, bool &guardar_original);

// The same loads on bytes in memory, as a file holding them would give (an empty map and
// `danificado` set where the file would be set aside), and the bytes a save would write: what
// the parsers do, without a file (the fuzz targets run them thousands of times a second).
DicionarioFrequencia contagens_dos_bytes(QByteArrayView bytes, bool &danificado);
MapaOrdenado<QString> textos_dos_bytes(QByteArrayView bytes, bool &danificado);
MapaOrdenado<QJsonValue> objeto_dos_bytes(QByteArrayView bytes, EstadoArquivo *estado = nullptr);
QByteArray bytes_das_contagens(const DicionarioFrequencia &mapa);
QByteArray bytes_dos_textos(const MapaOrdenado<QString> &mapa);
QByteArray bytes_da_config(const QString &modo, int duracao_slider);

// Store saves. When `guardar_original` is set, the file now at the path is set aside first and
// the flag cleared; if that fails nothing is written and the flag stays for the next save.
bool salvar_contagens(const QString &path, const DicionarioFrequencia &mapa,
                      bool &guardar_original);
bool salvar_textos(const QString &path, const MapaOrdenado<QString> &mapa, bool &guardar_original);
