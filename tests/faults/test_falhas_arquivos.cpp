#include "engine/json_store.h"
#include "engine/phrase_manager.h"
#include "engine/phrase_suggestion.h"
#include "engine/word_suggestion.h"
#include "falhas.h"
#include "janela_teste.h"
#include "test_arquivos.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLayout>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <thread>

// The fault table: the home folder or a state file made hostile before or while the keyboard
// runs. In every row the keyboard goes on working, and every byte the user had is still there:
// in the file itself, or in the copy set aside beside it.
class TestFalhasArquivos : public QObject {
    Q_OBJECT

private slots:
    void o_teclado_segue_e_nada_se_perde_data();
    void o_teclado_segue_e_nada_se_perde();
    void morte_durante_rajada_data();
    void morte_durante_rajada();
    void diario_com_disco_cheio_data();
    void diario_com_disco_cheio();
    void dois_teclados_com_diario();
    void servidor_x_some_data();
    void servidor_x_some();
    void arquivo_hostil_no_inicio_data();
    void arquivo_hostil_no_inicio();
    void sem_tela_data();
    void sem_tela();
    void arredores_hostis_data();
    void arredores_hostis();
};

namespace {

enum class Falha {
    HomeSemEscrita,
    PastaNoLugar,
    SemLeitura,
    DiscoCheio,
    DiscoEnche,
    EditadoPorOutro,
    MisturadoPorOutro,
    EstragadoPorOutro,
};

// What became of the file the fault hits: the same bytes; the bytes kept beside it and the
// keyboard's state in it; or the keyboard's state in it.
enum class Destino { Intocado, PostoDeLado, Regravado };

// Bytes another program leaves behind: a valid file of that kind; one that mixes the kinds,
// which only the configuration takes whole; or one cut short.
QByteArray do_outro(const QByteArray &nome) {
    if (nome == CONFIG)
        return R"({"modo": "rastrear", "duracao_slider": 10})";
    if (nome == FRASES)
        return R"({"1": "do outro"})";
    return R"({"Outra": 5})";
}
const QByteArray MISTURADO = R"({"Outra": 5, "1": "do outro", "modo": "rastrear"})";
const QByteArray ESTRAGADO = R"({"Outra": 5, "1": "do ou)";

QString arquivo(const char *nome) {
    return QString::fromLatin1(nome);
}

// The keyboard's actions: a phrase and a word learned, a quick phrase stored and two typed by
// phrase mode, dwell switched on. Every one of them writes a file: the quick phrase and the
// configuration at once, the learned counts once their second has passed, which
// `salvar_aprendido` stands for.
void usar(Janela &j) {
    j.digitar(QStringLiteral("bom "));
    // A second passes after the first word: its save, the first, takes in another program's
    // change before the next word is counted.
    j.atual().salvar_aprendido();
    j.digitar(QStringLiteral("dia"));
    j.clicar(QStringLiteral("Enter"));
    j.digitar(QStringLiteral("casa "));
    j.atual().gerenciador_frases()->adicionar_frase(QStringLiteral("2"),
                                                    QStringLiteral("At\u00e9 logo"));
    j.clicar(QStringLiteral("Falar"));
    j.clicar(QStringLiteral("#1"));
    j.clicar(QStringLiteral("Falar"));
    j.clicar(QStringLiteral("#2"));
    j.clicar(QStringLiteral("Dwell"));
    j.atual().salvar_aprendido();
}

QStringList eventos_esperados(bool frases_lidas) {
    QStringList eventos;
    for (const QChar c : QStringLiteral("bom dia"))
        eventos << QStringLiteral("type ") + c;
    eventos << QStringLiteral("down Enter") << QStringLiteral("up Enter");
    // Enter starts a sentence, and Shift arms itself for its first letter.
    for (const QChar c : QStringLiteral("Casa "))
        eventos << QStringLiteral("type ") + c;
    eventos << (frases_lidas ? QStringLiteral("type Ol\u00e1, tudo bem?")
                             : QStringLiteral("type 1"));
    eventos << QStringLiteral("type At\u00e9 logo");
    return eventos;
}

// What each store holds after `usar`, whether or not it could read its file.
QStringList palavras_esperadas(bool lidas) {
    QStringList out;
    if (lidas) {
        out << QStringLiteral("Casa=4") << QStringLiteral("Bola=1");
        for (int i = 0; i < 40; ++i)
            out << QStringLiteral("Palavra%1=2").arg(i);
        return out << QStringLiteral("Bom=1") << QStringLiteral("Dia=1");
    }
    return {QStringLiteral("Bom=1"), QStringLiteral("Dia=1"), QStringLiteral("Casa=1")};
}
QStringList sugeridas_esperadas(bool lidas) {
    return {lidas ? QStringLiteral("Bom dia=3") : QStringLiteral("Bom dia=1")};
}
QStringList frases_esperadas(bool lidas) {
    QStringList out;
    if (lidas)
        out << QStringLiteral("1=Ol\u00e1, tudo bem?");
    return out << QStringLiteral("2=At\u00e9 logo");
}

// The file at `nome` holds exactly what the keyboard holds in memory, and reads whole.
void conferir_estado_no_arquivo(Janela &j, const char *nome) {
    const QString path = j.home.file_path(nome);
    bool danificado = true;
    const QByteArray n(nome);
    if (n == PALAVRAS) {
        QCOMPARE(descrever(carregar_contagens(path, danificado)),
                 descrever(j.atual().suggestion_engine()->palavras));
    } else if (n == SUGERIDAS) {
        QCOMPARE(descrever(carregar_contagens(path, danificado)),
                 descrever(j.atual().phrase_engine()->frases));
    } else if (n == FRASES) {
        QCOMPARE(descrever(carregar_textos(path, danificado)),
                 descrever(j.atual().gerenciador_frases()->frases));
    } else {
        EstadoArquivo estado = EstadoArquivo::Ausente;
        const MapaOrdenado<QJsonValue> config = carregar_objeto_json(path, &estado);
        danificado = estado != EstadoArquivo::Inteiro;
        QCOMPARE(config.keys(), QStringList({"modo", "duracao_slider"}));
        QCOMPARE(config.find(QStringLiteral("modo"))->toString(), j.atual().config.modo);
        QCOMPARE(config.find(QStringLiteral("duracao_slider"))->toInt(),
                 j.atual().config.duracao_slider.value_or(DURACAO_SLIDER_PADRAO));
    }
    QVERIFY2(!danificado, nome);
}

