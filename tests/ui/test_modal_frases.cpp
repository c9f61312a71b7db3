#include "capture.h"
#include "engine/phrase_manager.h"
#include "ui/modal_frases.h"

#include <QBoxLayout>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QByteArray ler(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void escrever(const QString &path, const QByteArray &conteudo) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

QStringList linhas_da_lista(const QListWidget *lista) {
    QStringList out;
    for (int i = 0; i < lista->count(); ++i)
        out.append(lista->item(i)->text());
    return out;
}

QListWidgetItem *linha_de(const QListWidget *lista, const QString &numero) {
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->item(i)->data(Qt::UserRole).toString() == numero)
            return lista->item(i);
    }
    return nullptr;
}

QPushButton *botao(const ModalFrases &dlg, const QString &texto) {
    for (auto *b : dlg.findChildren<QPushButton *>()) {
        if (b->text() == texto)
            return b;
    }
    return nullptr;
}

void clicar(QPushButton *b) {
    if (b)
        QTest::mouseClick(b, Qt::LeftButton);
}

// Runs the dialog modally as the keyboard does; `acoes` runs inside exec and `fechar` ends it.
// Checks belong after exec returns, so that a failing one cannot leave the dialog open.
int executar(ModalFrases &dlg, const std::function<void()> &acoes,
             const std::function<void()> &fechar) {
    QTimer::singleShot(0, &dlg, [&] {
        acoes();
        fechar();
        if (dlg.isVisible())
            dlg.done(-1);
    });
    return dlg.exec();
}

// One step of a table row: "numero N", "texto T" (all after the first blank), "adicionar",
// "remover", "clicar N" (a mouse click on the row of number N), "seta" (the Down key on the
// list) or "foco" (the list gains the focus by Tab).
void passo(ModalFrases &dlg, const QString &comando) {
    const qsizetype espaco = comando.indexOf(QLatin1Char(' '));
    const QString nome = comando.left(espaco);
    const QString arg = espaco < 0 ? QString() : comando.mid(espaco + 1);
    if (nome == QLatin1String("numero")) {
        dlg.spin_numero->setValue(arg.toInt());
    } else if (nome == QLatin1String("texto")) {
        dlg.input_frase->setText(arg);
    } else if (nome == QLatin1String("adicionar")) {
        clicar(botao(dlg, u"Adicionar/Atualizar"_s));
    } else if (nome == QLatin1String("remover")) {
        clicar(botao(dlg, u"Remover Selecionada"_s));
    } else if (nome == QLatin1String("clicar")) {
        if (QListWidgetItem *item = linha_de(dlg.lista_frases, arg)) {
            const QPoint centro = dlg.lista_frases->visualItemRect(item).center();
            QTest::mouseClick(dlg.lista_frases->viewport(), Qt::LeftButton, {}, centro);
        }
    } else if (nome == QLatin1String("seta")) {
        QTest::keyClick(dlg.lista_frases, Qt::Key_Down);
    } else if (nome == QLatin1String("foco")) {
        QFocusEvent foco(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(dlg.lista_frases, &foco);
    }
}

}  // namespace

class TestModalFrases : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

private slots:
    void init();
    void janela();
    void disposicao_data();
    void disposicao();
    void edicao_data();
    void edicao();
    void fechar_data();
    void fechar();
    void captura();
};

void TestModalFrases::init() {
    QVERIFY(dir.isValid());
    path = dir.filePath(u"frases.json"_s);
    QFile::remove(path);
}

