#include "engine/word_suggestion.h"
#include "janela_teste.h"
#include "platform/x11_input_synthesizer.h"
#include "ui/buttons.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

// Input faults at the edge of the X backend: the keyboard window types through XTest into an
// editor of this process, on the private X server of with_xvfb.sh. Whatever it types arrives
// exactly, or the failure ends that click only and the next key arrives.
class TestFalhasEntrada : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void chega_exatamente_data();
    void chega_exatamente();
    void no_meio_da_frase_data();
    void no_meio_da_frase();

private:
    std::unique_ptr<QWidget> janela_alvo;
    QPlainTextEdit *editor = nullptr;
};

namespace {

constexpr int ESPERA_MS = 120000;

const QStringList US = {"-layout", "us"};
const QStringList BR = {"-model", "abnt2", "-layout", "br"};
const QStringList DE = {"-layout", "de"};

bool usar_layout(const QStringList &layout) {
    return QProcess::execute(QStringLiteral("setxkbmap"), layout) == 0;
}

// Exactly `n` code points: a pattern of ASCII, accents and the cedilla, characters the layouts
// lack and some outside the basic plane, with line ends, closed by a full stop.
QString frase_longa(qsizetype n) {
    const QList<uint> padrao =
        QStringLiteral(
            "Ol\u00e1, a\u00e7\u00e3o! \u00c7\u00e3o \U0001F642 The quick brown fox 09\n")
            .toUcs4();
    QList<uint> pontos;
    while (pontos.size() < n - 1)
        pontos += padrao;
    pontos.resize(n - 1);
    pontos.append(u'.');
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(pontos.constData()), pontos.size());
}

QByteArray numeradas(const QString &digito, const QString &frase) {
    return QJsonDocument(QJsonObject{{digito, frase}}).toJson();
}

// Clicks of the keyboard window: "%c" a letter key, "#c" a number-row key, "sugestao" the first
// word suggestion, "frase" the first phrase suggestion, "layout br" (us, de) switches the X
// layout once the editor has read everything typed so far; any other text names a key.
void tocar(Janela &j, const QPlainTextEdit &editor, const QString &passo, const QString &ate_aqui) {
    if (passo.startsWith(QLatin1String("layout "))) {
        // An application reads a new layout when it reaches the change in its events; one
        // switched before it has read the keys typed under the old one would decode them anew.
        QTRY_COMPARE_WITH_TIMEOUT(editor.toPlainText(), ate_aqui, ESPERA_MS);
        const QString nome = passo.mid(7);
        QVERIFY(usar_layout(nome == u"br" ? BR : nome == u"de" ? DE : US));
    } else if (passo == u"sugestao") {
        j.atual().botoes_sugestao.first()->click();
    } else if (passo == u"frase") {
        j.atual().botoes_sugestao_frases.first()->click();
    } else {
        j.clicar(passo);
    }
}

}  // namespace

void TestFalhasEntrada::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    janela_alvo = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(janela_alvo.get());
    editor = new QPlainTextEdit(janela_alvo.get());
    layout->addWidget(editor);
    janela_alvo->setGeometry(100, 100, 500, 300);
    janela_alvo->show();
    janela_alvo->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(janela_alvo.get()));
}

void TestFalhasEntrada::cleanupTestCase() {
    usar_layout(US);
    janela_alvo.reset();
}

void TestFalhasEntrada::chega_exatamente_data() {
    QTest::addColumn<QStringList>("layout");
    // File name and contents, in pairs, in the test's home before the keyboard starts.
    QTest::addColumn<QList<QByteArray>>("arquivos");
    QTest::addColumn<QStringList>("passos");
    // What the editor holds after each step, where the step types something.
    QTest::addColumn<QStringList>("esperado");

    const QString astral = QStringLiteral("\U0001D11E \U0001F642 \U0001D400\U0001D401 \U0001F600");
    const QString longa = frase_longa(10000);
    for (const auto &[nome, layout] :
         {std::pair("us", US), std::pair("br", BR), std::pair("de", DE)}) {
        QTest::addRow("%s: characters outside the basic plane, by phrase mode", nome)
            << layout << QList<QByteArray>{".teclado_frases.json", numeradas("1", astral)}
            << QStringList{"Falar", "#1"} << QStringList{QString(), astral};
        QTest::addRow("%s: a word outside the basic plane, by its suggestion", nome)
            << layout
            << QList<QByteArray>{".teclado_palavras.json",
                                 "{\"\xf0\x9f\x99\x82"
                                 "abc\": 3}"}
            << QStringList{"sugestao"} << QStringList{QStringLiteral("\U0001F642abc ")};
        QTest::addRow("%s: a phrase outside the basic plane, by its suggestion", nome)
            << layout
            << QList<QByteArray>{".teclado_frases_sugeridas.json",
                                 "{\"Ol\xc3\xa1 \xf0\x9d\x84\x9e mundo\": 2}"}
            << QStringList{"frase"} << QStringList{QStringLiteral("Ol\u00e1 \U0001D11E mundo ")};
        QTest::addRow("%s: a phrase of 10,000 characters, by phrase mode", nome)
            << layout << QList<QByteArray>{".teclado_frases.json", numeradas("7", longa)}
            << QStringList{"Falar", "#7", "%x"} << QStringList{QString(), longa, longa + "x"};
    }
    QTest::newRow("the layout switched in the middle of a word: every key as its character")
        << US << QList<QByteArray>{} << QStringList{"%q",        "%z",      "layout de", "%z", "%y",
                                                    "layout br", "%\u00e7", "layout us", "%a"}
        << QStringList{"q",       "qz",         QString(), "qzz",        "qzzy",
                       QString(), "qzzy\u00e7", QString(), "qzzy\u00e7a"};
    QTest::newRow("upper case held across a layout switch")
        << US << QList<QByteArray>{}
        << QStringList{"Caps", "%a", "layout de", "%z", "layout br", "%\u00e7", "Caps", "%a"}
        << QStringList{QString(), "A",        QString(), "AZ",
                       QString(), "AZ\u00c7", QString(), "AZ\u00c7a"};
    QTest::newRow("a phrase no key can enter ends that click only: nothing of it, then the key")
        << BR
        << QList<QByteArray>{".teclado_frases.json",
                             numeradas("3", QStringLiteral("ab\u0001cd \U0001F642"))}
        << QStringList{"%o", "Falar", "#3", "%x"} << QStringList{"o", QString(), QString(), "ox"};
}