void conferir_destino(Janela &j, const char *nome, Destino destino, const QByteArray &guardado,
                      bool pasta) {
    const QString path = j.home.file_path(nome);
    const QStringList copias = postos_de_lado(path);
    switch (destino) {
        case Destino::Intocado:
            if (pasta) {
                QVERIFY(QFileInfo(path).isDir());
                QCOMPARE(ler_arquivo(path + QStringLiteral("/dentro")), guardado);
            } else {
                QCOMPARE(ler_arquivo(path), guardado);
            }
            QVERIFY2(copias.isEmpty(), nome);
            return;
        case Destino::PostoDeLado:
            QCOMPARE(copias.size(), 1);
            QCOMPARE(ler_arquivo(QFileInfo(path).dir().filePath(copias.first())), guardado);
            conferir_estado_no_arquivo(j, nome);
            return;
        case Destino::Regravado:
            QVERIFY2(copias.isEmpty(), nome);
            conferir_estado_no_arquivo(j, nome);
            return;
    }
}

bool chmod_de(const QString &path, mode_t modo) {
    return ::chmod(QFile::encodeName(path).constData(), modo) == 0;
}

}  // namespace

Q_DECLARE_METATYPE(Falha)
Q_DECLARE_METATYPE(Destino)

void TestFalhasArquivos::o_teclado_segue_e_nada_se_perde_data() {
    QTest::addColumn<Falha>("falha");
    // The file the fault hits; empty when it hits them all.
    QTest::addColumn<QString>("alvo");
    QTest::addColumn<Destino>("destino");

    QTest::newRow("home not writable: learning goes on in memory, every file stays as it was")
        << Falha::HomeSemEscrita << QString() << Destino::Intocado;
    for (const char *nome : ARQUIVOS) {
        QTest::addRow("%s replaced by a folder: the folder and what it holds stay", nome)
            << Falha::PastaNoLugar << arquivo(nome) << Destino::Intocado;
    }
    for (const char *nome : ARQUIVOS) {
        QTest::addRow("%s unreadable: the store starts empty, the file is moved aside whole", nome)
            << Falha::SemLeitura << arquivo(nome) << Destino::PostoDeLado;
    }
    QTest::newRow("no room on the disk: every previous file whole, all written once there is room")
        << Falha::DiscoCheio << QString() << Destino::Intocado;
    QTest::newRow("the disk fills as the word file grows: the old word file whole, the rest saved")
        << Falha::DiscoEnche << arquivo(PALAVRAS) << Destino::Intocado;
    for (const char *nome : ARQUIVOS) {
        QTest::addRow(nome == CONFIG
                          ? "%s rewritten by another program: the keyboard's next save wins"
                          : "%s rewritten by another program: merged into the keyboard's next save",
                      nome)
            << Falha::EditadoPorOutro << arquivo(nome) << Destino::Regravado;
    }
    for (const char *nome : ARQUIVOS) {
        const bool config = nome == CONFIG;
        QTest::addRow(config ? "%s rewritten with other files' entries: the next save wins"
                             : "%s rewritten with entries of the wrong type: set aside first",
                      nome)
            << Falha::MisturadoPorOutro << arquivo(nome)
            << (config ? Destino::Regravado : Destino::PostoDeLado);
    }
    for (const char *nome : ARQUIVOS) {
        QTest::addRow("%s left broken by another program: set aside before the next save", nome)
            << Falha::EstragadoPorOutro << arquivo(nome) << Destino::PostoDeLado;
    }
}

void TestFalhasArquivos::o_teclado_segue_e_nada_se_perde() {
    QFETCH(Falha, falha);
    QFETCH(QString, alvo);
    QFETCH(Destino, destino);
    const QByteArray nome_alvo = QFile::encodeName(alvo);

    Janela j;
    for (const char *nome : ARQUIVOS)
        QVERIFY(j.home.write(nome, original(nome)));
    const QString home = QFileInfo(j.home.file_path(PALAVRAS)).path();
    const QString path_alvo = j.home.file_path(nome_alvo.constData());
    // The bytes that must survive in the file the fault hits.
    QByteArray guardado = alvo.isEmpty() ? QByteArray() : original(nome_alvo.constData());

    if (falha == Falha::PastaNoLugar) {
        QVERIFY(QFile::remove(path_alvo));
        QVERIFY(QDir().mkdir(path_alvo));
        guardado = "o que o usuario guardou aqui";
        QVERIFY(escrever_arquivo(path_alvo + QStringLiteral("/dentro"), guardado));
    } else if (falha == Falha::SemLeitura) {
        QVERIFY(chmod_de(path_alvo, 0));
    }
    std::optional<UsuarioComum> comum;
    if (falha == Falha::HomeSemEscrita || falha == Falha::SemLeitura) {
        comum.emplace(home);
        if (!comum->motivo.isEmpty())
            QSKIP(qPrintable(comum->motivo));
        if (falha == Falha::HomeSemEscrita)
            QVERIFY(chmod_de(home, 0555));
    }
    const auto devolver_home = qScopeGuard([&] { chmod_de(home, 0700); });

    j.reiniciar();
    if (falha == Falha::EditadoPorOutro || falha == Falha::MisturadoPorOutro ||
        falha == Falha::EstragadoPorOutro) {
        guardado = falha == Falha::EditadoPorOutro     ? do_outro(nome_alvo)
                   : falha == Falha::MisturadoPorOutro ? MISTURADO
                                                       : ESTRAGADO;
        QVERIFY(escrever_arquivo(path_alvo, guardado));
    }
    {
        // Nothing is checked while the limit holds: the test's own log could not grow either.
        std::optional<LimiteDeArquivo> limite;
        if (falha == Falha::DiscoCheio)
            limite.emplace(8);
        else if (falha == Falha::DiscoEnche)
            limite.emplace(original(PALAVRAS).size() + 1);
        usar(j);
    }
    chmod_de(home, 0700);
    comum.reset();

    // The keyboard went on working: every key did its part, and it learned what it was given.
    const auto lido = [&](const char *nome) {
        return nome != nome_alvo || (falha != Falha::PastaNoLugar && falha != Falha::SemLeitura);
    };
    // The store took in the other program's entries at its first save after the rewrite.
    const auto mesclado = [&](const char *nome) {
        return nome == nome_alvo && falha == Falha::EditadoPorOutro;
    };
    QStringList eventos = eventos_esperados(lido(FRASES));
    QStringList palavras = palavras_esperadas(lido(PALAVRAS));
    QStringList sugeridas = sugeridas_esperadas(lido(SUGERIDAS));
    QStringList frases = frases_esperadas(lido(FRASES));
    if (mesclado(PALAVRAS))
        palavras.insert(palavras.indexOf(QStringLiteral("Bom=1")) + 1, QStringLiteral("Outra=5"));
    if (mesclado(SUGERIDAS))
        sugeridas << QStringLiteral("Outra=5");
    if (mesclado(FRASES)) {
        // The keyboard did not change number 1, so the other's text for it is the one typed.
        eventos.replace(eventos.indexOf(QStringLiteral("type Ol\u00e1, tudo bem?")),
                        QStringLiteral("type do outro"));
        frases.replace(0, QStringLiteral("1=do outro"));
    }
    QCOMPARE(j.rec->events, eventos);
    QCOMPARE(descrever(j.atual().suggestion_engine()->palavras), palavras);
    QCOMPARE(descrever(j.atual().phrase_engine()->frases), sugeridas);
    QCOMPARE(descrever(j.atual().gerenciador_frases()->frases), frases);
    QVERIFY(j.atual().dwell_ativo);
    QCOMPARE(j.atual().config.duracao_slider, lido(CONFIG) ? 40 : DURACAO_SLIDER_PADRAO);

    for (const char *nome : ARQUIVOS) {
        const bool atingido = alvo.isEmpty() || nome == nome_alvo;
        conferir_destino(j, nome, atingido ? destino : Destino::Regravado,
                         nome == nome_alvo ? guardado : original(nome),
                         falha == Falha::PastaNoLugar);
        if (QTest::currentTestFailed())
            return;
    }

    if (falha == Falha::DiscoCheio || falha == Falha::DiscoEnche) {
        // Once there is room, the next change of each store writes what it learned meanwhile.
        // A sentence of its own: the one typed around the quick phrases is not learned.
        j.clicar(QStringLiteral("Enter"));
        j.digitar(QStringLiteral("casa nova"));
        j.clicar(QStringLiteral("Enter"));
        j.atual().gerenciador_frases()->adicionar_frase(QStringLiteral("2"),
                                                        QStringLiteral("At\u00e9 logo"));
        j.clicar(QStringLiteral("Dwell \u2713"));
        j.atual().salvar_aprendido();
        for (const char *nome : ARQUIVOS)
            conferir_destino(j, nome, Destino::Regravado, {}, false);
    }
}