void TestModalFrases::janela() {
    GerenciadorFrases store(path);
    ModalFrases dlg(&store);

    QCOMPARE(dlg.windowTitle(), u"Gerenciar Frases"_s);
    QCOMPARE(dlg.minimumSize(), QSize(450, 500));
    QCOMPARE(dlg.maximumSize(), QSize(450, 500));
    QCOMPARE(dlg.windowType(), Qt::Dialog);
    QVERIFY(dlg.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(dlg.layout()->contentsMargins(), QMargins(25, 20, 25, 20));
    QCOMPARE(dlg.layout()->spacing(), 10);

    QCOMPARE(dlg.lista_frases->count(), 0);
    QCOMPARE(dlg.spin_numero->minimum(), 0);
    QCOMPARE(dlg.spin_numero->maximum(), 9);
    QCOMPARE(dlg.spin_numero->value(), 0);
    QCOMPARE(dlg.spin_numero->width(), 60);
    QCOMPARE(dlg.input_frase->text(), QString());
    QCOMPARE(dlg.input_frase->placeholderText(), u"Digite a frase aqui..."_s);
    QVERIFY(dlg.findChild<QLabel *>(u"label_comum"_s)->wordWrap());
}

// Each slot of the dialog's column: its widgets ("Class#objectName text"), stretch and alignment.
void TestModalFrases::disposicao_data() {
    QTest::addColumn<int>("indice");
    QTest::addColumn<QStringList>("conteudo");
    QTest::addColumn<int>("estica");
    QTest::addColumn<int>("alinhamento");

    QTest::newRow("titulo centrado")
        << 0 << QStringList{u"QLabel#titulo_principal GERENCIAR FRASES"_s} << 0
        << int(Qt::AlignCenter);
    QTest::newRow("instrucoes em duas linhas")
        << 1
        << QStringList{u"QLabel#label_comum Cadastre frases para os números 0-9.\n"
                                      "Com 'Falar' ativo, clique no número para digitar a frase."_s}
        << 0 << 0;
    QTest::newRow("subtitulo da lista")
        << 2 << QStringList{u"QLabel#sub_titulo FRASES CADASTRADAS"_s} << 0 << 0;
    QTest::newRow("lista leva a altura livre") << 3 << QStringList{u"QListWidget# "_s} << 1 << 0;
    QTest::newRow("subtitulo do editor")
        << 4 << QStringList{u"QLabel#sub_titulo ADICIONAR/EDITAR FRASE"_s} << 0 << 0;
    QTest::newRow("numero e frase")
        << 5 << QStringList{u"QSpinBox# "_s, u"QLineEdit# "_s} << 0 << 0;
    QTest::newRow("adicionar e remover")
        << 6
        << QStringList{u"QPushButton#btn_adicionar Adicionar/Atualizar"_s,
                       u"QPushButton#btn_remover Remover Selecionada"_s}
        << 0 << 0;
    QTest::newRow("fechar por ultimo") << 7 << QStringList{u"QPushButton# FECHAR"_s} << 0 << 0;
}

void TestModalFrases::disposicao() {
    QFETCH(int, indice);
    QFETCH(QStringList, conteudo);
    QFETCH(int, estica);
    QFETCH(int, alinhamento);

    GerenciadorFrases store(path);
    ModalFrases dlg(&store);
    auto *coluna = qobject_cast<QBoxLayout *>(dlg.layout());
    QVERIFY(coluna);
    QCOMPARE(coluna->count(), 8);

    const auto descrever = [](QWidget *w) {
        QString texto;
        if (auto *label = qobject_cast<QLabel *>(w))
            texto = label->text();
        else if (auto *b = qobject_cast<QPushButton *>(w))
            texto = b->text();
        return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') +
               w->objectName() + QLatin1Char(' ') + texto;
    };
    QLayoutItem *item = coluna->itemAt(indice);
    QStringList visto;
    if (item->widget()) {
        visto.append(descrever(item->widget()));
    } else {
        auto *linha = qobject_cast<QBoxLayout *>(item->layout());
        QVERIFY(linha);
        QCOMPARE(linha->spacing(), 10);
        for (int i = 0; i < linha->count(); ++i)
            visto.append(descrever(linha->itemAt(i)->widget()));
    }
    QCOMPARE(visto, conteudo);
    QCOMPARE(coluna->stretch(indice), estica);
    QCOMPARE(int(item->alignment()), alinhamento);
}

void TestModalFrases::edicao_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("grava");

    const QByteArray um_sete = R"({"1": "um", "7": "sete"})";
    const QByteArray dois_seis = R"({"2": "dois", "6": "seis"})";
    const QByteArray a_mao = R"({"1": "um", "10": "dez", "a": "letra"})";

    QTest::newRow("sem frases guardadas")
        << QByteArray() << QStringList{} << QStringList{} << 0 << QString() << false;
    QTest::newRow("adicionar com brancos em volta")
        << um_sete
        << QStringList{u"numero 4"_s, u"texto \t\u00A0 Bom  dia\u2003\u202F\u3000"_s,
                       u"adicionar"_s}
        << QStringList{u"1: um"_s, u"4: Bom  dia"_s, u"7: sete"_s} << 4 << QString() << true;
    QTest::newRow("substituir mantem uma linha")
        << um_sete << QStringList{u"numero 7"_s, u"texto outra"_s, u"adicionar"_s}
        << QStringList{u"1: um"_s, u"7: outra"_s} << 7 << QString() << true;
    QTest::newRow("linhas em ordem de numero")
        << QByteArray() << QStringList{u"numero 9"_s, u"texto nove"_s,  u"adicionar"_s,
                                       u"numero 0"_s, u"texto zero"_s,  u"adicionar"_s,
                                       u"numero 5"_s, u"texto cinco"_s, u"adicionar"_s}
        << QStringList{u"0: zero"_s, u"5: cinco"_s, u"9: nove"_s} << 5 << QString() << true;
    QTest::newRow("frase em branco ignorada")
        << um_sete << QStringList{u"numero 5"_s, u"texto \u00A0\t\u2028 \u205F"_s, u"adicionar"_s}
        << QStringList{u"1: um"_s, u"7: sete"_s} << 5 << u"\u00A0\t\u2028 \u205F"_s << false;
    QTest::newRow("clique preenche o editor")
        << dois_seis << QStringList{u"clicar 6"_s} << QStringList{u"2: dois"_s, u"6: seis"_s} << 6
        << u"seis"_s << false;
    QTest::newRow("clique e edicao substituem a frase")
        << dois_seis << QStringList{u"clicar 6"_s, u"texto seis outra vez"_s, u"adicionar"_s}
        << QStringList{u"2: dois"_s, u"6: seis outra vez"_s} << 6 << QString() << true;
    QTest::newRow("frase vem do arquivo, nao do texto da linha")
        << QByteArray(R"({"4": "  Nota: dez"})") << QStringList{u"clicar 4"_s}
        << QStringList{u"4:   Nota: dez"_s} << 4 << u"  Nota: dez"_s << false;
    QTest::newRow("linha sem frase nao muda o editor")
        << QByteArray(R"({"3": ""})")
        << QStringList{u"numero 5"_s, u"texto rascunho"_s, u"clicar 3"_s} << QStringList{u"3: "_s}
        << 5 << u"rascunho"_s << false;
    QTest::newRow("seta muda a linha sem preencher o editor")
        << dois_seis << QStringList{u"texto rascunho"_s, u"seta"_s, u"seta"_s}
        << QStringList{u"2: dois"_s, u"6: seis"_s} << 0 << u"rascunho"_s << false;
    QTest::newRow("remover pela linha, nao pela caixa")
        << QByteArray(R"({"2": "dois", "7": "sete"})")
        << QStringList{u"clicar 2"_s, u"numero 7"_s, u"texto qualquer"_s, u"remover"_s}
        << QStringList{u"7: sete"_s} << 7 << QString() << true;
    QTest::newRow("remover a linha escolhida pela seta")
        << dois_seis << QStringList{u"seta"_s, u"seta"_s, u"remover"_s} << QStringList{u"2: dois"_s}
        << 0 << QString() << true;
    QTest::newRow("remover sem linha escolhida nao faz nada")
        << dois_seis << QStringList{u"texto rascunho"_s, u"remover"_s}
        << QStringList{u"2: dois"_s, u"6: seis"_s} << 0 << u"rascunho"_s << false;
    QTest::newRow("foco na lista nao escolhe linha para remover")
        << dois_seis << QStringList{u"foco"_s, u"remover"_s}
        << QStringList{u"2: dois"_s, u"6: seis"_s} << 0 << QString() << false;
    QTest::newRow("linha nao numerica mantem a caixa e preenche o editor")
        << a_mao << QStringList{u"numero 3"_s, u"clicar 10"_s}
        << QStringList{u"1: um"_s, u"10: dez"_s, u"a: letra"_s} << 3 << u"dez"_s << false;
    QTest::newRow("linha nao numerica pode ser removida")
        << a_mao << QStringList{u"clicar a"_s, u"remover"_s}
        << QStringList{u"1: um"_s, u"10: dez"_s} << 0 << QString() << true;
    QTest::newRow("acentos, aspas e emoji vao e voltam pelo arquivo")
        << QByteArray()
        << QStringList{u"numero 8"_s, u"texto Olá, ação: \"Ção\" \\ 😀 fim"_s, u"adicionar"_s}
        << QStringList{u"8: Olá, ação: \"Ção\" \\ 😀 fim"_s} << 8 << QString() << true;
}

