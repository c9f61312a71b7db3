/*
 * Checks keyboard options at two levels: the settings files alone, by writing, reading and
 * rewriting them, and the running window, by flipping check boxes in its dialog and looking at
 * what the keys then send, learn, sound or paint. Each test makes its own temporary home, so no
 * state passes from one to the next. Tests of the window read its output from a recorder, which is
 * cleared when only later events matter. Settings placed in a file by hand take effect after
 * reiniciar(), while those saved by the dialog are expected to act on the open window.
 */
#include "config/constants.h"
#include "config/option_settings.h"
#include "config/suggestion_settings.h"
#include "engine/word_suggestion.h"
#include "janela_teste.h"
#include "platform/click_sound.h"
#include "test_arquivos.h"
#include "ui/buttons.h"
#include "ui/modal_opcoes.h"
#include "ui/rastreamento.h"
#include "ui/tema.h"

#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QPointer>

// The general and prediction options: their settings files, and what each does to the keyboard
// once the dialog is saved.
class TestOpcoesGerais : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests; a slot named like another with _data added is not a
    // test but supplies the rows for it.
    void arquivos_data();
    void arquivos();
    void ida_e_volta();
    void sem_espaco_apos_sugestao();
    void previsao_desligada();
    void teclado_numerico();
    void som_a_cada_acionamento_data();
    void som_a_cada_acionamento();
    void mantidas_ao_reiniciar();
    void tema_na_hora_e_ao_reiniciar();
};

namespace {
// Looks the button up by its caption, which has to match letter for letter; the result is null
// when no button carries it.
QPushButton *botao_salvar(ModalOpcoes &d) {
    for (QPushButton *b : d.findChildren<QPushButton *>()) {
        if (b->text() == QLatin1String("FECHAR E SALVAR"))
            return b;
    }
    return nullptr;
}

// Opens the dialog from the keyboard, flips the given check boxes and saves.
void mudar_opcoes(Janela &j, const std::function<QList<QCheckBox *>(ModalOpcoes &)> &caixas) {
    // The dialog exists only once this key is pressed, so the check boxes are asked for through a
    // callback that receives it, not passed in directly. A failed QVERIFY in here returns from
    // this helper alone: the test is marked as failed but its function runs on.
    j.clicar(QStringLiteral("Op\u00e7\u00f5es"));
    QPointer<ModalOpcoes> d = j.atual().dialogo_opcoes;
    QVERIFY(d);
    // A click inverts the present state instead of setting one. The same call made twice therefore
    // turns an option off and on again, which the prediction and keypad tests rely on.
    for (QCheckBox *cb : caixas(*d))
        cb->click();
    // Saving must leave the dialog object alive for the moment, because its config_salva flag is
    // read right after the click.
    botao_salvar(*d)->click();
    QVERIFY(d->config_salva);
}

// Puts the recorded events in one string, in order, so that a single comparison covers content,
// order and count: two letters give "type c|type a".
QString recebido(const RecordingInputSynthesizer &rec) {
    return rec.events.join(QLatin1Char('|'));
}

// The blank ends the word and so has it learned; typing "ca" then brings it up as the first
// suggestion. The recorder is cleared in between, so on return it holds just "type c|type a", and
// callers must expect those two events first.
void aprender_casa(Janela &j) {
    j.digitar(QStringLiteral("casa "));
    j.rec->clear();
    j.digitar(QStringLiteral("ca"));
    QCOMPARE(j.atual().botoes_sugestao[0]->text(), QStringLiteral("Casa"));
}

// Leaves the words typed by the test as the source of suggestions, so the first button is
// predictable. The file has to be in place before the restart, since that is when the window takes
// it in.
void sem_vocabulario_base(Janela &j) {
    QDir().mkpath(QFileInfo(suggestion_settings_path()).path());
    QVERIFY(escrever_arquivo(suggestion_settings_path(), "[sugestoes]\nvocabulario_base=false\n"));
    j.reiniciar();
}
}  // namespace