// ---- A kill during a burst of saves ----

namespace {

// The file reads whole and holds the user's entries first, then those of the rounds 0 to k - 1
// for one k: the state of one whole save, old or new.
template <typename Mapa>
int rodadas_no_arquivo(const Mapa &lido, const Mapa &do_usuario,
                       const std::function<void(Mapa &, int)> &rodada, int maximo) {
    Mapa esperado = do_usuario;
    for (int k = 0; k <= maximo; ++k) {
        if (lido == esperado)
            return k;
        rodada(esperado, k);
    }
    return -1;
}

}  // namespace

void TestFalhasArquivos::morte_durante_rajada_data() {
    QTest::addColumn<int>("rodadas");
    // The learned files' rounds in their journals, not rewritten: a start replays them.
    QTest::addColumn<bool>("diario");
    QTest::newRow("killed in the first rounds of saves") << 1 << false;
    QTest::newRow("killed deep in the burst") << 25 << false;
    QTest::newRow("killed deep in the burst, what was learned in the journals") << 25 << true;
}

void TestFalhasArquivos::morte_durante_rajada() {
    QFETCH(int, rodadas);
    QFETCH(bool, diario);
    TemporaryHome home;
    // A word file this large takes long enough to write that the kill most likely lands in it.
    QByteArray palavras = R"({"Casa": 3)";
    for (int i = 0; i < 20000; ++i)
        palavras += QByteArray(R"(, "Base)") + QByteArray::number(i) + R"(": 1)";
    palavras += "}";
    QVERIFY(home.write(PALAVRAS, palavras));
    for (const char *nome : {SUGERIDAS, FRASES, CONFIG})
        QVERIFY(home.write(nome, original(nome)));
    bool danificado = false;
    const DicionarioFrequencia palavras_do_usuario =
        carregar_contagens(home.file_path(PALAVRAS), danificado);
    const DicionarioFrequencia sugeridas_do_usuario =
        carregar_contagens(home.file_path(SUGERIDAS), danificado);
    const MapaOrdenado<QString> frases_do_usuario =
        carregar_textos(home.file_path(FRASES), danificado);

    QProcess filho;
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    filho.start(QStringLiteral(RAJADA_DE_SALVAMENTOS),
                diario ? QStringList{QStringLiteral("--diario")} : QStringList{});
    QVERIFY(filho.waitForStarted());
    const auto matar = qScopeGuard([&] {
        filho.kill();
        filho.waitForFinished();
    });
    int feitas = 0;
    QDeadlineTimer prazo(120000);
    while (feitas < rodadas && !prazo.hasExpired()) {
        if (filho.canReadLine() || filho.waitForReadyRead(1000)) {
            while (filho.canReadLine()) {
                filho.readLine();
                ++feitas;
            }
        }
        QCOMPARE(filho.state(), QProcess::Running);
    }
    QCOMPARE_GE(feitas, rodadas);
    filho.kill();
    QVERIFY(filho.waitForFinished());
    feitas += filho.readAllStandardOutput().count('\n');
    // The round under way when the kill came may have written some of its files.
    const int maximo = feitas + 1;

    // As the next start reads them: the file, and its journal over it.
    const auto contagens = [&](const char *nome) {
        if (!diario)
            return carregar_contagens(home.file_path(nome), danificado);
        ArquivoDaLoja arquivo;
        DicionarioFrequencia lidas = carregar_contagens_e_diario(home.file_path(nome), arquivo);
        danificado = arquivo.guardar_original;
        return lidas;
    };
    const DicionarioFrequencia lidas = contagens(PALAVRAS);
    QVERIFY(!danificado);
    const int k_palavras = rodadas_no_arquivo<DicionarioFrequencia>(
        lidas, palavras_do_usuario,
        [](DicionarioFrequencia &d, int k) { d.insert(aprendida_na_rodada(k), 1); }, maximo);
    QVERIFY2(k_palavras >= feitas, qPrintable(QString::number(k_palavras)));

    const DicionarioFrequencia sugeridas = contagens(SUGERIDAS);
    QVERIFY(!danificado);
    QVERIFY(rodadas_no_arquivo<DicionarioFrequencia>(
                sugeridas, sugeridas_do_usuario,
                [](DicionarioFrequencia &d, int k) { d.insert(aprendida_na_rodada(k), 1); },
                maximo) >= feitas);

    const MapaOrdenado<QString> frases = carregar_textos(home.file_path(FRASES), danificado);
    QVERIFY(!danificado);
    QVERIFY(rodadas_no_arquivo<MapaOrdenado<QString>>(
                frases, frases_do_usuario,
                [](MapaOrdenado<QString> &m, int k) {
                    m.insert(QString::number(k % 10), QStringLiteral("frase %1").arg(k));
                },
                maximo) >= feitas);

    EstadoArquivo estado = EstadoArquivo::Ausente;
    const MapaOrdenado<QJsonValue> config = carregar_objeto_json(home.file_path(CONFIG), &estado);
    QCOMPARE(estado, EstadoArquivo::Inteiro);
    const QString modo = config.find(QStringLiteral("modo"))->toString();
    QVERIFY2(modo == u"clicar" || modo == u"focalizar", qPrintable(modo));
    QCOMPARE(config.find(QStringLiteral("duracao_slider"))->toInt(), 40);

    for (const char *nome : ARQUIVOS) {
        QVERIFY2(postos_de_lado(home.file_path(nome)).isEmpty(), nome);
        QVERIFY2(postos_de_lado(caminho_do_diario(home.file_path(nome))).isEmpty(), nome);
    }
}

// ---- The journals on a full disk, and two keyboards on one home ----

namespace {
// Until everything the window counted is in a journal or its file.
bool anotado(TecladoAjustado &w) {
    return QTest::qWaitFor(
        [&] { return w.suggestion_engine()->tudo_anotado() && w.phrase_engine()->tudo_anotado(); },
        20000);
}
// The learned words as a start after a kill would read them.
QStringList palavras_ao_reabrir(const QString &path) {
    ArquivoDaLoja arquivo;
    return descrever(carregar_contagens_e_diario(path, arquivo));
}
}  // namespace

// The disk fills while the keyboard types: when the journal's records still fit, a kill loses
// nothing though the file could not be rewritten; when nothing fits, what was learned waits in
// memory; either way the old file stays whole, and all is written once there is room.
void TestFalhasArquivos::diario_com_disco_cheio_data() {
    QTest::addColumn<bool>("cabe_o_diario");
    QTest::newRow("the journal's records fit, the file's rewrite does not") << true;
    QTest::newRow("nothing fits") << false;
}

void TestFalhasArquivos::diario_com_disco_cheio() {
    QFETCH(bool, cabe_o_diario);
    Janela j;
    for (const char *nome : ARQUIVOS)
        QVERIFY(j.home.write(nome, original(nome)));
    j.reiniciar();
    const QString path = j.home.file_path(PALAVRAS);
    const QStringList antes = descrever(j.atual().suggestion_engine()->palavras);
    {
        std::optional<LimiteDeArquivo> limite;
        limite.emplace(cabe_o_diario ? original(PALAVRAS).size() + 1 : 8);
        j.digitar(QStringLiteral("novidade "));
        // Nothing is checked while the limit holds: the test's own log could not grow either.
        const bool no_diario = !cabe_o_diario || anotado(j.atual());
        // A rewrite tried and failed, as at an idle spell or the end.
        j.atual().salvar_aprendido();
        limite.reset();
        QVERIFY(no_diario);
    }
    QVERIFY(!j.atual().suggestion_engine()->salvo());
    QCOMPARE(ler_arquivo(path), original(PALAVRAS));
    QVERIFY(postos_de_lado(path).isEmpty());
    QCOMPARE(palavras_ao_reabrir(path), cabe_o_diario ? antes + QStringList{"Novidade=1"} : antes);

    j.digitar(QStringLiteral("casa "));
    j.atual().salvar_aprendido();
    QVERIFY(j.atual().suggestion_engine()->salvo());
    bool danificado = true;
    QCOMPARE(descrever(carregar_contagens(path, danificado)),
             descrever(j.atual().suggestion_engine()->palavras));
    QVERIFY(!danificado);
    QVERIFY(descrever(j.atual().suggestion_engine()->palavras).contains("Novidade=1"));
    QVERIFY(!QFileInfo::exists(caminho_do_diario(path)));
}

// Two keyboards on one home, both typing: each one's words reach the shared journal within its
// second, a start after a kill of both reads them all, and the end of either writes them all.
void TestFalhasArquivos::dois_teclados_com_diario() {
    Janela j;
    for (const char *nome : ARQUIVOS)
        QVERIFY(j.home.write(nome, original(nome)));
    j.reiniciar();
    auto *rec_b = new RecordingInputSynthesizer;
    TecladoAjustado b{std::unique_ptr<InputSynthesizer>(rec_b)};
    const QString path = j.home.file_path(PALAVRAS);
    const QStringList antes = descrever(j.atual().suggestion_engine()->palavras);
    const auto digitar_em_b = [&](const QString &palavra) {
        for (const QChar c : palavra)
            b.botoes_letras.value(QString(c))->click();
        b.escrever(QStringLiteral(" "));
    };
    j.digitar(QStringLiteral("alfa "));
    QVERIFY(anotado(j.atual()));
    digitar_em_b(QStringLiteral("beta"));
    QVERIFY(anotado(b));
    j.digitar(QStringLiteral("gama "));
    QVERIFY(anotado(j.atual()));
    digitar_em_b(QStringLiteral("delta"));
    QVERIFY(anotado(b));

    const QStringList todas = antes + QStringList{"Alfa=1", "Beta=1", "Gama=1", "Delta=1"};
    QCOMPARE(palavras_ao_reabrir(path), todas);
    // B took in A's words at its appends, and offers them.
    QVERIFY(b.suggestion_engine()->obter_sugestoes(QStringLiteral("al")).contains("Alfa"));

    b.salvar_aprendido();
    j.atual().salvar_aprendido();
    bool danificado = true;
    // In the order of whichever wrote last: the user's words first, then the four.
    QStringList no_arquivo = descrever(carregar_contagens(path, danificado));
    QCOMPARE(no_arquivo.mid(0, antes.size()), antes);
    QStringList esperadas = todas;
    std::sort(no_arquivo.begin(), no_arquivo.end());
    std::sort(esperadas.begin(), esperadas.end());
    QCOMPARE(no_arquivo, esperadas);
    QVERIFY(!danificado);
    QVERIFY(!QFileInfo::exists(caminho_do_diario(path)));
    for (const char *nome : ARQUIVOS)
        QVERIFY2(postos_de_lado(j.home.file_path(nome)).isEmpty(), nome);
}

// ---- The real program on an X server of its own ----

namespace {

QString xdotool(const QProcessEnvironment &ambiente, const QStringList &argumentos,
                int espera = 30000) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral("xdotool"), argumentos);
    if (!p.waitForFinished(espera))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The keyboard program in `home` on a private Xvfb, beside xlogo, which holds the focus and so
// gets what the keyboard types. Everything is killed when it goes.
// What a row changes around the program.
struct Arredores {
    std::function<void(QProcessEnvironment &)> ambiente;
    // A shell command that starts the program, its path as $0: for what QProcess cannot pass,
    // such as an environment value that is no text.
    QString shell;
    // Standard error kept for the test instead of passed on.
    bool ler_erros = false;
};

class TecladoNoX {
public:
    explicit TecladoNoX(const QString &home, Arredores arredores = {})
        : arredores_(std::move(arredores)) {
        // -displayfd makes the server choose a free display and print it.
        servidor.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x800x24",
                                                "-nolisten", "tcp", "-noreset"});
        for (QDeadlineTimer ate(30000); !servidor.canReadLine() && !ate.hasExpired();)
            servidor.waitForReadyRead(1000);
        ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("DISPLAY"),
                        QStringLiteral(":") + QString::fromLatin1(servidor.readLine()).trimmed());
        ambiente.insert(QStringLiteral("HOME"), home);
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (arredores_.ambiente)
            arredores_.ambiente(ambiente);
        alvo.setProcessEnvironment(ambiente);
        alvo.start(QStringLiteral("xlogo"), {});
        iniciar(teclado);
        alvo.waitForStarted();
        teclado.waitForStarted();
    }
    // Starts the program, in the row's surroundings, as `p`.
    void iniciar(QProcess &p) {
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(arredores_.ler_erros ? QProcess::ForwardedOutputChannel
                                                     : QProcess::ForwardedChannels);
        if (arredores_.shell.isEmpty())
            p.start(QStringLiteral(TECLADO_VIRTUAL), {});
        else
            p.start(QStringLiteral("sh"), {"-c", arredores_.shell, TECLADO_VIRTUAL});
    }
    ~TecladoNoX() {
        for (QProcess *p : {&cliques, &teclado, &alvo, &servidor}) {
            p->kill();
            p->waitForFinished();
        }
    }

    // Whether the keyboard window came up, with the focus on xlogo.
    bool de_pe() {
        janela = achar("^Teclado Virtual", teclado);
        const QString logo = achar("^xlogo$", alvo);
        if (janela.isEmpty() || logo.isEmpty())
            return false;
        xdotool(ambiente, {"windowfocus", "--sync", logo});
        const QString geometria = xdotool(ambiente, {"getwindowgeometry", "--shell", janela});
        const auto medida = [&](const char *nome) {
            return geometria.section(QLatin1String(nome), 1)
                .section(QLatin1Char('\n'), 0, 0)
                .toInt();
        };
        // The same window built here, on the offscreen platform, at that size has its keys in
        // the same places. It reads no file of the program's.
        const TemporaryHome vazia;
        TecladoAjustado igual(std::make_unique<RecordingInputSynthesizer>());
        igual.resize(medida("WIDTH="), medida("HEIGHT="));
        igual.ensurePolished();
        igual.layout()->activate();
        // A label that two keys share names the first.
        for (auto *botao : igual.findChildren<QPushButton *>())
            centro.emplace(botao->text(), botao->mapTo(&igual, botao->rect().center()));
        return true;
    }

    // xdotool's arguments to click the keys with these labels, in order.
    QStringList cliques_em(const QStringList &rotulos) const {
        QStringList args;
        for (const QString &rotulo : rotulos) {
            const QPoint p = centro.at(rotulo);
            args << "mousemove"
                 << "--window" << janela << QString::number(p.x()) << QString::number(p.y())
                 << "click"
                 << "1";
        }
        return args;
    }
    void clicar(const QStringList &rotulos) { xdotool(ambiente, cliques_em(rotulos)); }
    // Starts the clicks and returns at once.
    void clicar_sem_esperar(const QStringList &rotulos) {
        cliques.setProcessEnvironment(ambiente);
        cliques.start(QStringLiteral("xdotool"), cliques_em(rotulos));
    }

    QProcessEnvironment ambiente;
    QProcess servidor;
    QProcess teclado;
    QProcess alvo;
    QProcess cliques;
    QString janela;
    std::map<QString, QPoint> centro;