void TestModalFrases::edicao() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QStringList, passos);
    QFETCH(QStringList, linhas);
    QFETCH(int, numero);
    QFETCH(QString, editor);
    QFETCH(bool, grava);

    if (!arquivo.isEmpty())
        escrever(path, arquivo);
    const QByteArray antes = ler(path);

    GerenciadorFrases store(path);
    ModalFrases dlg(&store);
    executar(
        dlg,
        [&] {
            for (const QString &p : passos)
                passo(dlg, p);
        },
        [&] { dlg.accept(); });

    QCOMPARE(linhas_da_lista(dlg.lista_frases), linhas);
    QCOMPARE(dlg.spin_numero->value(), numero);
    QCOMPARE(dlg.input_frase->text(), editor);
    QCOMPARE(ler(path) != antes, grava);

    // A fresh store reads back from the file exactly what the rows show, and every row carries
    // its number as data.
    const auto guardadas = GerenciadorFrases(path).listar_frases();
    QStringList do_arquivo;
    for (const auto &[n, frase] : guardadas)
        do_arquivo.append(n + u": "_s + frase);
    QCOMPARE(do_arquivo, linhas);
    for (int i = 0; i < dlg.lista_frases->count(); ++i)
        QCOMPARE(dlg.lista_frases->item(i)->data(Qt::UserRole).toString(), guardadas[i].first);
}