// Both files: what is read from what the file holds, and a damaged one kept before a save.
void TestOpcoesGerais::arquivos_data() {
    QTest::addColumn<QString>("arquivo");      // "opcoes" or "sugestoes"
    QTest::addColumn<QByteArray>("conteudo");  // null: no file
    QTest::addColumn<QString>("lido");
    QTest::addColumn<bool>("danificado");

    QTest::newRow("no options file: all off but the reserved space, the present theme")
        << "opcoes" << QByteArray() << "som=0 num=0 pont=0 res=1 tema=0 maiores=0" << false;
    QTest::newRow("options as written") << "opcoes"
                                        << QByteArray(
                                               "[opcoes]\nsom_de_clique=true\n"
                                               "teclado_numerico=true\n"
                                               "painel_ponteiro=false\n")
                                        << "som=1 num=1 pont=0 res=1 tema=0 maiores=0" << false;
    // "sim" is not accepted as true. The option falls back to its default, the rest of the file is
    // still read, and the file counts as damaged.
    QTest::newRow("an option that is no choice is off, the others read")
        << "opcoes" << QByteArray("[opcoes]\nsom_de_clique=sim\nteclado_numerico=true\n")
        << "som=0 num=1 pont=0 res=1 tema=0 maiores=0" << true;
    QTest::newRow("the reserved space turned off")
        << "opcoes" << QByteArray("[opcoes]\nreservar_espaco=false\n")
        << "som=0 num=0 pont=0 res=0 tema=0 maiores=0" << false;
    // Here 1 is not a way to write true: res=1 comes from the default, and the damaged flag is
    // what tells the two cases apart.
    QTest::newRow("a reserved space that is no choice is on, the file damaged")
        << "opcoes" << QByteArray("[opcoes]\nreservar_espaco=1\nsom_de_clique=true\n")
        << "som=1 num=0 pont=0 res=1 tema=0 maiores=0" << true;
    // The theme is compared by its enum number: 1 for the dark high contrast, 2 for the light one,
    // and 0 for the theme used when none is given or the name is unknown.
    QTest::newRow("a theme and larger labels")
        << "opcoes" << QByteArray("[opcoes]\ntema=alto_contraste_claro\nletras_maiores=true\n")
        << "som=0 num=0 pont=0 res=1 tema=2 maiores=1" << false;
    QTest::newRow("a theme it does not know is the present one, the file damaged")
        << "opcoes" << QByteArray("[opcoes]\ntema=roxo\nsom_de_clique=true\n")
        << "som=1 num=0 pont=0 res=1 tema=0 maiores=0" << true;
    QTest::newRow("larger labels that are no choice are off, the file damaged")
        << "opcoes" << QByteArray("[opcoes]\ntema=alto_contraste_escuro\nletras_maiores=2\n")
        << "som=0 num=0 pont=0 res=1 tema=1 maiores=0" << true;
    QTest::newRow("no suggestion file: prediction and blank on")
        << "sugestoes" << QByteArray() << "prever=1 espaco=1 base=1" << false;
    // A missing key is not damage: it takes its default, here on for both prediction and blank,
    // and the flag stays false.
    QTest::newRow("an older file with the base vocabulary only")
        << "sugestoes" << QByteArray("[sugestoes]\nvocabulario_base=false\n")
        << "prever=1 espaco=1 base=0" << false;
    QTest::newRow("prediction and blank off")
        << "sugestoes" << QByteArray("[sugestoes]\nprever=false\nespaco_apos=false\n")
        << "prever=0 espaco=0 base=1" << false;
    QTest::newRow("a blank option that is no choice is on, the file damaged")
        << "sugestoes" << QByteArray("[sugestoes]\nprever=false\nespaco_apos=2\n")
        << "prever=0 espaco=1 base=1" << true;
}