private:
    Arredores arredores_;
    QString achar(const char *nome, QProcess &dono) {
        QString encontrada;
        for (QDeadlineTimer ate(30000); encontrada.isEmpty() && !ate.hasExpired();) {
            // Without the event loop only a wait sees that the process has ended.
            if (dono.waitForFinished(100) || dono.state() != QProcess::Running)
                break;
            encontrada = xdotool(ambiente, {"search", "--onlyvisible", "--name", nome}, 5000)
                             .section(QLatin1Char('\n'), 0, 0);
        }
        return encontrada;
    }
};

QStringList letras(const QString &texto) {
    QStringList out;
    for (const QChar c : texto)
        out << QString(c);
    return out;
}

bool sem_programas_de_x(QString &falta) {
    for (const char *programa : {"Xvfb", "xdotool", "xlogo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(programa)).isEmpty()) {
            falta = QStringLiteral("%1 is not installed").arg(programa);
            return true;
        }
    }
    return false;
}

}  // namespace

void TestFalhasArquivos::servidor_x_some_data() {
    QTest::addColumn<bool>("digitando");
    QTest::addColumn<bool>("frase");
    QTest::newRow("the X server dies while the keyboard is idle") << false << false;
    QTest::newRow("the X server dies in the middle of a burst of clicks") << true << false;
    QTest::newRow("the X server dies in the middle of a long quick phrase") << false << true;
}

