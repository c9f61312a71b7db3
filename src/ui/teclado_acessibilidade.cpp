#include "config/constants.h"
#include "ui/buttons.h"
#include "ui/teclado_widget.h"

#include <QPushButton>

#include <string_view>

namespace {
struct NomeTecla {
    std::u16string_view rotulo;
    const char *nome;
    const char *descricao;
};

// Keys whose label a screen reader would read as a bare symbol, a spelled-out abbreviation or
// nothing at all. Letters are left out: their name falls back to the label, which already
// follows Caps and Shift.
constexpr NomeTecla TECLAS[] = {
    {u"Esc", "Escape", "Envia a tecla Escape"},
    {u"\u232B", "Apagar", "Apaga o caractere antes do cursor; segurada, repete"},
    {u"Tab", "Tabulação", "Envia a tecla Tab"},
    {u"Enter", "Enter", "Quebra a linha e termina a frase"},
    {u"Caps", "Caps Lock", "Liga ou desliga as letras maiúsculas"},
    {u"Shift", "Shift",
     "Liga ou desliga as maiúsculas e o caractere de cima das teclas de dois caracteres"},
    {u"Fn", "Função", "Troca a fila dos números pelas teclas F1 a F12"},
    {u"Ctrl", "Control", "Modificador fixo: vale para a próxima tecla e então se solta"},
    {u"Win", "Windows",
     "Modificador fixo: vale para a próxima tecla; desligada sem uso, envia a tecla Windows"},
    {u"Alt", "Alt", "Modificador fixo: vale para a próxima tecla e então se solta"},
    {u" ", "Espaço", "Escreve um espaço e termina a palavra"},
    {u"\u2190", "Seta para a esquerda", "Move o cursor para a esquerda"},
    {u"\u2191", "Seta para cima", "Move o cursor para cima"},
    {u"\u2193", "Seta para baixo", "Move o cursor para baixo"},
    {u"\u2192", "Seta para a direita", "Move o cursor para a direita"},
    {u"Del", "Delete", "Apaga o caractere depois do cursor"},
    {u"\u2630", "Menu", "Abre o menu de contexto do programa em uso"},
    {u"Colar", "Colar", "Cola o que foi copiado (Ctrl+V)"},
    {u"Home", "Home", "Vai para o início da linha"},
    {u"Copiar", "Copiar", "Copia o que está selecionado (Ctrl+C)"},
    {u"End", "End", "Vai para o fim da linha"},
    {u"Frases", "Frases", "Abre o gerenciador das frases rápidas"},
    {u"Insert", "Insert", "Alterna entre inserir e sobrescrever"},
    {u"PrtScn", "Print Screen", "Envia a tecla Print Screen, que captura a tela"},
    {u"Op\u00E7\u00F5es", "Opções", "Abre as opções do modo de interação e do tempo de dwell"},
};

struct NomeCaractere {
    char16_t caractere;
    const char *nome;
};

// Spoken names of the symbols on the two-character keys; most screen readers skip punctuation
// at their usual settings. Digits are read well as they are.
constexpr NomeCaractere CARACTERES[] = {
    {u'!', "ponto de exclamação"},
    {u'@', "arroba"},
    {u'#', "cerquilha"},
    {u'$', "cifrão"},
    {u'%', "por cento"},
    {u'\u00A8', "trema"},
    {u'&', "e comercial"},
    {u'*', "asterisco"},
    {u'(', "abre parêntese"},
    {u')', "fecha parêntese"},
    {u'-', "hífen"},
    {u'_', "sublinhado"},
    {u'=', "igual"},
    {u'+', "mais"},
    {u'\u00B4', "acento agudo"},
    {u'`', "acento grave"},
    {u'[', "abre colchete"},
    {u'{', "abre chave"},
    {u']', "fecha colchete"},
    {u'}', "fecha chave"},
    {u'~', "til"},
    {u'^', "acento circunflexo"},
    {u',', "vírgula"},
    {u'<', "menor que"},
    {u'.', "ponto"},
    {u'>', "maior que"},
    {u';', "ponto e vírgula"},
    {u':', "dois pontos"},
    {u'\\', "barra invertida"},
    {u'|', "barra vertical"},
    {u'?', "ponto de interrogação"},
    {u'/', "barra"},
    {u'\'', "apóstrofo"},
    {u'"', "aspas"},
};

QString nome_caractere(const QString &c) {
    for (const NomeCaractere &n : CARACTERES) {
        if (c.size() == 1 && c[0] == QChar(n.caractere))
            return QString::fromUtf8(n.nome);
    }
    return c;
}

void nomear(QWidget *botao, const QString &nome, const QString &descricao) {
    botao->setAccessibleName(nome);
    botao->setAccessibleDescription(descricao);
}

// A two-character key is named by both characters, its own first, as it types that one
// unless Caps or Shift is on.
void nomear_duplo(QWidget *botao, const QString &normal) {
    const QString shifted = shift_of(normal);
    const QString nome = nome_caractere(normal);
    const QString nome_shifted = nome_caractere(shifted);
    QString descricao = QStringLiteral("Escreve %1; com Caps ou Shift, %2").arg(nome, nome_shifted);
    if (const QString funcao = fn_of(normal); !funcao.isEmpty())
        descricao += QStringLiteral("; com Fn, %1").arg(funcao);
    nomear(botao, nome + QStringLiteral(", ") + nome_shifted, descricao);
}

void nomear_fila_numerica(const TecladoAjustado &teclado, bool fn) {
    for (auto it = teclado.botoes_numericos.cbegin(); it != teclado.botoes_numericos.cend(); ++it) {
        if (fn)
            nomear(it.value(), fn_of(it.key()),
                   QStringLiteral("Tecla de função %1").arg(fn_of(it.key())));
        else
            nomear_duplo(it.value(), it.key());
    }
}

// The Dwell key is not checkable, so its name carries the state its label marks with "✓".
void nomear_dwell(QPushButton *botao, bool ativo) {
    nomear(botao, ativo ? QStringLiteral("Dwell ligado") : QStringLiteral("Dwell desligado"),
           QStringLiteral("Liga ou desliga o dwell: repousar o ponteiro sobre uma tecla a aciona"));
}
}  // namespace

