// Scanning: the state machine on rows of plain keys, its highlight and what screen readers get,
// the window scanning its own keys with the mouse button as the switch, and the settings file.
#include "capture.h"
#include "config/option_settings.h"
#include "config/scan_settings.h"
#include "engine/phrase_manager.h"
#include "janela_teste.h"
#include "test_arquivos.h"
#include "ui/modal_frases.h"
#include "ui/modal_opcoes.h"
#include "ui/rastreamento.h"
#include "ui/tema.h"

#include <QAccessible>
#include <QCheckBox>
#include <QColor>
#include <QEnterEvent>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <climits>
#include <cmath>
#include <memory>

namespace {

// Rows of keys named "row.key", each counting its clicks.
struct Fileiras {
    // Parent and owner of the keys: they are created as its children and deleted with it, while
    // `linhas` holds plain pointers to them. It is never shown, so the tests reach the keys only
    // through calls, not through real pointer input.
    QWidget pai;
    QList<QList<DwellButton *>> linhas;
    QStringList clicadas;

    // Builds row r with `tamanhos[r]` keys, so {2, 3} gives 0.0, 0.1, 1.0, 1.1 and 1.2. The names
    // double as button text, which `botao` searches and `clicadas` records.
    explicit Fileiras(const QList<int> &tamanhos) {
        for (int r = 0; r < tamanhos.size(); ++r) {
            QList<DwellButton *> linha;
            for (int k = 0; k < tamanhos[r]; ++k) {
                auto *b = new DwellButton(QStringLiteral("%1.%2").arg(r).arg(k), &pai);
                // The lambda keeps the address of this struct, so it has to stay where it was
                // built. `pai` is the context object, which ends the connection when the parent
                // goes. A key clicked twice is listed twice, in the order of the clicks.
                QObject::connect(b, &QPushButton::clicked, &pai,
                                 [this, b] { clicadas << b->text(); });
                linha << b;
            }
            linhas << linha;
        }
    }
    // Linear search by label. An unknown name gives nullptr, which the callers here use without a
    // check, so a typo in a data row crashes the test instead of failing it politely.
    DwellButton *botao(const QString &nome) const {
        for (const auto &linha : linhas)
            for (DwellButton *b : linha)
                if (b->text() == nome)
                    return b;
        return nullptr;
    }
};

// A clock the test moves by hand: a press is a bounce or not by the time it says.
struct Relogio {
    // Milliseconds, starting at 0. Scanning reads it through a lambda that captures it by
    // reference, so a change made by the test counts from the next press on.
    qint64 agora = 0;
};

// Relative luminance as used for contrast on screens, from 0 for black to 1 for white. The
// channels are weighted because the eye sees green as far brighter than blue at the same level.
double luminancia(const QColor &c) {
    // Undoes the sRGB curve, so that the weights apply to light and not to stored values. Near
    // black the curve is a straight line, hence the two cases.
    const auto canal = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

// Contrast ratio, from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05). The
// lighter colour goes on top of the division, so the order of the arguments does not matter.
double razao(const QColor &a, const QColor &b) {
    const double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What screen readers are told, as "Focus 1.2" or "StateChanged focused 1.2" ("unfocused" when
// the key's interface says it lost the focus).
QString aviso(QAccessibleEvent *event) {
    // Events can concern objects that are not buttons; those show up as "?" instead of being
    // dropped, so an unexpected one still breaks a comparison.
    auto *b = qobject_cast<QPushButton *>(event->object());
    const QString nome = b ? b->text() : QStringLiteral("?");
    if (event->type() == QAccessible::Focus)
        return QStringLiteral("Focus ") + nome;
    // `changedStates().focused` says only that the focus state changed, not which way. The
    // direction is therefore asked of the key's interface at this moment, which also ties the test
    // to the order of work: the key must already report its new state when the event goes out.
    if (event->type() == QAccessible::StateChanged &&
        static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().focused) {
        const bool focada = QAccessible::queryAccessibleInterface(b)->state().focused;
        return (focada ? QStringLiteral("StateChanged focused ")
                       : QStringLiteral("StateChanged unfocused ")) +
               nome;
    }
    return QStringLiteral("other ") + nome;
}

// The window's scanning steps until `alvo` is lit, pressing the switch with the left mouse
// button over `sob_ponteiro`: the row first, then the key, as a switch user would.
bool acionar_pelo_rastreio(TecladoAjustado &w, QAbstractButton *alvo, QWidget *sob_ponteiro) {
    Rastreamento *r = w.rastreamento;
    // Row numbers count the dialog's rows first and the keyboard's after them, the same numbering
    // that `linha()` uses. The list is taken afresh on each call because opening or closing a
    // dialog shifts those numbers.
    const QList<QList<QAbstractButton *>> linhas = r->todas_as_linhas();
    int linha = -1;
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].contains(alvo))
            linha = i;
    if (linha < 0)
        return false;
    // The limit turns a row that is never offered, such as one with no enabled key, into a failure
    // instead of an endless loop. No step is taken when the wanted row is lit already.
    for (int n = 0; r->linha() != linha; ++n) {
        if (n > 20)
            return false;
        r->_avancar();
    }
    QTest::mouseClick(sob_ponteiro, Qt::LeftButton);
    // The press on the row has lit its first enabled key, so a target standing there needs no
    // step. Leaving the key phase means the row went round twice without lighting `alvo`, for
    // instance because it is disabled; a press after that would pick a row instead.
    for (int n = 0; r->tecla_destacada() != alvo; ++n) {
        if (n > 20 || r->fase() != Rastreamento::Fase::Teclas)
            return false;
        r->_avancar();
    }
    QTest::mouseClick(sob_ponteiro, Qt::LeftButton);
    return true;
}

// The window started again in its home with the mode "rastrear" and, when given, these scanning
// settings; read it through j.atual() afterwards.
TecladoAjustado &em_rastreio(Janela &j, const QByteArray &ajustes = {}) {
    // Both files have to be in place before the restart below, which is when the window picks them
    // up. The window that existed before is replaced, so a reference taken earlier must not be
    // used any more.
    j.home.write(".teclado_config.json", R"({"modo": "rastrear", "duracao_slider": 50})");
    if (!ajustes.isEmpty()) {
        // The folder comes from `scan_settings_path()` while the file is written by its literal
        // path, so the two must name the same place. If they ever part, the window starts with the
        // default settings.
        QDir().mkpath(QFileInfo(scan_settings_path()).path());
        j.home.write(".config/teclado-virtual/rastreamento.conf", ajustes);
    }
    j.reiniciar();
    return j.atual();
}

// The X server's part, which the recording facility leaves out: the text typed since the last
// call reaches the widget that holds the dialog's focus.
void entregar(const Janela &j, qsizetype &entregues, QWidget *dialogo) {
    for (; entregues < j.rec->events.size(); ++entregues) {
        const QString evento = j.rec->events[entregues];
        // `focusWidget()` names the child that holds the focus within the dialog even when the
        // dialog is not the active window, so delivery does not depend on the window manager.
        QWidget *foco = dialogo->focusWidget();
        QVERIFY2(foco, "the dialog holds no focus");
        // Only plain text can be delivered this way; a shortcut such as "down Ctrl" stops the test
        // here. These checks return from this function alone, so the caller has to ask whether the
        // test has failed.
        QVERIFY2(evento.startsWith(QStringLiteral("type ")), qPrintable(evento));
        // Drops the five characters of "type ", so "type o" sends o.
        QTest::keyClicks(foco, evento.mid(5));
    }
}

// The options dialog opened over a window that scans, its controls offered first.
ModalOpcoes *opcoes_em_rastreio(TecladoAjustado &w) {
    // The clock stands still, which leaves room for a single press: the first one counts even at
    // time 0, and a second at the same time would be a bounce. Callers needing more presses have
    // to set a moving clock.
    w.rastreamento->relogio = [] { return qint64(0); };
    w.abrir_opcoes();
    return w.dialogo_opcoes;
}

// Matches the whole label, accents included, and gives nullptr when no check box carries it.
QCheckBox *caixa_de_rotulo(const QWidget *dialogo, const QString &rotulo) {
    for (QCheckBox *cb : dialogo->findChildren<QCheckBox *>())
        if (cb->text() == rotulo)
            return cb;
    return nullptr;
}

// Whether the band just outside `controle` (where a check box's ring lies) shows the ring.
bool anel_em_volta(QWidget *dialogo, const QWidget *controle) {
    const QImage img = dialogo->grab().toImage();
    const QRect caixa(controle->mapTo(dialogo, QPoint(0, 0)), controle->size());
    const QColor fora(PALETA_ESCURA.rastreio), dentro(PALETA_ESCURA.rastreio_interna);
    const int meio = caixa.center().y();
    return img.pixelColor(caixa.left() - RASTREIO_ANEL_INTERNO_PX - 1, meio) == fora &&
           img.pixelColor(caixa.left() - 1, meio) == dentro &&
           img.pixelColor(caixa.center().x(), caixa.top() - RASTREIO_ANEL_INTERNO_PX - 1) == fora &&
           img.pixelColor(caixa.right() + RASTREIO_ANEL_INTERNO_PX + 1, meio) == fora;
}

}  // namespace

class TestRastreamento : public QObject {
    Q_OBJECT

private slots:
    void passos_data();
    void passos();
    void destaque_na_linha_e_na_tecla();
    void interruptor_mantido_data();
    void interruptor_mantido();
    void anel_desenhado_sobre_a_tecla();
    void contraste_do_anel_data();
    void contraste_do_anel();
    void leitor_de_tela_segue_a_tecla();
    void interface_da_tecla_data();
    void interface_da_tecla();
    void acoes_da_tecla_data();
    void acoes_da_tecla();
    void janela_rastreia_e_clica_data();
    void janela_rastreia_e_clica();
    void janela_linhas();
    void sair_do_modo_pelo_dialogo();
    void tecla_dwell_ao_lado_do_rastreio_data();
    void tecla_dwell_ao_lado_do_rastreio();
    void tecla_opcoes_pelo_rastreio();
    void dialogo_de_opcoes_pelo_rastreio_data();
    void dialogo_de_opcoes_pelo_rastreio();
    void gerenciador_de_frases_pelo_rastreio_data();
    void gerenciador_de_frases_pelo_rastreio();
    void linhas_de_controles_data();
    void linhas_de_controles();
    void caixas_do_dialogo_de_opcoes();
    void caixa_pelo_interruptor_data();
    void caixa_pelo_interruptor();
    void destaque_na_caixa();
    void destaque_deixa_os_controles_legiveis_data();
    void destaque_deixa_os_controles_legiveis();
    void caixa_fora_de_alcance_data();
    void caixa_fora_de_alcance();
    void clique_espera_a_frase_longa();
    void passo_do_slider_data();
    void passo_do_slider();
    void arquivo_de_ajustes_data();
    void arquivo_de_ajustes();
    void ajuste_danificado_fica_de_lado();
};

void TestRastreamento::passos_data() {
    // Steps: t a step of the timer; p a press a second after the last; b a press 100 ms after
    // it (bounce); e a press exactly 150 ms after it.
    QTest::addColumn<QList<int>>("tamanhos");
    // Names as `Fileiras` gives them, disabled before scanning starts.
    QTest::addColumn<QStringList>("desabilitadas");
    QTest::addColumn<QString>("roteiro");
    QTest::addColumn<int>("fase");  // 0 rows, 1 keys
    QTest::addColumn<int>("linha");
    // Position in the full row, disabled keys counted, and -1 while rows are being offered.
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QStringList>("clicadas");

    // Three different lengths, so that a mix-up of rows shows: row 1 has keys to step through and
    // row 2 has just one.
    const QList<int> t{2, 3, 1};
    QTest::newRow("starts on the first row")
        << t << QStringList{} << "" << 0 << 0 << -1 << QStringList{};
    QTest::newRow("rows advance a step at a time and wrap")
        << t << QStringList{} << "ttt" << 0 << 0 << -1 << QStringList{};
    QTest::newRow("a press picks the row and lights its first key")
        << t << QStringList{} << "tp" << 1 << 1 << 0 << QStringList{};
    QTest::newRow("keys advance within the picked row")
        << t << QStringList{} << "tptt" << 1 << 1 << 2 << QStringList{};
    // Traced: t lights row 1, p picks it and lights 1.0, t lights 1.1, p clicks it. Row 0 is then
    // offered again, not the row that was just used.
    QTest::newRow("a second press clicks the key and goes back to the first row")
        << t << QStringList{} << "tptp" << 0 << 0 << -1 << QStringList{"1.1"};
    QTest::newRow("after a click rows advance again")
        << t << QStringList{} << "tptptt" << 0 << 2 << -1 << QStringList{"1.1"};
    // After the pick lights key 0, the five steps light 1, 2, 0, 1, 2. That is the end of the
    // second round, and the row is still held.
    QTest::newRow("the keys of a row go round a second time")
        << t << QStringList{} << "tpttttt" << 1 << 1 << 2 << QStringList{};
    // One step more than the case above. The sixth step would begin a third round, so the row is
    // given up and scanning starts over at row 0 with nothing clicked.
    QTest::newRow("a row gone round twice with no press goes back to the rows")
        << t << QStringList{} << "tptttttt" << 0 << 0 << -1 << QStringList{};
    QTest::newRow("a one-key row goes back after two steps")
        << t << QStringList{} << "ttptt" << 0 << 0 << -1 << QStringList{};
    QTest::newRow("a bounce after picking the row clicks nothing")
        << t << QStringList{} << "tpb" << 1 << 1 << 0 << QStringList{};
    // Steps do not move the clock in this test. The second press comes 100 ms after the first
    // although key 1.1 was lit in between: the bounce is measured from the last press, not from
    // the last step.
    QTest::newRow("a bounce after a step still clicks nothing")
        << t << QStringList{} << "tptb" << 1 << 1 << 1 << QStringList{};
    // The limit itself counts as a press: only a gap shorter than `REPIQUE_MS` is dropped. With no
    // step in between, the key clicked is 1.0, the one lit by the pick.
    QTest::newRow("a press 150 ms after the last is a press")
        << t << QStringList{} << "tpe" << 0 << 0 << -1 << QStringList{"1.0"};
    // From key 0 the step lands on 2, passing over 1. The index still counts the disabled key, so
    // it fits `linhas[1]` directly.
    QTest::newRow("disabled keys are skipped")
        << t << QStringList{"1.1"} << "tpt" << 1 << 1 << 2 << QStringList{};
    QTest::newRow("a disabled first key: the row starts on the next")
        << t << QStringList{"1.0"} << "tpp" << 0 << 0 << -1 << QStringList{"1.1"};
    QTest::newRow("a row with no key enabled is not offered at the start")
        << t << QStringList{"0.0", "0.1"} << "" << 0 << 1 << -1 << QStringList{};
    // Row 2 has only its disabled key, so the two steps go from 0 to 1 and then straight back to
    // 0.
    QTest::newRow("  nor in its turn")
        << t << QStringList{"2.0"} << "tt" << 0 << 0 << -1 << QStringList{};
    // A single row: p lights 0.0, the steps go to 0.2 and round to 0.0, and the last p clicks that
    // one. Had 0.1 been counted, the second step would have ended on 0.2.
    QTest::newRow("a disabled key is not clicked by the row's round")
        << QList<int>{3} << QStringList{"0.1"} << "pttp" << 0 << 0 << -1 << QStringList{"0.0"};
}

void TestRastreamento::passos() {
    QFETCH(QList<int>, tamanhos);
    QFETCH(QStringList, desabilitadas);
    QFETCH(QString, roteiro);
    QFETCH(int, fase);
    QFETCH(int, linha);
    QFETCH(int, tecla);
    QFETCH(QStringList, clicadas);

    // Declared before the scanner, so that the keys outlive it: locals go in reverse order, and
    // the scanner is gone before the buttons it points to.
    Fileiras f(tamanhos);
    for (const QString &nome : desabilitadas)
        f.botao(nome)->setEnabled(false);
    Relogio relogio;
    Rastreamento r;
    r.relogio = [&relogio] { return relogio.agora; };
    // The rows and the clock are set before `iniciar`, which lights the first row on offer at once
    // and therefore needs to know the rows and which of their keys are enabled.
    r.linhas = f.linhas;
    r.iniciar(1000);
    for (const QChar c : roteiro) {
        if (c == u't') {
            // Steps are made by hand. The loop never returns to the event loop, so a timer started
            // for 1000 ms cannot add a step of its own, and the outcome does not depend on the
            // speed of the machine.
            r._avancar();
            continue;
        }
        // The clock moves before the press is made. A script that begins with p thus presses at
        // 1000, and a following b at 1100 or e at 1150. A letter that is not t, p or b is taken as
        // e.
        relogio.agora += c == u'p' ? 1000 : c == u'b' ? 100 : Rastreamento::REPIQUE_MS;
        r.acionar();
    }
    QCOMPARE(int(r.fase()), fase);
    QCOMPARE(r.linha(), linha);
    QCOMPARE(r.tecla(), tecla);
    QCOMPARE(f.clicadas, clicadas);
    // Neither a click, a bounce nor a row given up ends scanning; only `parar` does that in these
    // tests.
    QVERIFY(r.ativo());
}

void TestRastreamento::destaque_na_linha_e_na_tecla() {
    Fileiras f({2, 3});
    f.botao("1.2")->setEnabled(false);
    Rastreamento r;
    // A clock stuck at 0 suffices, because just one press is made while scanning runs. It also
    // shows that a first press at time 0 is not mistaken for a bounce of an earlier one.
    r.relogio = [] { return qint64(0); };
    r.linhas = f.linhas;
    // Reads the keys themselves, in row order, and not the scanner's own record of what is lit. A
    // highlight left behind on an old key would therefore appear as an extra name.
    const auto acesas = [&f] {
        QStringList nomes;
        for (const auto &linha : f.linhas)
            for (DwellButton *b : linha)
                if (b->scan_highlight())
                    nomes << b->text();
        return nomes;
    };
    r.iniciar(1000);
    QCOMPARE(acesas(), (QStringList{"0.0", "0.1"}));
    r._avancar();
    // A disabled key is not part of the row it shows.
    QCOMPARE(acesas(), (QStringList{"1.0", "1.1"}));
    r.acionar();
    QCOMPARE(acesas(), QStringList{"1.0"});
    r._avancar();
    QCOMPARE(acesas(), QStringList{"1.1"});
    // Stopping has to put out the lit key too; otherwise the keyboard would keep a ring that no
    // longer moves.
    r.parar();
    QCOMPARE(acesas(), QStringList{});
    QVERIFY(!r.ativo());
    // Stopped, a press does nothing.
    r.acionar();
    QCOMPARE(f.clicadas, QStringList{});
}

// The switch held down: a step or longer on a key it clicked asks for what the key offers.
void TestRastreamento::interruptor_mantido_data() {
    QTest::addColumn<QString>("roteiro");  // as in passos: t a step, p a press
    QTest::addColumn<int>("mantido_ms");   // how long the last press was held
    QTest::addColumn<QStringList>("mantidas");

    QTest::newRow("held a step on the key it clicked") << "tpp" << 1000 << QStringList{"1.0"};
    QTest::newRow("held longer than a step") << "tpp" << 5000 << QStringList{"1.0"};
    QTest::newRow("let go before a step is a plain press") << "tpp" << 999 << QStringList{};
    QTest::newRow("held on the pick of a row, which clicks nothing")
        << "tp" << 5000 << QStringList{};
    QTest::newRow("a bounce held clicks nothing and asks nothing")
        << "tpb" << 5000 << QStringList{};
}

void TestRastreamento::interruptor_mantido() {
    QFETCH(QString, roteiro);
    QFETCH(int, mantido_ms);
    QFETCH(QStringList, mantidas);

    Fileiras f({2, 3});
    qint64 agora = 0;
    Rastreamento r;
    r.relogio = [&agora] { return agora; };
    r.linhas = f.linhas;
    r.iniciar(1000);
    QStringList vistas;
    connect(&r, &Rastreamento::mantida, &r, [&vistas](QAbstractButton *b) { vistas << b->text(); });
    for (qsizetype i = 0; i < roteiro.size(); ++i) {
        if (roteiro[i] == u't') {
            r._avancar();
            continue;
        }
        agora += roteiro[i] == u'p' ? 1000 : 100;
        r.acionar();
        // Every press but the last let go at once.
        if (i + 1 < roteiro.size())
            r.soltar(10);
    }
    r.soltar(mantido_ms);
    QCOMPARE(vistas, mantidas);
    // Told once: a second release asks nothing.
    r.soltar(mantido_ms);
    QCOMPARE(vistas, mantidas);
}

void TestRastreamento::anel_desenhado_sobre_a_tecla() {
    QWidget pai;
    pai.setStyleSheet(estilo_teclado(PALETA_ESCURA));
    auto *b = new DwellButton(QStringLiteral("a"), &pai);
    b->resize(60, 40);
    // A lit key too: the dark ring must show on it.
    b->setCheckable(true);
    b->setChecked(true);
    const QImage antes = b->grab().toImage();
    b->set_scan_highlight(true);
    const QImage img = b->grab().toImage();
    const QColor fora(PALETA_ESCURA.rastreio), dentro(PALETA_ESCURA.rastreio_interna);
    for (const QPoint p : {QPoint(0, 0), QPoint(30, 1), QPoint(59, 20), QPoint(30, 39)})
        QCOMPARE(img.pixelColor(p), fora);
    QCOMPARE(img.pixelColor(RASTREIO_ANEL_PX, 20), dentro);
    // Inside the rings the key keeps its own look.
    QCOMPARE(img.pixelColor(30, 20), antes.pixelColor(30, 20));
    b->set_scan_highlight(false);
    QCOMPARE(b->grab().toImage(), antes);
}

void TestRastreamento::contraste_do_anel_data() {
    QTest::addColumn<QString>("anel");
    QTest::addColumn<QString>("vizinho");
    // The present theme's colours; every theme's rings are measured on its painted keys too.
    const Paleta &p = PALETA_ESCURA;
    // The bright ring against every dark look of a key and the window between keys.
    for (const QLatin1StringView cor : {p.fundo, p.tecla, p.borda, p.sob_ponteiro, p.sugestao,
                                        p.sugestao_sob_ponteiro, p.texto_marcada})
        QTest::addRow("bright ring on %s", cor.data()) << QString(p.rastreio) << QString(cor);
    // The dark one against every lit look (checked, a mode on, pressed, dwell).
    for (const QLatin1StringView cor : {p.marcada, p.marcada_sob_ponteiro, p.ligado, p.ligado_claro,
                                        p.ligado_palido, p.destaque, p.texto_frase_sob_ponteiro})
        QTest::addRow("dark ring on %s", cor.data()) << QString(p.rastreio_interna) << QString(cor);
    QTest::newRow("the rings on each other") << QString(p.rastreio) << QString(p.rastreio_interna);
}

void TestRastreamento::contraste_do_anel() {
    QFETCH(QString, anel);
    QFETCH(QString, vizinho);
    // The ratio is the same whichever colour is lighter, so bright and dark rings share this test.
    // 3 : 1 is the usual minimum for graphics that carry meaning; on failure the message gives the
    // ratio found, with two decimals.
    const double r = razao(QColor(anel), QColor(vizinho));
    QVERIFY2(r >= 3.0, qPrintable(QStringLiteral("%1 : 1").arg(r, 0, 'f', 2)));
}

void TestRastreamento::leitor_de_tela_segue_a_tecla() {
    Fileiras f({2});
    QStringList avisos;
    Rastreamento r;
    // Takes the place of the real delivery to assistive software. Each event becomes text as it
    // arrives, because `aviso` asks for the key's state at that moment; read at the end, both keys
    // would show their final state.
    r.anunciar = [&avisos](QAccessibleEvent *event) { avisos << aviso(event); };
    r.relogio = [] { return qint64(0); };
    r.linhas = f.linhas;
    r.iniciar(1000);
    // A row is no focus.
    QCOMPARE(avisos, QStringList{});
    r.acionar();
    r._avancar();
    // The order matters: each key is announced by Focus first and by its state change after that.
    // Moving on to 0.1 sends nothing about 0.0 losing the focus, so a reader hears two messages a
    // step, not three.
    QCOMPARE(avisos, (QStringList{"Focus 0.0", "StateChanged focused 0.0", "Focus 0.1",
                                  "StateChanged focused 0.1"}));
    // No key holds it once scanning stops.
    r.parar();
    QCOMPARE(avisos.last(), QStringLiteral("StateChanged unfocused 0.1"));
}

void TestRastreamento::interface_da_tecla_data() {
    // Steps as in `passos`, on rows {2, 2} whose key 1.1 is a sticky key, checked by hand
    // first or not; then the state the interface of `tecla` reports.
    QTest::addColumn<QString>("roteiro");
    QTest::addColumn<bool>("marcar");
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<bool>("focada");
    // Of the check state, not of the highlight: a sticky key can be lit and unchecked, or checked
    // and unlit, and the two must be reported apart.
    QTest::addColumn<bool>("marcada");
    QTest::newRow("the lit key is focused") << "p" << false << "0.0" << true << false;
    QTest::newRow("  the next one once lit") << "pt" << false << "0.1" << true << false;
    QTest::newRow("  and the first no longer") << "pt" << false << "0.0" << false << false;
    QTest::newRow("a key of the lit row is not") << "" << false << "0.0" << false << false;
    QTest::newRow("a key of another row is not") << "p" << false << "1.0" << false << false;
    QTest::newRow("the clicked key is not, scanning back at the rows")
        << "pp" << false << "0.0" << false << false;
    // Two keys, two rounds: p lights 0.0, three steps light 0.1, 0.0 and 0.1, and the fourth gives
    // the row up. The last lit key then has to stop reporting focus.
    QTest::newRow("a row gone round with no press leaves none")
        << "ptttt" << false << "0.1" << false << false;
    QTest::newRow("a sticky key unchecked") << "" << false << "1.1" << false << false;
    QTest::newRow("a sticky key checked") << "" << true << "1.1" << false << true;
    QTest::newRow("a lit sticky key is focused and keeps its state")
        << "tpt" << true << "1.1" << true << true;
    // Here 1.1 starts unchecked. Steps t, p, t light it and the last p clicks it, which toggles it
    // like a pointer's click. Scanning is back at the rows by then, so the key is checked but no
    // longer focused.
    QTest::newRow("a sticky key clicked by scanning is checked")
        << "tptp" << false << "1.1" << false << true;
}

void TestRastreamento::interface_da_tecla() {
    QFETCH(QString, roteiro);
    QFETCH(bool, marcar);
    QFETCH(QString, tecla);
    QFETCH(bool, focada);
    QFETCH(bool, marcada);

    Fileiras f({2, 2});
    DwellButton *fixa = f.botao("1.1");
    fixa->setCheckable(true);
    // Set before scanning begins, so that the case "lit and checked" shows scanning leaving the
    // state alone.
    fixa->setChecked(marcar);
    // As the keyboard's keys: no focus of their own.
    for (const auto &linha : f.linhas)
        for (DwellButton *b : linha)
            b->setFocusPolicy(Qt::NoFocus);
    Relogio relogio;
    Rastreamento r;
    // Swallows the events; this test asks the interface for the state and does not look at what
    // was announced.
    r.anunciar = [](QAccessibleEvent *) {};
    r.relogio = [&relogio] { return relogio.agora; };
    r.linhas = f.linhas;
    r.iniciar(1000);
    for (const QChar c : roteiro) {
        if (c == u't') {
            r._avancar();
            continue;
        }
        // A full second for each press, so none of them is taken for a bounce.
        relogio.agora += 1000;
        r.acionar();
    }
    DwellButton *b = f.botao(tecla);
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(b);
    // The role follows from being checkable: a sticky key is presented as a check box, so that a
    // reader says whether it is on, and the others as plain buttons.
    QCOMPARE(i->role(), b == fixa ? QAccessible::CheckBox : QAccessible::Button);
    const QAccessible::State s = i->state();
    QCOMPARE(bool(s.focused), focada);
    // Focusable goes together with focused: since the keys have a no-focus policy, a key claims to
    // be focusable only while scanning lights it.
    QCOMPARE(bool(s.focusable), focada);
    QCOMPARE(bool(s.checkable), b == fixa);
    QCOMPARE(bool(s.checked), marcada);
    // Never the input focus itself.
    QVERIFY(!b->hasFocus());
}

void TestRastreamento::acoes_da_tecla_data() {
    QTest::addColumn<QString>("rotulo");
    // The accessible name set by the program. Left empty, the name has to come from the label.
    QTest::addColumn<QString>("nome_dado");
    QTest::addColumn<bool>("checavel");
    QTest::addColumn<bool>("habilitada");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("acoes");
    QTest::addColumn<int>("cliques");
    QTest::addColumn<bool>("marcada");
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    // Press and toggle are alternatives here: a key offers the one that tells what a click does to
    // it, and a sticky key that offered both would show two actions with one effect.
    QTest::newRow("a key is pressed, and pressing clicks it")
        << "a"
        << "" << false << true << "a" << QStringList{press} << 1 << false;
    QTest::newRow("a sticky key is toggled by a click")
        << "Ctrl"
        << "Control" << true << true << "Control" << QStringList{toggle} << 1 << true;
    QTest::newRow("a disabled key offers nothing")
        << "..."
        << "Sem sugestão" << false << false << "Sem sugestão" << QStringList{} << 0 << false;
    // In a button's text && stands for one visible ampersand, so a reader should get "&" once. The
    // line break of the two-line label stays in the name.
    QTest::newRow("a shown ampersand is named once")
        << "&&\n7"
        << "" << false << true << "&\n7" << QStringList{press} << 1 << false;
}

void TestRastreamento::acoes_da_tecla() {
    QFETCH(QString, rotulo);
    QFETCH(QString, nome_dado);
    QFETCH(bool, checavel);
    QFETCH(bool, habilitada);
    QFETCH(QString, nome);
    QFETCH(QStringList, acoes);
    QFETCH(int, cliques);
    QFETCH(bool, marcada);

    DwellButton b(rotulo);
    b.setFocusPolicy(Qt::NoFocus);
    // An empty string leaves the key without a name of its own, and the label is used, as for "a".
    // Given a name, the label is overruled: "Ctrl" is read as "Control".
    b.setAccessibleName(nome_dado);
    b.setCheckable(checavel);
    b.setEnabled(habilitada);
    QSignalSpy clicada(&b, &QPushButton::clicked);
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(&b);
    QCOMPARE(i->text(QAccessible::Name), nome);
    QAccessibleActionInterface *a = i->actionInterface();
    QVERIFY(a);
    QCOMPARE(a->actionNames(), acoes);
    // A disabled key lists no action, so the press action is asked of it all the same; the click
    // count then shows that a request made in spite of the empty list does nothing.
    a->doAction(acoes.value(0, QAccessibleActionInterface::pressAction()));
    // A press is an animated click, which comes a moment later.
    QTRY_COMPARE(clicada.size(), cliques);
    QCOMPARE(b.isChecked(), marcada);
}

void TestRastreamento::janela_rastreia_e_clica_data() {
    QTest::addColumn<QStringList>("teclas");
    QTest::addColumn<QStringList>("eventos");
    // By their own character; ´ names the acute key.
    QTest::newRow("a letter") << QStringList{"o"} << QStringList{"type o"};
    QTest::newRow("two letters") << QStringList{"o", "i"} << QStringList{"type o", "type i"};
    // Scanning clicks Shift and the letter separately, yet just one event is expected: the held
    // Shift shows in the capital O.
    QTest::newRow("sticky Shift holds for the next letter")
        << QStringList{"Shift", "o"} << QStringList{"type O"};
    // Two keys clicked and one event: the accent types nothing by itself and comes out joined to
    // its letter, as á.
    QTest::newRow("the accent waits for its letter")
        << QStringList{"\u00B4", "a"} << QStringList{"type \u00E1"};
    // With Ctrl held the letter goes out as key events in place of text. The modifier is pressed
    // first and released last, so that c falls within it.
    QTest::newRow("a sticky Ctrl makes a shortcut")
        << QStringList{"Ctrl", "c"} << QStringList{"down Ctrl", "down c", "up c", "up Ctrl"};
}

void TestRastreamento::janela_rastreia_e_clica() {
    QFETCH(QStringList, teclas);
    QFETCH(QStringList, eventos);
    Janela j;
    TecladoAjustado &w = em_rastreio(j);
    Relogio relogio;
    // Each reading moves the clock on by a second, so two presses in a row are never a bounce,
    // however fast the test runs.
    w.rastreamento->relogio = [&relogio] { return relogio.agora += 1000; };
    QVERIFY(w.rastreamento->ativo());
    // The pointer rests on q the whole time: the button is the switch and q is never typed.
    DwellButton *q = w.botoes_letras.value("q");
    for (const QString &t : teclas) {
        // A missing entry gives nullptr, which is no failure yet: Shift and Ctrl have members of
        // their own, and the keys with two characters are found by their label through
        // `rotulo_duplo`. Only if these fail as well does the check below stop the test.
        DwellButton *alvo = w.botoes_letras.value(t);
        if (t == u"Shift")
            alvo = w.btn_shift;
        else if (t == u"Ctrl")
            alvo = w.btn_ctrl;
        else if (!alvo)
            alvo = qobject_cast<DwellButton *>(j.botao(TecladoAjustado::rotulo_duplo(t)));
        QVERIFY2(alvo, qPrintable(t));
        QVERIFY2(acionar_pelo_rastreio(w, alvo, q), qPrintable(t));
    }
    // Compares the whole list, so an extra q, typed because a press of the switch had also reached
    // the key under the pointer, would be caught.
    QCOMPARE(j.rec->events, eventos);
}

void TestRastreamento::janela_linhas() {
    Janela j;
    TecladoAjustado &w = em_rastreio(j, "[rastreamento]\nvelocidade=20\ntecla=f12\n");
    const QList<QList<DwellButton *>> linhas = w.rastreamento->linhas;
    QCOMPARE(linhas.size(), 8);
    QCOMPARE(linhas[0], w.botoes_sugestao_frases);
    // Sair, below the tools, is a row of its own, the last.
    QCOMPARE(linhas[7], QList<DwellButton *>{w.btn_sair});
    QCOMPARE(linhas[1], w.botoes_sugestao);
    qsizetype todas = 0;
    for (const auto &linha : linhas)
        todas += linha.size();
    QCOMPARE(todas, w.teclas.size() + 8);
    // The tools panel's row ends the grid's row beside it: Dwell and Opções close the last.
    QCOMPARE(linhas[6].value(linhas[6].size() - 2), w.btn_dwell);
    QCOMPARE(linhas[2].first()->text(), QStringLiteral("Esc"));
    QCOMPARE(w.rastreamento->passo_ms(), 1000);
}

void TestRastreamento::sair_do_modo_pelo_dialogo() {
    Janela j;
    TecladoAjustado &w = em_rastreio(j);
    w.rastreamento->relogio = [] { return qint64(0); };
    QVERIFY(w.rastreamento->ativo());
    QVERIFY(w.botoes_sugestao_frases.size() + w.teclas.size() > 0);
    w.abrir_opcoes();
    ModalOpcoes *d = w.dialogo_opcoes;
    QVERIFY(d);
    QVERIFY(d->cb_rastrear->isChecked());
    // The dialog's controls are worked directly here, without the switch, to look at what saving
    // does. The speed goes from the default 50 to 30.
    d->sli_vel->setValue(30);
    // One click moves from no switch key to the next choice, which is Space, as the saved file
    // shows below.
    d->btn_tecla_acionadora->click();
    // The modes exclude each other, so choosing this one also leaves scanning. It takes effect
    // when the dialog is saved.
    d->cb_clicar->click();
    d->btn_salvar->click();
    QVERIFY(!w.rastreamento->ativo());
    // Covers all the window's keys, not just the row that was lit when the mode changed.
    for (DwellButton *b : w.findChildren<DwellButton *>())
        QVERIFY2(!b->scan_highlight(), qPrintable(b->text()));
    // A click is a click again.
    w.botoes_letras.value("q")->click();
    QCOMPARE(j.rec->events, QStringList{"type q"});
    // The speed and key went to their own file; the configuration keeps its two keys.
    const ScanSettings salvo = read_scan_settings(scan_settings_path());
    QCOMPARE(salvo.speed, 30);
    QCOMPARE(salvo.key, SwitchKey::Space);
    // `keys()` comes back sorted, so the order in this list is alphabetical and says nothing about
    // the order in the file.
    QCOMPARE(QJsonDocument::fromJson(j.home.read(".teclado_config.json")).object().keys(),
             (QStringList{"duracao_slider", "modo"}));

    // Back to scanning through the dialog: at the new pace, from the first row.
    w.abrir_opcoes();
    // Read again after opening: the earlier dialog has been closed and the old pointer must not be
    // used for the new one.
    d = w.dialogo_opcoes;
    QCOMPARE(d->sli_vel->value(), 30);
    QCOMPARE(d->btn_tecla_acionadora->text(), QStringLiteral("Tecla: Espa\u00E7o"));
    d->cb_rastrear->click();
    d->btn_salvar->click();
    QVERIFY(w.rastreamento->ativo());
    // At 30 the pace is 500 + 30 * 25 = 1250 ms, so the running window has taken up the speed that
    // the first save wrote.
    QCOMPARE(w.rastreamento->passo_ms(), scan_step_ms(30));
}

void TestRastreamento::tecla_dwell_ao_lado_do_rastreio_data() {
    QTest::addColumn<int>("vezes");
    QTest::addColumn<bool>("dwell");
    QTest::newRow("once: dwell on beside scanning") << 1 << true;
    QTest::newRow("twice: off again, still scanning") << 2 << false;
}

void TestRastreamento::tecla_dwell_ao_lado_do_rastreio() {
    QFETCH(int, vezes);
    QFETCH(bool, dwell);
    Janela j;
    TecladoAjustado &w = em_rastreio(j);
    // Kept as raw bytes, so that even a rewrite with the same content in another layout would
    // show.
    const QByteArray arquivo = j.home.read(".teclado_config.json");
    Relogio relogio;
    w.rastreamento->relogio = [&relogio] { return relogio.agora += 1000; };
    for (int n = 0; n < vezes; ++n)
        QVERIFY(acionar_pelo_rastreio(w, w.btn_dwell, w.botoes_letras.value("q")));
    // Dwell works as a switch of its own next to the mode: the first click turns it on, the second
    // off, and neither touches `modo`.
    QCOMPARE(w.dwell_ativo, dwell);
    QVERIFY(w.rastreamento->ativo());
    QCOMPARE(w.config.modo, QStringLiteral("rastrear"));
    // The file keeps the one mode it holds, byte for byte.
    QCOMPARE(j.home.read(".teclado_config.json"), arquivo);
    QCOMPARE(w.btn_dwell->accessibleName(),
             dwell ? QStringLiteral("Dwell ligado") : QStringLiteral("Dwell desligado"));
    // A pointer resting on a key types it, and scanning goes on.
    DwellButton *x = w.botoes_letras.value("x");
    // The event puts the pointer on the key without moving the real one. The timeout is then
    // called by hand, which spares the waiting time; with dwell off the same two calls must type
    // nothing.
    QEnterEvent entrada(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(x, &entrada);
    x->_on_dwell_timeout();
    QCOMPARE(j.rec->events, dwell ? QStringList{"type x"} : QStringList{});
    QVERIFY(w.rastreamento->ativo());

    // Saving the dialog in the same mode leaves dwell as it was.
    w.abrir_opcoes();
    QVERIFY(w.dialogo_opcoes);
    w.dialogo_opcoes->btn_salvar->click();
    QCOMPARE(w.dwell_ativo, dwell);
    QVERIFY(w.rastreamento->ativo());
}

void TestRastreamento::tecla_opcoes_pelo_rastreio() {
    Janela j;
    TecladoAjustado &w = em_rastreio(j);
    Relogio relogio;
    w.rastreamento->relogio = [&relogio] { return relogio.agora += 1000; };
    // The key is taken by position, and its label is checked before use. Other tests here rely on
    // the same position to open the options dialog.
    DwellButton *opcoes = w.teclas.last();
    QCOMPARE(opcoes->text(), QStringLiteral("Op\u00E7\u00F5es"));
    QVERIFY(acionar_pelo_rastreio(w, opcoes, w.botoes_letras.value("q")));
    QVERIFY(w.dialogo_opcoes);
    // The dialog does not block the keyboard: scanning goes on, from the first row.
    QVERIFY(w.rastreamento->ativo());
    QCOMPARE(w.rastreamento->fase(), Rastreamento::Fase::Linhas);
    // Opening the dialog by scanning must not type anything, neither from the Opções key nor from
    // q under the pointer.
    QCOMPARE(j.rec->events, QStringList{});
}

void TestRastreamento::dialogo_de_opcoes_pelo_rastreio_data() {
    QTest::addColumn<bool>("pelo_rastreio");
    QTest::newRow("FECHAR E SALVAR chosen by scanning") << true;
    QTest::newRow("the window's close button") << false;
}

void TestRastreamento::dialogo_de_opcoes_pelo_rastreio() {
    QFETCH(bool, pelo_rastreio);
    Janela j;
    TecladoAjustado &w = em_rastreio(j, "[rastreamento]\nvelocidade=20\ntecla=f12\n");
    const QList<QList<DwellButton *>> do_teclado = w.rastreamento->linhas;
    Relogio relogio;
    w.rastreamento->relogio = [&relogio] { return relogio.agora += 1000; };
    DwellButton *q = w.botoes_letras.value("q");
    QVERIFY(acionar_pelo_rastreio(w, w.teclas.last(), q));
    ModalOpcoes *d = w.dialogo_opcoes;
    QVERIFY(d);
    // The dialog's controls are scanned first, row by row as they stand, then the keyboard's.
    const QList<QList<QAbstractButton *>> linhas = w.rastreamento->linhas_do_dialogo;
    QVERIFY(linhas.size() >= 3);
    QCOMPARE(w.rastreamento->linhas, do_teclado);
    QCOMPARE(w.rastreamento->todas_as_linhas().size(), linhas.size() + do_teclado.size());
    QCOMPARE(linhas[0],
             (QList<QAbstractButton *>{d->btn_tecla_acionadora, d->btn_tema, d->btn_salvar}));
    const auto na_mesma_linha = [&linhas](QAbstractButton *a, QAbstractButton *b) {
        for (const auto &linha : linhas)
            if (linha.contains(a))
                return linha.indexOf(b) > linha.indexOf(a);
        return false;
    };
    QVERIFY(na_mesma_linha(d->passos_vel.menos, d->passos_vel.mais));
    QCOMPARE(w.rastreamento->linha(), 0);

    // Its buttons act as clicked: one step slower, and the next switch key.
    QVERIFY(acionar_pelo_rastreio(w, d->passos_vel.mais, q));
    QVERIFY(acionar_pelo_rastreio(w, d->btn_tecla_acionadora, q));
    QCOMPARE(d->sli_vel->value(), 30);
    if (pelo_rastreio)
        QVERIFY(acionar_pelo_rastreio(w, d->btn_salvar, q));
    else
        d->close();
    QVERIFY(!d->isVisible());
    // Back to the keyboard's rows, still scanning; no button of the dialog lit.
    QCOMPARE(w.rastreamento->linhas, do_teclado);
    QCOMPARE(w.rastreamento->linhas_do_dialogo, (QList<QList<QAbstractButton *>>{}));
    QVERIFY(w.rastreamento->ativo());
    QCOMPARE(w.rastreamento->fase(), Rastreamento::Fase::Linhas);
    for (DwellButton *b : d->findChildren<DwellButton *>())
        QVERIFY2(!b->scan_highlight() && !b->scan_focus(), qPrintable(b->text()));
    const ScanSettings salvo = read_scan_settings(scan_settings_path());
    QCOMPARE(salvo.speed, pelo_rastreio ? 30 : 20);
    QCOMPARE(salvo.key, pelo_rastreio ? SwitchKey::NoKey : SwitchKey::F12);
    QCOMPARE(QJsonDocument::fromJson(j.home.read(".teclado_config.json"))
                 .object()
                 .value("modo")
                 .toString(),
             QStringLiteral("rastrear"));
    // Gone for good, it leaves scanning nothing to touch: a key typed by scanning still types.
    QTRY_VERIFY(!w.dialogo_opcoes);
    QVERIFY(acionar_pelo_rastreio(w, w.botoes_letras.value("o"), q));
    QCOMPARE(j.rec->events, QStringList{"type o"});
}

void TestRastreamento::gerenciador_de_frases_pelo_rastreio_data() {
    QTest::addColumn<bool>("pelo_rastreio");
    QTest::newRow("FECHAR chosen by scanning") << true;
    QTest::newRow("the window's close button") << false;
}

void TestRastreamento::gerenciador_de_frases_pelo_rastreio() {
    QFETCH(bool, pelo_rastreio);
    Janela j;
    TecladoAjustado &w = em_rastreio(j);
    const QList<QList<DwellButton *>> do_teclado = w.rastreamento->linhas;
    const int primeira = w.rastreamento->linha();
    Relogio relogio;
    w.rastreamento->relogio = [&relogio] { return relogio.agora += 1000; };
    DwellButton *q = w.botoes_letras.value("q");
    auto *tecla_frases = qobject_cast<DwellButton *>(j.botao(QStringLiteral("Frases")));
    QVERIFY(tecla_frases);
    QVERIFY(acionar_pelo_rastreio(w, tecla_frases, q));
    ModalFrases *d = w.dialogo_frases;
    QVERIFY(d && d->isVisible());
    // Its buttons are scanned first, row by row as they stand, then the keyboard's, through
    // which the user types into its field. The list has nothing to scroll: ▲ and ▼ are skipped.
    const QList<QList<QAbstractButton *>> linhas = w.rastreamento->linhas_do_dialogo;
    auto *adicionar = d->findChild<DwellButton *>(QStringLiteral("btn_adicionar"));
    auto *remover = d->findChild<DwellButton *>(QStringLiteral("btn_remover"));
    DwellButton *fechar = nullptr;
    for (auto *b : d->findChildren<DwellButton *>())
        if (b->text() == u"FECHAR")
            fechar = b;
    QVERIFY(adicionar && remover && fechar);
    QCOMPARE(w.rastreamento->linhas, do_teclado);
    QCOMPARE(linhas, (QList<QList<QAbstractButton *>>{
                         {d->btn_lista_subir, d->passos_numero.menos, d->passos_numero.mais},
                         {adicionar, remover},
                         {d->btn_lista_descer, fechar}}));
    QCOMPARE(w.rastreamento->linha(), 0);
    QVERIFY(d->passos_numero.menos->scan_highlight() && !d->btn_lista_subir->scan_highlight());

    // A phrase added by the switch alone: the number, its text typed by the keyboard's keys, then
    // Adicionar/Atualizar.
    qsizetype entregues = 0;
    for (DwellButton *alvo : {d->passos_numero.mais, d->passos_numero.mais,
                              w.botoes_letras.value("o"), w.botoes_letras.value("i"), adicionar}) {
        QVERIFY2(acionar_pelo_rastreio(w, alvo, q), qPrintable(alvo->text()));
        entregar(j, entregues, d);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(d->spin_numero->value(), 2);
    QCOMPARE(w.gerenciador_frases()->obter_frase(QStringLiteral("2")), QStringLiteral("oi"));
    QTRY_COMPARE(QJsonDocument::fromJson(j.home.read(".teclado_frases.json")).object(),
                 (QJsonObject{{"2", "oi"}}));
    QCOMPARE(d->input_frase->text(), QString());

    if (pelo_rastreio)
        QVERIFY(acionar_pelo_rastreio(w, fechar, q));
    else
        d->close();
    QVERIFY(!d->isVisible());
    // Back to the keyboard's rows, still scanning, from the first; no button of the dialog lit.
    QCOMPARE(w.rastreamento->linhas, do_teclado);
    QCOMPARE(w.rastreamento->linhas_do_dialogo, (QList<QList<QAbstractButton *>>{}));
    QVERIFY(w.rastreamento->ativo());
    QCOMPARE(w.rastreamento->fase(), Rastreamento::Fase::Linhas);
    QCOMPARE(w.rastreamento->linha(), primeira);
    for (DwellButton *b : d->findChildren<DwellButton *>())
        QVERIFY2(!b->scan_highlight() && !b->scan_focus(), qPrintable(b->text()));
    // Gone for good, it leaves scanning nothing to touch: a key typed by scanning still types.
    QTRY_VERIFY(!w.dialogo_frases);
    j.rec->clear();
    QVERIFY(acionar_pelo_rastreio(w, w.botoes_letras.value("x"), q));
    QCOMPARE(j.rec->events, QStringList{"type x"});
}

// The cases set the position of each control outright, so grouping is tested without the layouts
// or fonts of a real dialog. The order of creation differs from the order on the screen in several
// of them, since only the position may count.
void TestRastreamento::linhas_de_controles_data() {
    // Each control "kind name x y w h", kind b a dialog button, c a check box, h a hidden check
    // box, e a line edit with its clear button; the rows by name.
    QTest::addColumn<QStringList>("controles");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("check boxes beside buttons join their row, by their left edge")
        << QStringList{"b ok 200 0 60 36", "c som 0 0 90 36", "c teclado 100 0 90 36"}
        << QStringList{"som teclado ok"};
    QTest::newRow("a check box under a button starts a row of its own")
        << QStringList{"c cb 0 40 90 36", "b ok 0 0 60 36"} << QStringList{"ok", "cb"};
    // The button spans 0 to 60 and the check box 20 to 40, so both are centred near 30 and share a
    // row in spite of their heights. The lower check box starts at 70, clear of the button, and
    // gets its own.
    QTest::newRow("a short check box centred on a taller button's line joins it")
        << QStringList{"b mais 100 0 38 60", "c cb 0 20 90 20", "c baixo 0 70 90 20"}
        << QStringList{"cb mais", "baixo"};
    // x spans 15 to 51 and overlaps both a (0 to 36) and b (40 to 76). Joining whatever overlaps
    // would chain all four into one row; x has to stay with a, and y with b.
    QTest::newRow("two columns whose lines do not meet are not run into one row")
        << QStringList{"c a 0 0 90 36", "c b 0 40 90 36", "b x 100 15 38 36", "b y 100 55 38 36"}
        << QStringList{"a x", "b y"};
    QTest::newRow("a hidden check box is left out")
        << QStringList{"h oculta 0 0 90 36", "c vista 100 0 90 36"} << QStringList{"vista"};
    // The clear button inside a QLineEdit is itself a button and a descendant of the window, so a
    // plain search for buttons would find it.
    QTest::newRow("a line edit's own clear button is no control to scan")
        << QStringList{"e texto 0 0 200 36", "b ok 210 0 60 36"} << QStringList{"ok"};
}

void TestRastreamento::linhas_de_controles() {
    QFETCH(QStringList, controles);
    QFETCH(QStringList, linhas);
    // Never shown, so `isVisible()` is false for each control in it. The grouping still has to
    // keep them, and to leave out just the one hidden on purpose.
    QWidget janela;
    janela.resize(400, 200);
    for (const QString &c : controles) {
        const QStringList p = c.split(u' ');
        QWidget *controle = nullptr;
        if (p[0] == u"b") {
            controle = new DwellButton(p[1], &janela);
        } else if (p[0] == u"e") {
            auto *texto = new QLineEdit(QStringLiteral("abc"), &janela);
            texto->setClearButtonEnabled(true);
            controle = texto;
        } else {
            controle = new QCheckBox(p[1], &janela);
            // An explicit hide for kind h, which stays with the check box whether or not its
            // window is shown.
            controle->setVisible(p[0] != u"h");
        }
        controle->setGeometry(p[2].toInt(), p[3].toInt(), p[4].toInt(), p[5].toInt());
    }
    QStringList vistas;
    // One string for each row, with the names in order, so a single comparison covers the rows,
    // their order and the order within them.
    for (const auto &linha : linhas_de_botoes(&janela)) {
        QStringList nomes;
        for (const QAbstractButton *b : linha)
            nomes << b->text();
        vistas << nomes.join(u' ');
    }
    QCOMPARE(vistas, linhas);
}

void TestRastreamento::caixas_do_dialogo_de_opcoes() {
    Janela j;
    TecladoAjustado &w = em_rastreio(j);
    const QList<QList<DwellButton *>> do_teclado = w.rastreamento->linhas;
    ModalOpcoes *d = opcoes_em_rastreio(w);
    QVERIFY(d);
    const QList<QList<QAbstractButton *>> linhas = w.rastreamento->linhas_do_dialogo;
    // Every check box and button of the dialog once, the keyboard's rows after them as before.
    QList<QAbstractButton *> todos;
    for (const auto &linha : linhas)
        todos += linha;
    QList<QAbstractButton *> esperados;
    for (QCheckBox *cb : d->findChildren<QCheckBox *>())
        esperados << cb;
    for (DwellButton *b : d->findChildren<DwellButton *>())
        esperados << b;
    QCOMPARE(todos.size(), esperados.size());
    for (QAbstractButton *b : std::as_const(esperados))
        QVERIFY2(todos.count(b) == 1, qPrintable(b->text()));
    QVERIFY(todos.contains(d->cb_rastrear) && todos.contains(d->cb_vocabulario_base));
    QCOMPARE(w.rastreamento->linhas, do_teclado);
    // In screen order: every control of a row centred below all of the row before, each row
    // from left to right.
    const auto caixa = [d](const QAbstractButton *b) {
        return QRect(b->mapTo(d, QPoint(0, 0)), b->size());
    };
    int acima = -1;
    for (const auto &linha : linhas) {
        int mais_alto = INT_MAX, mais_baixo = -1;
        for (qsizetype i = 0; i < linha.size(); ++i) {
            if (i > 0)
                QVERIFY2(caixa(linha[i - 1]).right() < caixa(linha[i]).left(),
                         qPrintable(linha[i]->text()));
            mais_alto = std::min(mais_alto, caixa(linha[i]).center().y());
            mais_baixo = std::max(mais_baixo, caixa(linha[i]).center().y());
        }
        QVERIFY2(mais_alto > acima, qPrintable(linha.first()->text()));
        acima = mais_baixo;
    }
    QCOMPARE(linhas[0],
             (QList<QAbstractButton *>{d->btn_tecla_acionadora, d->btn_tema, d->btn_salvar}));
    const auto linha_de = [&linhas](const QAbstractButton *b) {
        for (int i = 0; i < linhas.size(); ++i)
            if (linhas[i].contains(b))
                return i;
        return -1;
    };
    QCOMPARE(linha_de(d->cb_som), linha_de(d->cb_teclado_numerico));
    QVERIFY(linha_de(d->cb_clicar) < linha_de(d->cb_focalizar));
    QVERIFY(linha_de(d->cb_focalizar) < linha_de(d->cb_rastrear));
    QVERIFY(linha_de(d->cb_rastrear) < linha_de(d->passos_vel.menos));
}

void TestRastreamento::caixa_pelo_interruptor_data() {
    // The remaining columns give the state of the check box right after the press, and of the
    // window once the dialog has been saved.
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<bool>("marcada");
    QTest::addColumn<bool>("rastreando");
    QTest::addColumn<bool>("teclado_numerico");
    QTest::newRow("Ativar teclado numérico, then saved: the keypad shows")
        << "Ativar teclado num\u00E9rico" << true << true << true;
    QTest::newRow("Clicar em tecla, then saved: scanning stops")
        << "Clicar em tecla" << true << false << false;
    QTest::newRow("Rastrear teclas again stays checked: one mode is always chosen")
        << "Rastrear teclas" << true << true << false;
}

void TestRastreamento::caixa_pelo_interruptor() {
    QFETCH(QString, rotulo);
    QFETCH(bool, marcada);
    QFETCH(bool, rastreando);
    QFETCH(bool, teclado_numerico);
    Janela j;
    TecladoAjustado &w = em_rastreio(j);
    Relogio relogio;
    w.rastreamento->relogio = [&relogio] { return relogio.agora += 1000; };
    DwellButton *q = w.botoes_letras.value("q");
    // Opened by the switch, as a switch user would.
    QVERIFY(acionar_pelo_rastreio(w, w.teclas.last(), q));
    ModalOpcoes *d = w.dialogo_opcoes;
    QVERIFY(d);
    QCheckBox *cb = caixa_de_rotulo(d, rotulo);
    QVERIFY(cb);
    // Counts clicks as well as looking at the state: a box that was toggled without a click, or
    // clicked twice, would not behave as under a pointer.
    QSignalSpy cliques(cb, &QAbstractButton::clicked);
    QVERIFY(acionar_pelo_rastreio(w, cb, q));
    QCOMPARE(cliques.size(), 1);
    QCOMPARE(cb->isChecked(), marcada);
    // The dialog keeps its modes apart as for a pointer's click.
    QCOMPARE(int(d->cb_clicar->isChecked()) + int(d->cb_focalizar->isChecked()) +
                 int(d->cb_rastrear->isChecked()),
             1);
    // The press ended at the rows with the dialog still open, so saving takes a fresh choice of
    // row and button.
    QCOMPARE(w.rastreamento->fase(), Rastreamento::Fase::Linhas);
    QVERIFY(acionar_pelo_rastreio(w, d->btn_salvar, q));
    QVERIFY(!d->isVisible());
    QCOMPARE(w.rastreamento->ativo(), rastreando);
    QCOMPARE(w.config.modo == u"rastrear", rastreando);
    // The panel may not exist at all when the keypad was never asked for; that counts as not
    // shown.
    QCOMPARE(w.painel_numerico && !w.painel_numerico->isHidden(), teclado_numerico);
    QCOMPARE(read_option_settings(option_settings_path()).numeric_keypad, teclado_numerico);
    // Out of scanning, the keys have to lose their highlight and a plain click has to type again.
    // With scanning still on there is nothing of this to check.
    if (!rastreando) {
        for (DwellButton *b : w.findChildren<DwellButton *>())
            QVERIFY2(!b->scan_highlight(), qPrintable(b->text()));
        w.botoes_letras.value("o")->click();
        QCOMPARE(j.rec->events, QStringList{"type o"});
    }
}

void TestRastreamento::destaque_na_caixa() {
    Janela j;
    TecladoAjustado &w = em_rastreio(j);
    ModalOpcoes *d = opcoes_em_rastreio(w);
    QVERIFY(d);
    // A widget holds the focus only in an active window, so the dialog has to be active before the
    // focus can be checked further down.
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    Rastreamento *r = w.rastreamento;
    int linha = -1;
    for (int i = 0; i < r->linhas_do_dialogo.size(); ++i)
        if (r->linhas_do_dialogo[i].contains(d->cb_som))
            linha = i;
    QVERIFY(linha > 0);
    const QList<QAbstractButton *> da_linha = r->linhas_do_dialogo[linha];
    const qsizetype indice = da_linha.indexOf(d->cb_som);
    // The test needs a neighbour to the right, to see the highlight leave one control and reach
    // the next.
    QVERIFY(indice + 1 < da_linha.size());
    QAbstractButton *vizinho = da_linha[indice + 1];
    QVERIFY(!anel_em_volta(d, d->cb_som));
    // Taken before the ring is laid, for comparison while the ring is there.
    const QImage caixa_antes = d->cb_som->grab().toImage();
    while (r->linha() != linha)
        r->_avancar();
    // The row lit: each of its controls carries the ring.
    for (QAbstractButton *b : da_linha)
        QVERIFY2(controle_destacado(b), qPrintable(b->text()));
    QVERIFY(anel_em_volta(d, d->cb_som));
    // The single press that the stopped clock of this test allows; the rest is done by steps.
    r->acionar();
    while (r->tecla_destacada() != d->cb_som)
        r->_avancar();
    QVERIFY(controle_destacado(d->cb_som));
    QVERIFY(!controle_destacado(vizinho));
    QVERIFY(anel_em_volta(d, d->cb_som));
    // Laid around it: the check box itself looks as it did before.
    QCOMPARE(d->cb_som->grab().toImage(), caixa_antes);
    // The real focus, which a screen reader follows in an ordinary window.
    QTRY_VERIFY(d->cb_som->hasFocus());
    // One step has to move both things together: the ring disappears from the picture around the
    // first control, and the next one is marked.
    r->_avancar();
    QCOMPARE(r->tecla_destacada(), vizinho);
    QVERIFY(!controle_destacado(d->cb_som));
    QVERIFY(!anel_em_volta(d, d->cb_som));
    QVERIFY(controle_destacado(vizinho));
    // The keyboard's own keys never take it.
    for (DwellButton *b : std::as_const(w.teclas))
        QVERIFY(!b->hasFocus());
    // Stopping in the middle of a row takes the rings away as widgets, too: none of that name may
    // stay behind in the dialog, not even a hidden one.
    r->parar();
    for (QCheckBox *cb : d->findChildren<QCheckBox *>())
        QVERIFY2(!controle_destacado(cb), qPrintable(cb->text()));
    QVERIFY(d->findChildren<QWidget *>(QStringLiteral("anel_de_rastreio")).isEmpty());
}

void TestRastreamento::destaque_deixa_os_controles_legiveis_data() {
    QTest::addColumn<bool>("tecla_a_tecla");
    QTest::newRow("each row of the dialog lit whole") << false;
    QTest::newRow("each control lit alone") << true;
}

void TestRastreamento::destaque_deixa_os_controles_legiveis() {
    // What scanning lights stays readable: inside each lit check box, its box and its label, the
    // dialog as shown, with whatever lies over the box, keeps every pixel it had unlit; a lit
    // button wears its ring on its own edge, and inside the ring it keeps its label.
    QFETCH(bool, tecla_a_tecla);
    Janela j;
    TecladoAjustado &w = em_rastreio(j);
    ModalOpcoes *d = opcoes_em_rastreio(w);
    QVERIFY(d);
    Rastreamento *r = w.rastreamento;
    r->parar();
    const QImage apagado = d->grab().toImage();
    const auto legivel = [&](const QAbstractButton *b) {
        QRect caixa(b->mapTo(d, QPoint(0, 0)), b->size());
        if (!qobject_cast<const QCheckBox *>(b)) {
            constexpr int anel = RASTREIO_ANEL_PX + RASTREIO_ANEL_INTERNO_PX;
            caixa.adjust(anel, anel, -anel, -anel);
        }
        return d->grab().toImage().copy(caixa) == apagado.copy(caixa);
    };
    r->iniciar(1000);
    QSet<const QAbstractButton *> vistos;
    bool capturado = false;
    for (int linha = 0; linha < r->linhas_do_dialogo.size(); ++linha) {
        while (r->linha() != linha)
            r->_avancar();
        const QList<QAbstractButton *> da_linha = r->linhas_do_dialogo[linha];
        if (!tecla_a_tecla) {
            for (const QAbstractButton *b : da_linha) {
                QVERIFY2(controle_destacado(b) && legivel(b), qPrintable(b->text()));
                vistos.insert(b);
            }
            // A row of several check boxes lit, for people to look at.
            if (!capturado && da_linha.size() > 1 && qobject_cast<QCheckBox *>(da_linha[0]))
                capturado = save_capture(*d, QStringLiteral("scanning_options_row.png"));
            continue;
        }
        // A fresh clock for each row's pick: the one the dialog was opened with stands still.
        r->iniciar(1000);
        while (r->linha() != linha)
            r->_avancar();
        r->acionar();
        for (qsizetype n = 0; n < da_linha.size(); ++n) {
            const QAbstractButton *b = r->tecla_destacada();
            QVERIFY2(controle_destacado(b) && legivel(b), qPrintable(b->text()));
            vistos.insert(b);
            r->_avancar();
        }
    }
    QVERIFY(capturado || tecla_a_tecla);
    // Every control of the dialog was seen lit.
    QCOMPARE(vistos.size(),
             d->findChildren<QCheckBox *>().size() + d->findChildren<DwellButton *>().size());
}

void TestRastreamento::caixa_fora_de_alcance_data() {
    QTest::addColumn<bool>("oculta");
    QTest::newRow("a disabled check box is skipped") << false;
    QTest::newRow("a hidden one too") << true;
}

void TestRastreamento::caixa_fora_de_alcance() {
    QFETCH(bool, oculta);
    Janela j;
    TecladoAjustado &w = em_rastreio(j);
    ModalOpcoes *d = opcoes_em_rastreio(w);
    QVERIFY(d);
    // Scanning is already running on rows taken when the dialog opened, so the change made next
    // tests whether a control is judged at each step and not once for all.
    Rastreamento *r = w.rastreamento;
    // After the rows were taken, as a control that changes while the dialog is open.
    if (oculta)
        d->cb_teclado_numerico->hide();
    else
        d->cb_teclado_numerico->setEnabled(false);
    int linha = -1;
    for (int i = 0; i < r->linhas_do_dialogo.size(); ++i)
        if (r->linhas_do_dialogo[i].contains(d->cb_som))
            linha = i;
    QVERIFY(linha >= 0);
    // The control stays in its row although it cannot be used; it is passed over, not removed.
    QVERIFY(r->linhas_do_dialogo[linha].contains(d->cb_teclado_numerico));
    while (r->linha() != linha)
        r->_avancar();
    QVERIFY(!controle_destacado(d->cb_teclado_numerico));
    r->acionar();
    // Round the row twice: it is never lit, and the rest are.
    QList<QAbstractButton *> acesas;
    // Runs until the row is given up, noting each control that gets lit, beginning with the one
    // lit by the press.
    while (r->fase() == Rastreamento::Fase::Teclas) {
        acesas << r->tecla_destacada();
        QVERIFY(!controle_destacado(d->cb_teclado_numerico));
        r->_avancar();
    }
    QVERIFY(!acesas.contains(d->cb_teclado_numerico));
    QVERIFY(acesas.contains(d->cb_som));
    // Two rounds of the row without the one control: in a row of two, `cb_som` is lit twice and 2
    // * (2 - 1) = 2.
    QCOMPARE(acesas.size(), 2 * (r->linhas_do_dialogo[linha].size() - 1));
}

void TestRastreamento::clique_espera_a_frase_longa() {
    // Long enough to go out in parts, so that it is still going out when the next key comes.
    const QString longa = QStringLiteral("bom dia ").repeated(30);
    Janela j;
    QVERIFY(
        j.home.write(".teclado_frases.json", QJsonDocument(QJsonObject{{"9", longa}}).toJson()));
    TecladoAjustado &w = em_rastreio(j);
    Relogio relogio;
    w.rastreamento->relogio = [&relogio] { return relogio.agora += 1000; };
    DwellButton *q = w.botoes_letras.value("q");
    QVERIFY(acionar_pelo_rastreio(w, w.btn_falar, q));
    QVERIFY(acionar_pelo_rastreio(w, w.botoes_numericos.value("9"), q));
    QVERIFY(w.digitacao()->em_andamento());
    QVERIFY(acionar_pelo_rastreio(w, w.botoes_letras.value("o"), q));
    QTRY_VERIFY(!w.digitacao()->em_andamento());
    QVERIFY(j.rec->events.size() > 2);
    QCOMPARE(j.rec->events.last(), QStringLiteral("type o"));
    QCOMPARE(j.rec->events.mid(0, j.rec->events.size() - 1).join(QString()).remove("type "), longa);
}

// A straight line of 25 ms for each position from 500 up: 500 + 50 * 25 = 1750 in the middle.
// Positions outside 0 to 100 are held at the nearest end, so -5 gives what 0 gives and 250 what
// 100 gives.
void TestRastreamento::passo_do_slider_data() {
    QTest::addColumn<int>("posicao");
    QTest::addColumn<int>("ms");
    QTest::newRow("Mais Rápido") << 0 << 500;
    QTest::newRow("the middle") << 50 << 1750;
    QTest::newRow("Mais Lento") << 100 << 3000;
    QTest::newRow("below the range") << -5 << 500;
    QTest::newRow("above the range") << 250 << 3000;
}

void TestRastreamento::passo_do_slider() {
    QFETCH(int, posicao);
    QFETCH(int, ms);
    QCOMPARE(scan_step_ms(posicao), ms);
}

void TestRastreamento::arquivo_de_ajustes_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<int>("velocidade");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("danificado");
    QTest::addColumn<bool>("dwell");
    // The enum is carried as an int, since the column is one; the test converts the value it has
    // read in the same way.
    const int nenhuma = int(SwitchKey::NoKey);
    // Empty content means that no file is written at all, and a missing file is not damage.
    QTest::newRow("no file: the defaults") << QByteArray() << 50 << nenhuma << false << false;
    QTest::newRow("both values") << QByteArray("[rastreamento]\nvelocidade=0\ntecla=enter\n") << 0
                                 << int(SwitchKey::Enter) << false << false;
    QTest::newRow("only the speed")
        << QByteArray("[rastreamento]\nvelocidade=100\n") << 100 << nenhuma << false << false;
    // Values are judged one by one: the speed falls back to 50, while the key from the same file
    // is still used. The file as a whole counts as damaged.
    QTest::newRow("a speed out of range is damage")
        << QByteArray("[rastreamento]\nvelocidade=101\ntecla=f12\n") << 50 << int(SwitchKey::F12)
        << true << false;
    QTest::newRow("a speed that is no number is damage")
        << QByteArray("[rastreamento]\nvelocidade=depressa\n") << 50 << nenhuma << true << false;
    QTest::newRow("an unknown key is damage")
        << QByteArray("[rastreamento]\ntecla=Escape\n") << 50 << nenhuma << true << false;
    QTest::newRow("dwell beside scanning")
        << QByteArray("[rastreamento]\ndwell_junto=true\n") << 50 << nenhuma << false << true;
    QTest::newRow("a dwell flag that is no boolean is damage")
        << QByteArray("[rastreamento]\ndwell_junto=talvez\n") << 50 << nenhuma << true << false;
}

void TestRastreamento::arquivo_de_ajustes() {
    QFETCH(QByteArray, conteudo);
    QFETCH(int, velocidade);
    QFETCH(int, tecla);
    QFETCH(bool, danificado);
    QFETCH(bool, dwell);
    // Comes before the first call of `scan_settings_path()`, which has to lead into this temporary
    // home and not into that of the user running the tests.
    TemporaryHome home;
    QVERIFY(QDir().mkpath(QFileInfo(scan_settings_path()).path()));
    if (!conteudo.isEmpty())
        QVERIFY(home.write(".config/teclado-virtual/rastreamento.conf", conteudo));
    const ScanSettings lido = read_scan_settings(scan_settings_path());
    QCOMPARE(lido.speed, velocidade);
    QCOMPARE(int(lido.key), tecla);
    QCOMPARE(lido.damaged, danificado);
    QCOMPARE(lido.dwell, dwell);
}

// Saving over a damaged file must not destroy it. The old content is moved to another name in the
// same folder, where the user can still find it, and the new settings take the usual name.
void TestRastreamento::ajuste_danificado_fica_de_lado() {
    TemporaryHome home;
    const QByteArray estragado("[rastreamento]\nvelocidade=rapido\n");
    QVERIFY(QDir().mkpath(QFileInfo(scan_settings_path()).path()));
    QVERIFY(home.write(".config/teclado-virtual/rastreamento.conf", estragado));
    const QString path = scan_settings_path();
    ScanSettings novo;
    novo.speed = 10;
    novo.key = SwitchKey::F12;
    QVERIFY(write_scan_settings(path, novo));
    // Exactly one file is put aside. The list holds bare names, which are joined to the folder
    // before reading.
    const QStringList de_lado = postos_de_lado(path);
    QCOMPARE(de_lado.size(), 1);
    QCOMPARE(ler_arquivo(QFileInfo(path).dir().filePath(de_lado.first())), estragado);
    const ScanSettings lido = read_scan_settings(path);
    QCOMPARE(lido.speed, 10);
    QCOMPARE(lido.key, SwitchKey::F12);
    // The new file has to read back as sound, or the next save would put it aside as well.
    QVERIFY(!lido.damaged);
}

// Provides `main` with a QApplication, which the widgets need. The include after it brings in the
// meta-object code, necessary because a class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(TestRastreamento)
#include "test_rastreamento.moc"