void TestFalhasArquivos::servidor_x_some() {
    QFETCH(bool, digitando);
    QFETCH(bool, frase);
    QString falta;
    if (sem_programas_de_x(falta))
        QSKIP(qPrintable(falta));
    TemporaryHome home;
    // 3,000 different characters that the layout lacks: each is bound to a spare keycode in
    // turn, so the phrase takes many keymap changes and the server dies amid them.
    QByteArray longa;
    for (char16_t c = 0x4E00; c < 0x4E00 + 3000; ++c)
        longa += QString(QChar(c)).toUtf8();
    const QByteArray frases = frase ? "{\"1\": \"" + longa + "\"}" : original(FRASES);
    for (const char *nome : ARQUIVOS)
        QVERIFY(home.write(nome, QByteArray(nome) == FRASES ? frases : original(nome)));
    TecladoNoX x(QFileInfo(home.file_path(PALAVRAS)).path());
    QVERIFY(x.de_pe());
    if (frase) {
        x.clicar({QStringLiteral("Falar"), QStringLiteral("!\n1")});
        // Then the phrase is going out.
        QTest::qWait(300);
    }

    if (digitando) {
        // One word, to be sure that clicks reach the keys and their saves happen.
        x.clicar(letras(QStringLiteral("casa ")));
        QTRY_VERIFY_WITH_TIMEOUT(ler_arquivo(home.file_path(PALAVRAS)).contains("\"Casa\": 4"),
                                 30000);
        // Then a long burst, and the server dies while it goes on.
        QStringList rajada;
        for (int i = 0; i < 200; ++i)
            rajada << letras(palavra_da_rodada(i) + QLatin1Char(' '));
        x.clicar_sem_esperar(rajada);
        QTRY_VERIFY_WITH_TIMEOUT(
            ler_arquivo(home.file_path(PALAVRAS)).contains(aprendida_na_rodada(2).toUtf8()), 30000);
    }
    x.servidor.kill();
    QVERIFY(x.servidor.waitForFinished());

    // The keyboard notices and ends by itself with 1, without a crash.
    QVERIFY(x.teclado.waitForFinished(60000));
    QCOMPARE(x.teclado.exitStatus(), QProcess::NormalExit);
    QCOMPARE(x.teclado.exitCode(), 1);

    for (const char *nome : {SUGERIDAS, CONFIG})
        QCOMPARE(ler_arquivo(home.file_path(nome)), original(nome));
    QCOMPARE(ler_arquivo(home.file_path(FRASES)), frases);
    bool danificado = true;
    const DicionarioFrequencia palavras = carregar_contagens(home.file_path(PALAVRAS), danificado);
    QVERIFY(!danificado);
    if (!digitando) {
        QCOMPARE(ler_arquivo(home.file_path(PALAVRAS)), original(PALAVRAS));
    } else {
        // The user's words first, in their order, then what the burst taught.
        QCOMPARE(descrever(palavras).mid(0, 42), palavras_esperadas(true).mid(0, 42));
    }
    for (const char *nome : ARQUIVOS)
        QVERIFY2(postos_de_lado(home.file_path(nome)).isEmpty(), nome);
}