void TecladoAjustado::_aplicar_nomes_acessiveis() {
    QPushButton *opcoes = nullptr;
    for (DwellButton *botao : std::as_const(dwell_buttons)) {
        const QString rotulo = botao->text();
        if (botao->objectName() == QLatin1String("shift_btn")) {
            nomear_duplo(botao, rotulo.section(QLatin1Char('\n'), -1));
            continue;
        }
        for (const NomeTecla &t : TECLAS) {
            if (rotulo == QStringView(t.rotulo)) {
                nomear(botao, QString::fromUtf8(t.nome), QString::fromUtf8(t.descricao));
                break;
            }
        }
        if (rotulo == QStringLiteral("Op\u00E7\u00F5es"))
            opcoes = botao;
    }
    nomear_fila_numerica(*this, btn_fn && btn_fn->isChecked());

    // Its label gains a "✓" in phrase mode; the checked state already tells a screen reader.
    if (btn_falar)
        nomear(
            btn_falar, QStringLiteral("Falar"),
            QStringLiteral("Modo de frase: o próximo dígito escreve a frase rápida guardada nele"));

    // Connected after the keys' own handlers, so the names follow the relabelling they do.
    if (btn_fn)
        connect(btn_fn, &QPushButton::toggled, this,
                [this](bool fn) { nomear_fila_numerica(*this, fn); });
    if (btn_dwell) {
        nomear_dwell(btn_dwell, dwell_ativo);
        const auto seguir_dwell = [this] { nomear_dwell(btn_dwell, dwell_ativo); };
        connect(btn_dwell, &QPushButton::clicked, this, seguir_dwell);
        if (opcoes)
            connect(opcoes, &QPushButton::clicked, this, seguir_dwell);
    }
}

void TecladoAjustado::_nomear_sugestao(DwellButton *botao, const QString &texto, bool frase) {
    // Named after the whole text, as the label of a long phrase is cut short.
    nomear(botao, texto.isEmpty() ? QStringLiteral("Sem sugestão") : texto,
           frase ? QStringLiteral("Sugestão de frase: escreve a frase inteira")
                 : QStringLiteral("Sugestão de palavra: completa a palavra"));
}
