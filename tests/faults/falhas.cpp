/*
 * Supplies fault tests with fixed starting files, a numbered series of distinct words, and two
 * objects that put the process under a fault while they live. One gives up root's effective ids,
 * the other caps file size, and their destructors undo it. Both act on the whole process, so code
 * outside the object's scope is not affected but other work running meanwhile is.
 */
#include "falhas.h"

#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>

QByteArray original(const char *arquivo) {
    const QByteArray nome(arquivo);
    if (nome == PALAVRAS) {
        QByteArray bytes = R"({ "Casa": 3, "Bola": 1)";
        for (int i = 0; i < 40; ++i)
            bytes += QByteArray(R"(, "Palavra)") + QByteArray::number(i) + R"(": 2)";
        return bytes + " }\n";
    }
    if (nome == SUGERIDAS)
        return R"({ "Bom dia": 2 })"
               "\n";
    if (nome == FRASES)
        return "{ \"1\": \"Ol\xc3\xa1, tudo bem?\" }\n";
    return R"({ "modo": "clicar", "duracao_slider": 40 })"
           "\n";
}

// Writes i in base 26, lowest digit first: 0 gives "woa", 25 "woz", 26 "woab". No two rounds share
// a word as long as i is not negative.
QString palavra_da_rodada(int i) {
    QString s = QStringLiteral("wo");
    do {
        s += QChar(char16_t(u'a' + i % 26));
        i /= 26;
    } while (i > 0);
    return s;
}

QString aprendida_na_rodada(int i) {
    return QStringLiteral("W") + palavra_da_rodada(i).mid(1);
}

UsuarioComum::UsuarioComum(const QString &pasta) {
    if (::geteuid() != 0)
        return;
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody) {
        motivo = QStringLiteral("running as root, and there is no user nobody to run as");
        return;
    }
    const auto dar = [&](const QString &path) {
        return ::lchown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
    };
    bool dado = dar(pasta);
    // Hidden is needed because the names in ARQUIVOS begin with a dot.
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // dar() stands first in the condition, so one failure does not keep later entries from being
    // handed over.
    while (it.hasNext())
        dado = dar(it.next()) && dado;
    if (!dado) {
        motivo = QStringLiteral("could not give the test folder to nobody: ") +
                 QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    grupos_.resize(std::max(0, ::getgroups(0, nullptr)));
    grupos_.resize(std::max(0, ::getgroups(int(grupos_.size()), grupos_.data())));
    const gid_t grupo = nobody->pw_gid;
    // The real and saved ids stay root's, so that the destructor can take them back.
    if (::setgroups(1, &grupo) != 0 || ::setegid(grupo) != 0 || ::seteuid(nobody->pw_uid) != 0) {
        motivo = QStringLiteral("running as root and cannot act as nobody: ") +
                 QString::fromLocal8Bit(std::strerror(errno));
        [[maybe_unused]] const int a = ::setegid(0);
        [[maybe_unused]] const int b = ::setgroups(grupos_.size(), grupos_.data());
        return;
    }
    // Set before the last check, so the destructor goes back to root even if that check fills
    // motivo.
    trocou_ = true;
    // A temporary folder under one that nobody cannot enter would fail every check for the
    // wrong reason.
    if (::faccessat(AT_FDCWD, QFile::encodeName(pasta).constData(), R_OK | W_OK | X_OK,
                    AT_EACCESS) != 0)
        motivo = QStringLiteral("nobody cannot reach the test folder ") + pasta;
}

UsuarioComum::~UsuarioComum() {
    if (!trocou_)
        return;
    // The user id comes first, as root's rights are needed to set the groups back.
    [[maybe_unused]] const int a = ::seteuid(0);
    [[maybe_unused]] const int b = ::setegid(0);
    [[maybe_unused]] const int c = ::setgroups(grupos_.size(), grupos_.data());
}

LimiteDeArquivo::LimiteDeArquivo(rlim_t bytes) {
    struct sigaction ignorar {};
    ignorar.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignorar, &sinal_antigo_);
    ::getrlimit(RLIMIT_FSIZE, &antigo_);
    rlimit novo = antigo_;
    // The hard limit stays as it was, so the destructor can raise the soft one again without
    // privileges.
    novo.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &novo);
}

// The limit is lifted before SIGXFSZ gets its old handling back, so no write meets the cap with
// the signal active.
LimiteDeArquivo::~LimiteDeArquivo() {
    ::setrlimit(RLIMIT_FSIZE, &antigo_);
    ::sigaction(SIGXFSZ, &sinal_antigo_, nullptr);
}