void TestFalhasArquivos::arquivo_hostil_no_inicio_data() {
    QTest::addColumn<QString>("alvo");
    QTest::addColumn<QByteArray>("conteudo");

    // Nested far deeper than any file the keyboard writes, in a value nothing reads.
    const int n = 300000;
    const QByteArray fundo =
        "{\"Casa\": " + QByteArray(n, '[') + QByteArray(n, ']') + ", \"Bola\": 2}";
    for (const char *nome : ARQUIVOS) {
        QTest::addRow("%s nested 300,000 levels deep: the keyboard starts and sets it aside", nome)
            << arquivo(nome) << fundo;
    }
}

void TestFalhasArquivos::arquivo_hostil_no_inicio() {
    QFETCH(QString, alvo);
    QFETCH(QByteArray, conteudo);
    QString falta;
    if (sem_programas_de_x(falta))
        QSKIP(qPrintable(falta));
    TemporaryHome home;
    const QByteArray nome_alvo = QFile::encodeName(alvo);
    for (const char *nome : ARQUIVOS)
        QVERIFY(home.write(nome, nome == nome_alvo ? conteudo : original(nome)));
    TecladoNoX x(QFileInfo(home.file_path(PALAVRAS)).path());
    // A word and a phrase, which save two files, then SIGTERM, which ends the program in order,
    // with everything it read torn down. The hostile file is never parsed here: it would hurt
    // this process as much as the keyboard.
    bool de_pe = x.de_pe();
    if (de_pe) {
        x.clicar(letras(QStringLiteral("casa")) << "Enter");
        de_pe = QTest::qWaitFor(
                    [&] {
                        return x.teclado.state() != QProcess::Running ||
                               ler_arquivo(home.file_path(SUGERIDAS)).contains("\"Casa\"");
                    },
                    30000) &&
                x.teclado.state() == QProcess::Running;
        x.teclado.terminate();
    }
    const bool terminou = x.teclado.waitForFinished(60000) &&
                          x.teclado.exitStatus() == QProcess::NormalExit &&
                          x.teclado.exitCode() == 0;
    QVERIFY2(de_pe && terminou, "the keyboard did not come up, save and end normally");

    for (const char *nome : ARQUIVOS) {
        const QString path = home.file_path(nome);
        const QByteArray n(nome);
        if (n != PALAVRAS && n != SUGERIDAS) {
            QCOMPARE(ler_arquivo(path), n == nome_alvo ? conteudo : original(nome));
            continue;
        }
        // Saved: the hostile file kept beside, byte for byte, and a whole file in its place.
        const QStringList copias = postos_de_lado(path);
        QCOMPARE(copias.size(), n == nome_alvo ? 1 : 0);
        if (n == nome_alvo)
            QCOMPARE(ler_arquivo(QFileInfo(path).dir().filePath(copias.first())), conteudo);
        bool danificado = true;
        carregar_contagens(path, danificado);
        QVERIFY2(!danificado, nome);
    }
}

void TestFalhasArquivos::sem_tela_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("plataforma");
    QTest::newRow("no DISPLAY") << QString() << QString();
    QTest::newRow("a DISPLAY where no server answers") << ":4242" << QString();
    QTest::newRow("xcb asked for, no DISPLAY") << QString() << "xcb";
}

// With no usable display the keyboard says so in its own words and ends with 1, instead of
// Qt's abort and its advice to reinstall the application.
void TestFalhasArquivos::sem_tela() {
    QFETCH(QString, display);
    QFETCH(QString, plataforma);
    TemporaryHome home;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char *nome : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        ambiente.remove(QString::fromLatin1(nome));
    ambiente.insert(QStringLiteral("HOME"), QFileInfo(home.file_path(PALAVRAS)).path());
    if (!display.isEmpty())
        ambiente.insert(QStringLiteral("DISPLAY"), display);
    if (!plataforma.isEmpty())
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), plataforma);
    QProcess teclado;
    teclado.setProcessEnvironment(ambiente);
    teclado.start(QStringLiteral(TECLADO_VIRTUAL), {});
    QVERIFY(teclado.waitForFinished(30000));
    QCOMPARE(teclado.exitStatus(), QProcess::NormalExit);
    QCOMPARE(teclado.exitCode(), 1);
    const QString erro = QString::fromUtf8(teclado.readAllStandardError());
    QVERIFY2(erro.startsWith(QStringLiteral("Teclado Virtual: n\u00e3o h\u00e1 tela")),
             qPrintable(erro));
    QVERIFY2(!erro.contains(QStringLiteral("Reinstalling")), qPrintable(erro));
    for (const char *nome : ARQUIVOS)
        QVERIFY(!home.exists(nome));
}