void TestModalFrases::fechar_data() {
    QTest::addColumn<QString>("como");
    QTest::addColumn<int>("resultado");

    QTest::newRow("botao FECHAR aceita") << u"fechar"_s << int(QDialog::Accepted);
    QTest::newRow("Escape rejeita") << u"escape"_s << int(QDialog::Rejected);
    QTest::newRow("fechar da janela rejeita") << u"janela"_s << int(QDialog::Rejected);
}

void TestModalFrases::fechar() {
    QFETCH(QString, como);
    QFETCH(int, resultado);

    GerenciadorFrases store(path);
    ModalFrases dlg(&store);
    const int visto = executar(
        dlg,
        [&] {
            passo(dlg, u"numero 1"_s);
            passo(dlg, u"texto um"_s);
            passo(dlg, u"adicionar"_s);
            passo(dlg, u"numero 2"_s);
            passo(dlg, u"texto dois"_s);
            passo(dlg, u"adicionar"_s);
            passo(dlg, u"clicar 2"_s);
            passo(dlg, u"remover"_s);
            passo(dlg, u"texto por guardar"_s);
        },
        [&] {
            if (como == QLatin1String("fechar"))
                clicar(botao(dlg, u"FECHAR"_s));
            else if (como == QLatin1String("escape"))
                QTest::keyClick(dlg.input_frase, Qt::Key_Escape);
            else
                dlg.close();
        });

    QCOMPARE(visto, resultado);
    QVERIFY(!dlg.isVisible());
    const auto guardadas = GerenciadorFrases(path).listar_frases();
    QCOMPARE(guardadas, (QList<std::pair<QString, QString>>{{u"1"_s, u"um"_s}}));
}

// A picture of the dialog for people to look at, written only when TECLADO_CAPTURAS names a
// folder.
void TestModalFrases::captura() {
    if (captures_folder().isEmpty())
        QSKIP("set TECLADO_CAPTURAS to a folder to save a picture of the dialog");
    escrever(path, R"({"0": "Bom dia!", "1": "Preciso de ajuda, por favor.",)"
                   R"( "2": "Estou com sede 😀", "5": "Obrigado pela atenção."})");
    GerenciadorFrases store(path);
    ModalFrases dlg(&store);
    dlg.show();
    dlg.lista_frases->setCurrentRow(1);
    dlg.spin_numero->setValue(3);
    dlg.input_frase->setText(u"Pode repetir, por favor?"_s);
    QVERIFY(save_capture(dlg, u"modal_frases.png"_s));
}

QTEST_MAIN(TestModalFrases)
#include "test_modal_frases.moc"