// Each row makes a full round: place the file, read it, write back what was read, then look for
// copies and read again. The settings are compared as one string, so a failure shows all the
// values together.
void TestOpcoesGerais::arquivos() {
    QFETCH(QString, arquivo);
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, lido);
    QFETCH(bool, danificado);

    // Has to come before the paths are asked for, so that they point into the temporary home.
    TemporaryHome home;
    QVERIFY(home.is_valid());
    const bool opcoes = arquivo == u"opcoes";
    const QString caminho = opcoes ? option_settings_path() : suggestion_settings_path();
    // Stops the test before it writes anything if the path is outside the temporary home, where it
    // could overwrite the user's own settings.
    QVERIFY(caminho.startsWith(home.file_path(".config/teclado-virtual/")));
    QVERIFY(QDir().mkpath(QFileInfo(caminho).path()));
    // Null and empty differ: a null array leaves the file absent, while an empty one would create
    // a file with nothing in it.
    if (!conteudo.isNull())
        QVERIFY(escrever_arquivo(caminho, conteudo));

    bool escrito = false;
    if (opcoes) {
        const OptionSettings o = read_option_settings(caminho);
        QCOMPARE(QStringLiteral("som=%1 num=%2 pont=%3 res=%4 tema=%5 maiores=%6")
                     .arg(o.click_sound)
                     .arg(o.numeric_keypad)
                     .arg(o.pointer_panel)
                     .arg(o.reserve_space)
                     .arg(int(o.theme))
                     .arg(o.larger_labels),
                 lido);
        QCOMPARE(o.damaged, danificado);
        escrito = write_option_settings(caminho, o);
    } else {
        const SuggestionSettings s = read_suggestion_settings(caminho);
        QCOMPARE(QStringLiteral("prever=%1 espaco=%2 base=%3")
                     .arg(s.prediction)
                     .arg(s.space_after)
                     .arg(s.base_vocabulary),
                 lido);
        QCOMPARE(s.damaged, danificado);
        escrito = write_suggestion_settings(caminho, s);
    }
    QVERIFY(escrito);
    // What the user had is kept beside, byte for byte, before the file is written anew.
    const QStringList copias = postos_de_lado(caminho);
    // A damaged file leaves exactly one copy; a sound or absent one is written without leaving
    // any.
    QCOMPARE(copias.size(), danificado ? 1 : 0);
    if (danificado)
        QCOMPARE(ler_arquivo(QFileInfo(caminho).dir().filePath(copias[0])), conteudo);
    // The rewritten file must be whole, or the next save would set aside yet another copy.
    QCOMPARE(
        opcoes ? read_option_settings(caminho).damaged : read_suggestion_settings(caminho).damaged,
        false);
}

// Every combination goes through the file and comes back, and nothing reaches the state files.
void TestOpcoesGerais::ida_e_volta() {
    TemporaryHome home;
    QVERIFY(home.is_valid());
    // Sixteen values cover the four switches of each file, one bit per switch. With bits = 5, for
    // example, click_sound and pointer_panel are on in the first file, prediction and
    // base_vocabulary in the second, and the others are off.
    for (int bits = 0; bits < 16; ++bits) {
        OptionSettings o;
        o.click_sound = bits & 1;
        o.numeric_keypad = bits & 2;
        o.pointer_panel = bits & 4;
        o.reserve_space = bits & 8;
        QVERIFY(write_option_settings(option_settings_path(), o));
        const OptionSettings lido_o = read_option_settings(option_settings_path());
        QCOMPARE(lido_o.click_sound, o.click_sound);
        QCOMPARE(lido_o.numeric_keypad, o.numeric_keypad);
        QCOMPARE(lido_o.pointer_panel, o.pointer_panel);
        QCOMPARE(lido_o.reserve_space, o.reserve_space);

        SuggestionSettings s;
        s.prediction = bits & 1;
        s.space_after = bits & 2;
        s.base_vocabulary = bits & 4;
        s.capital_start = bits & 8;
        QVERIFY(write_suggestion_settings(suggestion_settings_path(), s));
        const SuggestionSettings lido_s = read_suggestion_settings(suggestion_settings_path());
        QCOMPARE(lido_s.prediction, s.prediction);
        QCOMPARE(lido_s.space_after, s.space_after);
        QCOMPARE(lido_s.base_vocabulary, s.base_vocabulary);
        QCOMPARE(lido_s.capital_start, s.capital_start);
    }
    // The state file must not even have been created by these writes.
    QVERIFY(!home.exists(".teclado_config.json"));
}

