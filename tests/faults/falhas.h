#pragma once

// What the fault tests share: the user's four files as they were before the keyboard started,
// and the faults that a test process can put itself under for a while.

#include <QByteArray>
#include <QString>

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <vector>

inline constexpr const char *PALAVRAS = ".teclado_palavras.json";
inline constexpr const char *SUGERIDAS = ".teclado_frases_sugeridas.json";
inline constexpr const char *FRASES = ".teclado_frases.json";
inline constexpr const char *CONFIG = ".teclado_config.json";
inline constexpr const char *ARQUIVOS[] = {PALAVRAS, SUGERIDAS, FRASES, CONFIG};

// The bytes of each file as the user left them: written by hand, in a layout of their own, so
// that a file the keyboard rewrote can be told from one it left alone. The word file is by far
// the largest.
QByteArray original(const char *arquivo);

// The word the burst of saves types in round `i`: letters only, so that the letter keys type it,
// and long enough to be learned as a phrase too.
QString palavra_da_rodada(int i);
// The form in which the stores learn it.
QString aprendida_na_rodada(int i);

// Acts as an unprivileged user until destroyed, so that file permissions apply. As root it gives
// the folder, with everything in it, to the user nobody and takes that user's identity for the
// file system; otherwise it changes nothing, as permissions already apply.
class UsuarioComum {
public:
    explicit UsuarioComum(const QString &pasta);
    ~UsuarioComum();
    UsuarioComum(const UsuarioComum &) = delete;
    UsuarioComum &operator=(const UsuarioComum &) = delete;

    // Empty when in place; otherwise why not.
    QString motivo;

private:
    bool trocou_ = false;
    std::vector<gid_t> grupos_;
};

// Files of this process cannot grow past `bytes` until destroyed, as on a full disk: a write
// beyond it fails instead of raising SIGXFSZ.
class LimiteDeArquivo {
public:
    explicit LimiteDeArquivo(rlim_t bytes);
    ~LimiteDeArquivo();
    LimiteDeArquivo(const LimiteDeArquivo &) = delete;
    LimiteDeArquivo &operator=(const LimiteDeArquivo &) = delete;

private:
    rlimit antigo_{};
    struct sigaction sinal_antigo_ {};
};