// ---- Surroundings another program or user made hostile ----

namespace {

enum class Hostil {
    PastaDeOutroUsuario,
    SocketDeOutroUsuario,
    PastaAberta,
    PastaPorLink,
    SemBarramento,
    HomeNaoUtf8,
    JanelaDestruida,
    EnxurradaNoSocket,
};

// The user nobody, whom a row needs as the other user.
constexpr uid_t OUTRO = 65534;

// A socket that listens at `path` and answers every connection as a running keyboard would, so
// that a start that trusted it would leave with no window.
class FalsoTeclado {
public:
    explicit FalsoTeclado(const QByteArray &path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un endereco{};
        endereco.sun_family = AF_UNIX;
        qstrncpy(endereco.sun_path, path.constData(), sizeof endereco.sun_path);
        ok = fd_ >= 0 &&
             ::bind(fd_, reinterpret_cast<const sockaddr *>(&endereco), sizeof endereco) == 0 &&
             ::listen(fd_, 8) == 0;
        if (ok)
            servo_ = std::thread([this] { servir(); });
    }
    ~FalsoTeclado() {
        parar_ = true;
        if (servo_.joinable())
            servo_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok = false;

private:
    void servir() {
        while (!parar_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int cliente = ::accept(fd_, nullptr, nullptr);
            if (cliente < 0)
                continue;
            (void)!::write(cliente, "shown\n", 6);
            ::close(cliente);
        }
    }
    int fd_ = -1;
    std::atomic<bool> parar_{false};
    std::thread servo_;
};

// The entries of a folder as bytes: QDir would decode a name that is not UTF-8.
QList<QByteArray> entradas(const QByteArray &pasta) {
    QList<QByteArray> nomes;
    if (DIR *d = ::opendir(pasta.constData())) {
        while (const dirent *e = ::readdir(d)) {
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                nomes << QByteArray(e->d_name);
        }
        ::closedir(d);
    }
    return nomes;
}

int descritores(qint64 pid) {
    return int(entradas(QByteArrayLiteral("/proc/") + QByteArray::number(pid) + "/fd").size());
}

// The socket name the keyboard takes for a display, in a folder.
QByteArray nome_do_socket(const QByteArray &pasta, const QString &display) {
    return pasta + "/teclado-virtual-" + QByteArray::number(::getuid()) + "-x11_3a" +
           display.mid(1).toLatin1();
}

}  // namespace

Q_DECLARE_METATYPE(Hostil)

void TestFalhasArquivos::arredores_hostis_data() {
    QTest::addColumn<Hostil>("hostil");
    // What standard error says, in part.
    QTest::addColumn<QString>("aviso");
    const QString pasta_alheia =
        QStringLiteral("n\u00e3o \u00e9 uma pasta s\u00f3 deste usu\u00e1rio");
    QTest::newRow("no XDG_RUNTIME_DIR, the folder taken by another user who answers there")
        << Hostil::PastaDeOutroUsuario << pasta_alheia;
    QTest::newRow("no XDG_RUNTIME_DIR, another user's socket in the folder: not asked, not removed")
        << Hostil::SocketDeOutroUsuario << QStringLiteral("not this user's socket");
    QTest::newRow("no XDG_RUNTIME_DIR, the folder open to everyone")
        << Hostil::PastaAberta << pasta_alheia;
    QTest::newRow("no XDG_RUNTIME_DIR, the folder a link to another user's")
        << Hostil::PastaPorLink << pasta_alheia;
    QTest::newRow("no bus address: said once that password fields cannot be recognised")
        << Hostil::SemBarramento
        << QStringLiteral("Campos de senha n\u00e3o podem ser reconhecidos");
    QTest::newRow("a HOME that is not UTF-8: refused, no other folder made")
        << Hostil::HomeNaoUtf8 << QStringLiteral("n\u00e3o \u00e9 UTF-8 v\u00e1lido");
    QTest::newRow("the window destroyed by another client: it ends, and the next start opens")
        << Hostil::JanelaDestruida << QStringLiteral("destruiu a janela");
    QTest::newRow("200 connections held open: descriptors bounded, later starts answered")
        << Hostil::EnxurradaNoSocket << QString();
}

void TestFalhasArquivos::arredores_hostis() {
    QFETCH(Hostil, hostil);
    QFETCH(QString, aviso);
    QString falta;
    if (sem_programas_de_x(falta))
        QSKIP(qPrintable(falta));
    const bool de_outro_usuario = hostil == Hostil::PastaDeOutroUsuario ||
                                  hostil == Hostil::SocketDeOutroUsuario ||
                                  hostil == Hostil::PastaPorLink;
    if (de_outro_usuario && ::getuid() != 0)
        QSKIP("another user's files can be made by root only");
    TemporaryHome home;
    for (const char *nome : ARQUIVOS)
        QVERIFY(home.write(nome, original(nome)));
    // The temporary folder, the runtime folder and the odd home of the rows, all private.
    QTemporaryDir fora;
    QVERIFY(fora.isValid());
    const QByteArray tmp = QFile::encodeName(fora.path());
    QVERIFY(::mkdir(tmp + "/tmp", 0700) == 0 && ::mkdir(tmp + "/run", 0700) == 0);
    const QByteArray privada = tmp + "/tmp/teclado-virtual-" + QByteArray::number(::getuid());
    const QByteArray nao_utf8 = tmp + "/casa\xff";

    Arredores arredores;
    arredores.ler_erros = true;
    arredores.ambiente = [&](QProcessEnvironment &a) {
        a.insert(QStringLiteral("TMPDIR"), QFile::decodeName(tmp + "/tmp"));
        a.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (hostil == Hostil::SemBarramento || hostil == Hostil::EnxurradaNoSocket)
            a.insert(QStringLiteral("XDG_RUNTIME_DIR"), QFile::decodeName(tmp + "/run"));
        if (hostil == Hostil::SemBarramento) {
            a.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
            a.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        }
        a.insert(QStringLiteral("FORA"), fora.path());
    };
    // QTemporaryDir would decode the name, and miss it.
    const auto sem_casa = qScopeGuard([&] { ::rmdir(nao_utf8.constData()); });
    if (hostil == Hostil::HomeNaoUtf8) {
        QVERIFY(::mkdir(nao_utf8.constData(), 0700) == 0);
        arredores.shell = QStringLiteral("HOME=\"$FORA/casa$(printf '\\377')\" exec \"$0\"");
    }

    std::optional<FalsoTeclado> falso, no_lugar_antigo;
    QByteArray alheio;  // what another user left, which stays
    const auto dar_ao_outro = [](const QByteArray &path) {
        return ::lchown(path.constData(), OUTRO, OUTRO) == 0;
    };
    switch (hostil) {
        case Hostil::PastaDeOutroUsuario:
            QVERIFY(::mkdir(privada.constData(), 0700) == 0);
            // Any name in it: the keyboard must not even look.
            alheio = privada + "/teclado-virtual-0-x11_3a0";
            falso.emplace(alheio);
            QVERIFY(falso->ok && dar_ao_outro(alheio) && dar_ao_outro(privada));
            break;
        case Hostil::PastaAberta:
            QVERIFY(::mkdir(privada.constData(), 0700) == 0 &&
                    ::chmod(privada.constData(), 0777) == 0);
            alheio = privada;
            break;
        case Hostil::PastaPorLink:
            QVERIFY(::mkdir(tmp + "/dele", 0700) == 0 && dar_ao_outro(tmp + "/dele"));
            QVERIFY(::symlink((tmp + "/dele").constData(), privada.constData()) == 0);
            alheio = privada;
            break;
        default:
            break;
    }

    TecladoNoX x(QFileInfo(home.file_path(PALAVRAS)).path(), arredores);
    const QString display = x.ambiente.value(QStringLiteral("DISPLAY"));
    if (hostil == Hostil::SocketDeOutroUsuario) {
        // Made while the keyboard starts would be too late: a second keyboard comes after it.
        x.teclado.kill();
        x.teclado.waitForFinished();
        QVERIFY(::mkdir(privada.constData(), 0700) == 0 || errno == EEXIST);
        alheio = nome_do_socket(privada, display);
        ::unlink(alheio.constData());
        falso.emplace(alheio);
        QVERIFY(falso->ok && dar_ao_outro(alheio));
        // And where the socket once went, in the shared temporary folder itself.
        const QByteArray antigo = nome_do_socket(tmp + "/tmp", display);
        no_lugar_antigo.emplace(antigo);
        QVERIFY(no_lugar_antigo->ok && dar_ao_outro(antigo));
        x.iniciar(x.teclado);
        QVERIFY(x.teclado.waitForStarted());
    }
    QVERIFY2(x.de_pe(), "the keyboard did not open its window");

    QString erros;
    const auto esperar_aviso = [&] {
        return QTest::qWaitFor(
            [&] {
                erros += QString::fromUtf8(x.teclado.readAllStandardError());
                return erros.contains(aviso);
            },
            30000);
    };
    switch (hostil) {
        case Hostil::SemBarramento:
            QVERIFY2(esperar_aviso(), qPrintable(erros));
            // Once, however long it runs.
            x.clicar(letras(QStringLiteral("oi ")));
            QTest::qWait(500);
            erros += QString::fromUtf8(x.teclado.readAllStandardError());
            QCOMPARE(erros.count(aviso), 1);
            break;
        case Hostil::HomeNaoUtf8: {
            QVERIFY2(esperar_aviso(), qPrintable(erros));
            x.clicar(letras(QStringLiteral("casa")) << "Enter");
            x.teclado.terminate();
            QVERIFY(x.teclado.waitForFinished(60000));
            // Nothing written into the home, and no folder of a decoded name beside it.
            QCOMPARE(entradas(nao_utf8), QList<QByteArray>());
            QList<QByteArray> ao_lado = entradas(tmp);
            std::sort(ao_lado.begin(), ao_lado.end());
            QCOMPARE(ao_lado, (QList<QByteArray>{"casa\xff", "run", "tmp"}));
            break;
        }
        case Hostil::JanelaDestruida: {
            QProcess destruir;
            destruir.setProcessEnvironment(x.ambiente);
            destruir.start(QStringLiteral(DESTRUIR_JANELA), {x.janela});
            QVERIFY(destruir.waitForFinished(30000) && destruir.exitCode() == 0);
            QVERIFY(x.teclado.waitForFinished(30000));
            QCOMPARE(x.teclado.exitCode(), 1);
            erros += QString::fromUtf8(x.teclado.readAllStandardError());
            QVERIFY2(erros.contains(aviso), qPrintable(erros));
            // Nothing left for a new start to defer to.
            x.iniciar(x.teclado);
            QVERIFY(x.teclado.waitForStarted());
            QVERIFY2(x.de_pe(), "a new start did not open its window");
            break;
        }
        case Hostil::EnxurradaNoSocket: {
            const QByteArray socket = nome_do_socket(tmp + "/run", display);
            QVERIFY2(QFileInfo::exists(QFile::decodeName(socket)), socket.constData());
            const int antes = descritores(x.teclado.processId());
            std::vector<int> enxurrada;
            const auto fechar = qScopeGuard([&] {
                for (const int fd : enxurrada)
                    ::close(fd);
            });
            sockaddr_un endereco{};
            endereco.sun_family = AF_UNIX;
            qstrncpy(endereco.sun_path, socket.constData(), sizeof endereco.sun_path);
            for (int i = 0; i < 200; ++i) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                QVERIFY(fd >= 0);
                enxurrada.push_back(fd);
                (void)::connect(fd, reinterpret_cast<const sockaddr *>(&endereco), sizeof endereco);
            }
            // The keyboard takes what it serves at once, and no more, while they stay open.
            QTest::qWait(1000);
            QVERIFY2(descritores(x.teclado.processId()) <= antes + 16,
                     qPrintable(QString::number(descritores(x.teclado.processId()) - antes)));
            QCOMPARE(x.teclado.state(), QProcess::Running);
            for (const int fd : enxurrada)
                ::close(fd);
            enxurrada.clear();
            // Once they are gone, a later start finds the keyboard and leaves.
            QProcess segundo;
            x.iniciar(segundo);
            QVERIFY(segundo.waitForFinished(60000));
            QCOMPARE(segundo.exitCode(), 0);
            break;
        }
        default:
            QVERIFY2(esperar_aviso(), qPrintable(erros));
            break;
    }
    if (!alheio.isEmpty()) {
        struct stat st {};
        QVERIFY2(::lstat(alheio.constData(), &st) == 0, "what another user left was removed");
    }
}

QTEST_MAIN(TestFalhasArquivos)
#include "test_falhas_arquivos.moc"