// With the blank off a chosen word goes out bare, and a mark after it takes nothing back.
void TestOpcoesGerais::sem_espaco_apos_sugestao() {
    Janela j;
    QVERIFY(j.home.is_valid());
    sem_vocabulario_base(j);
    // The blank is on by default, so one click turns it off.
    mudar_opcoes(j, [](ModalOpcoes &d) { return QList<QCheckBox *>{d.cb_espaco}; });
    QVERIFY(!j.atual().espaco_apos_sugestao());
    aprender_casa(j);
    j.atual().botoes_sugestao[0]->click();
    // The first two events are left over from aprender_casa. Choosing the word adds only the
    // letters still missing, "sa", in lower case although the button shows "Casa", and with no
    // blank after them.
    QCOMPARE(recebido(*j.rec), QStringLiteral("type c|type a|type sa"));
    j.rec->clear();
    // The key's label has two lines, and the lookup needs it whole; a plain click sends the lower
    // character, the comma.
    j.clicar(QStringLiteral("<\n,"));
    QCOMPARE(recebido(*j.rec), QStringLiteral("type ,"));
    // The word was counted once, when the mark ended it.
    QCOMPARE(j.atual().suggestion_engine()->obter_sugestoes(QStringLiteral("ca"), 5),
             QStringList{QStringLiteral("Casa")});
}