void TestFalhasEntrada::chega_exatamente() {
    QFETCH(QStringList, layout);
    QFETCH(QList<QByteArray>, arquivos);
    QFETCH(QStringList, passos);
    QFETCH(QStringList, esperado);
    QVERIFY(usar_layout(layout));
    editor->clear();
    editor->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), ESPERA_MS);

    Janela j;
    for (qsizetype i = 0; i + 1 < arquivos.size(); i += 2)
        QVERIFY(j.home.write(arquivos[i].constData(), arquivos[i + 1]));
    // The window starts anew on its files and on the real backend.
    j.janela.reset();
    auto x11 = X11InputSynthesizer::connect();
    QVERIFY(x11);
    j.janela = std::make_unique<TecladoAjustado>(std::move(x11));

    QString ate_aqui;
    for (qsizetype i = 0; i < passos.size(); ++i) {
        tocar(j, *editor, passos[i], ate_aqui);
        if (QTest::currentTestFailed())
            return;
        if (!esperado[i].isNull())
            ate_aqui = esperado[i];
    }
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), ate_aqui, ESPERA_MS);
}

void TestFalhasEntrada::no_meio_da_frase_data() {
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("frase");
    // What happens once the editor holds this many characters of the phrase.
    QTest::addColumn<int>("depois_de");
    QTest::addColumn<QString>("passo");
    // Whether the whole phrase arrives, or only a part of it, cut where it was stopped.
    QTest::addColumn<bool>("inteira");

    QString cjk;
    for (char32_t c = U'\u4e00'; c < U'\u4e00' + 5000; ++c)
        cjk += QString::fromUcs4(&c, 1);
    QTest::newRow("the layout switched in the middle of a phrase: the rest typed exactly")
        << BR << frase_longa(4000) << 600 << QStringLiteral("layout de") << true;
    QTest::newRow("5,000 CJK characters stopped by Falar: nothing more after the stop")
        << US << cjk << 60 << QStringLiteral("Falar \u2713") << false;
    QTest::newRow("a long phrase stopped by Esc: nothing more after the stop")
        << BR << frase_longa(20000) << 600 << QStringLiteral("Esc") << false;
}

// The phrase goes out a part at a time from the event loop, so the step lands in the middle.
void TestFalhasEntrada::no_meio_da_frase() {
    QFETCH(QStringList, layout);
    QFETCH(QString, frase);
    QFETCH(int, depois_de);
    QFETCH(QString, passo);
    QFETCH(bool, inteira);
    QVERIFY(usar_layout(layout));
    const auto devolver = qScopeGuard([] { usar_layout(US); });
    editor->clear();
    editor->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), ESPERA_MS);

    Janela j;
    QVERIFY(j.home.write(".teclado_frases.json", numeradas("7", frase)));
    j.janela.reset();
    auto x11 = X11InputSynthesizer::connect();
    QVERIFY(x11);
    j.janela = std::make_unique<TecladoAjustado>(std::move(x11));
    j.clicar("Falar");
    j.clicar("#7");
    QTRY_VERIFY_WITH_TIMEOUT(editor->toPlainText().size() >= depois_de, ESPERA_MS);
    QVERIFY(j.atual().digitacao()->em_andamento());
    if (passo.startsWith(QLatin1String("layout ")))
        QVERIFY(usar_layout(DE));
    else
        j.clicar(passo);
    if (inteira) {
        QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), frase, ESPERA_MS);
        return;
    }
    QVERIFY(!j.atual().digitacao()->em_andamento());
    QVERIFY(!j.atual().btn_falar->isChecked());
    // What was already on its way arrives; then nothing more.
    QString chegou;
    do {
        chegou = editor->toPlainText();
        QTest::qWait(1000);
    } while (editor->toPlainText() != chegou);
    QVERIFY(frase.startsWith(chegou));
    QCOMPARE_LT(chegou.size(), frase.size());
}

QTEST_MAIN(TestFalhasEntrada)
#include "test_falhas_entrada.moc"