// Off, both bars are empty and disabled, and typing leaves the learned files as they were.
void TestOpcoesGerais::previsao_desligada() {
    Janela j;
    QVERIFY(j.home.is_valid());
    sem_vocabulario_base(j);
    // Enter ends the second word and the phrase with it, so one line of typing feeds both the word
    // file and the phrase file.
    j.digitar(QStringLiteral("casa bola"));
    j.clicar(QStringLiteral("Enter"));
    // The files take in their journals once the keyboard has been idle for a few seconds.
    QTRY_VERIFY_WITH_TIMEOUT(j.home.read(".teclado_palavras.json").contains("Bola"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(j.home.read(".teclado_frases_sugeridas.json").contains("Casa bola"),
                             20000);
    // Taken only after both files hold the new entries; a snapshot made earlier would differ later
    // because of this first typing, not because of what is typed with prediction off.
    const QByteArray palavras = j.home.read(".teclado_palavras.json");
    const QByteArray frases = j.home.read(".teclado_frases_sugeridas.json");

    mudar_opcoes(j, [](ModalOpcoes &d) { return QList<QCheckBox *>{d.cb_previsao}; });
    TecladoAjustado &w = j.atual();
    j.digitar(QStringLiteral("ca"));
    for (DwellButton *b : w.botoes_sugestao + w.botoes_sugestao_frases) {
        QVERIFY(!b->isEnabled());
        QCOMPARE(b->text(), QStringLiteral("..."));
    }
    // Completes the "ca" above to "casa" and goes on with words not yet known, which would show up
    // as new entries if learning still ran.
    j.digitar(QStringLiteral("sa nova palavra"));
    j.clicar(QStringLiteral("Enter"));
    // Repeats a phrase already learned, so that a mere rise in its count would change the files
    // too.
    j.digitar(QStringLiteral("casa bola "));
    j.clicar(QStringLiteral("Enter"));
    // A save would be under way by now, were one asked for.
    QTest::qWait(300);
    // The engine's memory is checked apart from the files, as a word could be learned there
    // without having been written yet.
    QVERIFY(w.suggestion_engine()->obter_sugestoes(QStringLiteral("nov"), 5).isEmpty());
    QCOMPARE(j.home.read(".teclado_palavras.json"), palavras);
    QCOMPARE(j.home.read(".teclado_frases_sugeridas.json"), frases);
    for (DwellButton *b : w.botoes_sugestao + w.botoes_sugestao_frases)
        QVERIFY(!b->isEnabled());

    // Back on, the bars offer what was learned before.
    mudar_opcoes(j, [](ModalOpcoes &d) { return QList<QCheckBox *>{d.cb_previsao}; });
    j.digitar(QStringLiteral("ca"));
    QCOMPARE(w.botoes_sugestao[0]->text(), QStringLiteral("Casa"));
}

// On, the keypad is there, types its characters, scans with the rows and widens the window;
// off, all of that goes and the window has its width back.
void TestOpcoesGerais::teclado_numerico() {
    Janela j;
    QVERIFY(j.home.is_valid());
    TecladoAjustado &w = j.w;
    w.resize(680, 256);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Measured once the window is on screen, because the width it really gets may differ from the
    // 680 asked for; the later comparisons use this value.
    const int largura = w.width();
    QVERIFY(w.painel_numerico->isHidden());
    // The keys are not built until the option is first turned on. Turning it off afterwards hides
    // the panel but keeps them, which is why they can still be indexed at the end of this test.
    QVERIFY(w.teclas_numericas.isEmpty());
    const auto rotulos = [&] {
        QStringList out;
        for (const auto &fila : w.teclas_numericas) {
            QStringList r;
            for (DwellButton *b : fila)
                r << b->text();
            out << r.join(QLatin1Char(' '));
        }
        return out;
    };
    // Searches the rows that scanning steps through, whichever row the key was put in.
    const auto no_rastreio = [&](DwellButton *b) {
        for (const auto &linha : w.rastreamento->linhas) {
            if (linha.contains(b))
                return true;
        }
        return false;
    };

    mudar_opcoes(j, [](ModalOpcoes &d) { return QList<QCheckBox *>{d.cb_teclado_numerico}; });
    QVERIFY(!w.painel_numerico->isHidden());
    QCOMPARE(rotulos(), (QStringList{"7 8 9 /", "4 5 6 *", "1 2 3 -", "0 . Enter +"}));
    QVERIFY2(w.width() > largura + 100, qPrintable(QString::number(w.width())));
    // Widening must not push the right edge off the usable part of the screen.
    QVERIFY(w.frameGeometry().right() <= w.screen()->availableGeometry().right());
    j.rec->clear();
    // Picked by row and column: 7, +, 3 and Enter.
    for (DwellButton *b : {w.teclas_numericas[0][0], w.teclas_numericas[3][3],
                           w.teclas_numericas[2][2], w.teclas_numericas[3][2]})
        b->click();
    // Characters go out as text, but Enter goes out as a key pressed and released.
    QCOMPARE(recebido(*j.rec), QStringLiteral("type 7|type +|type 3|down Enter|up Enter"));
    for (const auto &fila : w.teclas_numericas) {
        for (DwellButton *b : fila) {
            QVERIFY(no_rastreio(b));
            QVERIFY(!b->accessibleName().isEmpty());
            QVERIFY(w.dwell_buttons.contains(b));
        }
    }
    // Each keypad row goes with a row of the grid, after its tools.
    QCOMPARE(w.rastreamento->linhas.last().last(), w.teclas_numericas.last().last());

    mudar_opcoes(j, [](ModalOpcoes &d) { return QList<QCheckBox *>{d.cb_teclado_numerico}; });
    QVERIFY(w.painel_numerico->isHidden());
    // The exact width is expected back, not just a smaller one, so switching the keypad on and off
    // does not make the window creep.
    QCOMPARE(w.width(), largura);
    QVERIFY(!no_rastreio(w.teclas_numericas[0][0]));
}

// Every way a key acts asks for the sound once, and none does with the sound off.
void TestOpcoesGerais::som_a_cada_acionamento_data() {
    QTest::addColumn<QString>("como");
    QTest::addColumn<bool>("som");
    QTest::addColumn<int>("acionamentos");
    // The number is how often the key acts, which is also how many sounds are due with the option
    // on. The names do double duty as row titles and as the choice of branch in the test, so a
    // change here must be made there as well.
    const std::pair<const char *, int> modos[] = {{"click", 1},
                                                  {"dwell", 1},
                                                  {"repeat: the press and one repeat", 2},
                                                  {"toggle", 1},
                                                  {"scanning", 1}};
    for (const auto &[como, n] : modos) {
        QTest::newRow(qPrintable(QStringLiteral("%1, sound on").arg(como))) << como << true << n;
        QTest::newRow(qPrintable(QStringLiteral("%1, sound off").arg(como))) << como << false << n;
    }
}

void TestOpcoesGerais::som_a_cada_acionamento() {
    QFETCH(QString, como);
    QFETCH(bool, som);
    QFETCH(int, acionamentos);

    Janela j;
    QVERIFY(j.home.is_valid());
    QDir().mkpath(QFileInfo(option_settings_path()).path());
    QVERIFY(escrever_arquivo(option_settings_path(), som ? "[opcoes]\nsom_de_clique=true\n"
                                                         : "[opcoes]\nsom_de_clique=false\n"));
    // Scanning is set in the state file, not in the options file, and like the sound it must be
    // written before the restart.
    if (como == u"scanning")
        j.home.write(".teclado_config.json", R"({"modo": "rastrear", "duracao_slider": 50})");
    j.reiniciar();
    TecladoAjustado &w = j.atual();
    QCOMPARE(w.som_ativo, som);
    // The sound object may not exist, as with the sound off; that counts as no request.
    const auto pedidos = [&] { return w.som_clique ? w.som_clique->requests() : 0; };
    DwellButton *letra = w.botoes_letras.value(QStringLiteral("a"));
    if (como == u"click") {
        letra->click();
    } else if (como == u"dwell") {
        // The pointer's entry starts the dwell timer. Once that is confirmed the timer is stopped
        // and its handler called by hand, so the test does not wait and the key cannot act a
        // second time.
        letra->set_dwell_enabled(true);
        QEnterEvent entrada(QPointF(5, 5), QPointF(5, 5), letra->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(letra, &entrada);
        QVERIFY(letra->dwell_timer->isActive());
        letra->dwell_timer->stop();
        letra->_on_dwell_timeout();
        QCOMPARE(j.rec->events, QStringList{QStringLiteral("type a")});
    } else if (como.startsWith(u"repeat")) {
        auto *apagar = qobject_cast<RepeatButton *>(j.botao(QStringLiteral("\u232B")));
        QVERIFY(apagar);
        QTest::mousePress(apagar, Qt::LeftButton);
        // The press acts at once and starts the timer; one repeat is then called directly instead
        // of waiting for it. Two "down" events result, and the release adds none.
        QVERIFY(apagar->repeat_timer->isActive());
        apagar->_on_repeat();
        QTest::mouseRelease(apagar, Qt::LeftButton);
        QCOMPARE(j.rec->events.filter(QStringLiteral("down")).size(), 2);
    } else if (como == u"toggle") {
        w.btn_caps->click();
    } else {
        Rastreamento *r = w.rastreamento;
        QVERIFY(r->ativo());
        // Presses far enough apart that none is taken for the switch bouncing.
        qint64 agora = 0;
        r->relogio = [&agora] { return agora += 1000; };
        // value() gives an empty row when the index is out of range, so the loop also works before
        // any row is highlighted.
        while (!r->linhas.value(r->linha()).contains(letra))
            r->_avancar();
        // The first press picks the row, and after stepping to the key the second one presses it.
        // Only the second asks for a sound, hence one request for two presses.
        r->acionar();
        while (r->tecla_destacada() != letra)
            r->_avancar();
        r->acionar();
        QCOMPARE(j.rec->events, QStringList{QStringLiteral("type a")});
    }
    // With the sound off the key has acted just the same, and the count must still be 0.
    QCOMPARE(pedidos(), som ? acionamentos : 0);
}

// Saved, the options hold after a restart.
void TestOpcoesGerais::mantidas_ao_reiniciar() {
    Janela j;
    QVERIFY(j.home.is_valid());
    // Every box is moved away from its default: sound and keypad go on, the other four go off. A
    // setting lost on the way would come back as its default and fail below.
    mudar_opcoes(j, [](ModalOpcoes &d) {
        return QList<QCheckBox *>{d.cb_som,    d.cb_teclado_numerico, d.cb_previsao,
                                  d.cb_espaco, d.cb_maiuscula,        d.cb_reservar_espaco};
    });
    j.reiniciar();
    // Fetched after the restart, which replaces the window; a reference taken before it would be
    // to the old one.
    TecladoAjustado &w = j.atual();
    QVERIFY(w.som_ativo);
    QVERIFY(!w.reservar_espaco);
    QVERIFY(!w.painel_numerico->isHidden());
    QVERIFY(!w.previsao_ativa());
    QVERIFY(!w.espaco_apos_sugestao());
    QVERIFY(!w.modelo->maiuscula_inicio);
    // The configuration file has only its own keys.
    const QByteArray depois = j.home.read(".teclado_config.json");
    // Looks for bare fragments of names, so an option written there under a longer key is caught
    // too.
    for (const char *chave : {"som", "numerico", "prever", "espaco", "maiuscula", "reservar"})
        QVERIFY2(!depois.contains(chave), chave);
}

// The theme offered by the dialog's button, one press a theme, is worn as soon as the dialog is
// saved, and again at the next start.
void TestOpcoesGerais::tema_na_hora_e_ao_reiniciar() {
    Janela j;
    QVERIFY(j.home.is_valid());
    j.atual().show();
    QVERIFY(QTest::qWaitForWindowExposed(&j.atual()));
    // Paints the widget into an image and reads one pixel near the top left corner. That point
    // must be plain background: a wider border or a larger rounded corner reaching it would change
    // the result.
    const auto fundo = [](QWidget *b) { return QColor(b->grab().toImage().pixel(4, 4)); };
    QCOMPARE(fundo(j.atual().botoes_letras.value("a")), QColor(PALETA_ESCURA.tecla));
    QStringList oferecidos;
    // The callback runs between opening and saving, so it can press the theme button as well as
    // return check boxes. The caption is noted before the first press and after each of the two,
    // and the last theme shown is the one saved.
    mudar_opcoes(j, [&oferecidos](ModalOpcoes &d) {
        oferecidos << d.btn_tema->text();
        for (int vez = 0; vez < 2; ++vez) {
            d.btn_tema->click();
            oferecidos << d.btn_tema->text();
        }
        return QList<QCheckBox *>{d.cb_letras_maiores};
    });
    QCOMPARE(oferecidos, (QStringList{QStringLiteral("Tema: Escuro"),
                                      QStringLiteral("Tema: Alto contraste escuro"),
                                      QStringLiteral("Tema: Alto contraste claro")}));
    TecladoAjustado &w = j.atual();
    QCOMPARE(w.tema, Theme::HighContrastLight);
    QVERIFY(w.letras_maiores);
    QCOMPARE(fundo(w.botoes_letras.value("a")), QColor(PALETA_ALTO_CONTRASTE_CLARO.tecla));
    QCOMPARE(fundo(&w), QColor(PALETA_ALTO_CONTRASTE_CLARO.fundo));
    // A dialog opened now wears it too.
    j.clicar(QStringLiteral("Op\u00e7\u00f5es"));
    QPointer<ModalOpcoes> d = w.dialogo_opcoes;
    QVERIFY(d);
    QCOMPARE(d->btn_tema->text(), QStringLiteral("Tema: Alto contraste claro"));
    QVERIFY(d->cb_letras_maiores->isChecked());
    QVERIFY(d->styleSheet().contains(PALETA_ALTO_CONTRASTE_CLARO.borda));
    // Closed without saving, so the restart below relies on what the first dialog stored.
    d->close();

    j.reiniciar();
    QCOMPARE(j.atual().tema, Theme::HighContrastLight);
    QVERIFY(j.atual().letras_maiores);
    // Compared as style sheet text and not as pixels, so the restarted window need not be shown.
    QVERIFY(j.atual().styleSheet().contains(QLatin1String("border: 2px solid #000000")));
}

// Supplies main(). The .moc file is included below because a Q_OBJECT class defined in a .cpp file
// needs its generated code in the same unit.
QTEST_MAIN(TestOpcoesGerais)
#include "test_opcoes_gerais.moc"
