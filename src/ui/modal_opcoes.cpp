#include "ui/modal_opcoes.h"

#include "config/constants.h"
#include "engine/json_store.h"
#include "ui/tema.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

QString texto_duracao(int posicao) {
    return QStringLiteral("Dura\u00E7\u00E3o da focaliza\u00E7\u00E3o: ") +
           QString::number(posicao);
}

QString texto_velocidade(int posicao) {
    return QStringLiteral("Velocidade de rastreamento: ") + QString::number(posicao);
}

QLabel *rotulo(const QString &texto, const QString &nome, QWidget *pai) {
    auto *label = new QLabel(texto, pai);
    label->setObjectName(nome);
    return label;
}

QHBoxLayout *linha_do_slider(const QString &menor, QSlider *slider, const QString &maior,
                             QWidget *pai) {
    auto *linha = new QHBoxLayout;
    linha->addWidget(rotulo(menor, QStringLiteral("label_extremos"), pai));
    linha->addWidget(slider);
    linha->addWidget(rotulo(maior, QStringLiteral("label_extremos"), pai));
    return linha;
}

}  // namespace

ModalOpcoes::ModalOpcoes(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Op\u00E7\u00F5es"));
    setFixedSize(450, 720);
    setWindowFlags(Qt::WindowStaysOnTopHint | Qt::Dialog);
    setStyleSheet(estilo_opcoes());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 20, 25, 20);
    layout->setSpacing(8);

    const QString sub_titulo = QStringLiteral("sub_titulo");
    QLabel *titulo =
        rotulo(QStringLiteral("OP\u00C7\u00D5ES"), QStringLiteral("titulo_principal"), this);
    titulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(titulo);
    layout->addWidget(rotulo(QStringLiteral("GERAL"), sub_titulo, this));
    // The general and text-prediction options are shown but nothing stores or reads them.
    layout->addWidget(new QCheckBox(QStringLiteral("Usar som de clique"), this));
    layout->addWidget(new QCheckBox(
        QStringLiteral("Mostrar teclas para facilitar a movimenta\u00E7\u00E3o pela tela"), this));
    layout->addWidget(new QCheckBox(QStringLiteral("Ativar teclado num\u00E9rico"), this));
    layout->addWidget(rotulo(QStringLiteral("PREVIS\u00C3O DE TEXTO"), sub_titulo, this));
    layout->addWidget(new QCheckBox(QStringLiteral("Usar previs\u00E3o de tempo"), this));
    layout->addWidget(
        new QCheckBox(QStringLiteral("Inserir espa\u00E7o ap\u00F3s palavras previstas"), this));
    layout->addWidget(rotulo(QStringLiteral("PARA USAR O TECLADO VIRTUAL"), sub_titulo, this));

    cb_clicar = new QCheckBox(QStringLiteral("Clicar em tecla"), this);
    cb_focalizar = new QCheckBox(QStringLiteral("Focalizar teclas"), this);
    cb_rastrear = new QCheckBox(QStringLiteral("Rastrear teclas"), this);

    // Loaded before the exclusivity is connected, so a stored mode is shown as it is.
    _carregar_config();
    for (QCheckBox *cb : {cb_clicar, cb_focalizar, cb_rastrear}) {
        connect(cb, &QCheckBox::toggled, this,
                [this, cb](bool estado) { garantir_selecao_unica(cb, estado); });
    }

    layout->addWidget(cb_clicar);
    layout->addWidget(cb_focalizar);
    label_duracao = rotulo(texto_duracao(sli_dur_value), QStringLiteral("label_comum"), this);
    layout->addWidget(label_duracao);

    sli_dur = new QSlider(Qt::Horizontal, this);
    sli_dur->setRange(0, 100);
    sli_dur->setValue(sli_dur_value);
    connect(sli_dur, &QSlider::valueChanged, this,
            [this](int valor) { label_duracao->setText(texto_duracao(valor)); });
    layout->addLayout(
        linha_do_slider(QStringLiteral("Menor"), sli_dur, QStringLiteral("Maior"), this));

    layout->addWidget(cb_rastrear);
    label_vel = rotulo(texto_velocidade(50), QStringLiteral("label_comum"), this);
    layout->addWidget(label_vel);
    sli_vel = new QSlider(Qt::Horizontal, this);
    sli_vel->setRange(0, 100);
    sli_vel->setValue(50);
    connect(sli_vel, &QSlider::valueChanged, this,
            [this](int valor) { label_vel->setText(texto_velocidade(valor)); });
    layout->addLayout(linha_do_slider(QStringLiteral("Mais R\u00E1pido"), sli_vel,
                                      QStringLiteral("Mais Lento"), this));

    layout->addStretch();
    auto *fechar = new QPushButton(QStringLiteral("FECHAR E SALVAR"), this);
    connect(fechar, &QPushButton::clicked, this, &ModalOpcoes::_salvar_e_fechar);
    layout->addWidget(fechar);
}

void ModalOpcoes::_carregar_config() {
    const MapaOrdenado<QJsonValue> objeto = carregar_objeto_json(CONFIG_PATH());
    const QString modo = modo_armazenado(objeto).value_or(QStringLiteral("clicar"));
    sli_dur_value = posicao_armazenada(objeto).value_or(DURACAO_SLIDER_PADRAO);
    cb_clicar->setChecked(modo == u"clicar");
    cb_focalizar->setChecked(modo == u"focalizar");
    cb_rastrear->setChecked(modo == u"rastrear");
}

void ModalOpcoes::garantir_selecao_unica(QCheckBox *clicado, bool estado) {
    // Signals are blocked so that these changes do not come back here.
    if (estado) {
        for (QCheckBox *cb : {cb_clicar, cb_focalizar, cb_rastrear}) {
            if (cb == clicado)
                continue;
            cb->blockSignals(true);
            cb->setChecked(false);
            cb->blockSignals(false);
        }
    } else {
        clicado->blockSignals(true);
        clicado->setChecked(true);
        clicado->blockSignals(false);
    }
}

QString ModalOpcoes::modo_dos_controles() const {
    if (cb_focalizar->isChecked())
        return QStringLiteral("focalizar");
    if (cb_rastrear->isChecked())
        return QStringLiteral("rastrear");
    return QStringLiteral("clicar");
}

void ModalOpcoes::_salvar_config() {
    // A failed write keeps the old file; the choice still holds for this run.
    salvar_config_json(CONFIG_PATH(), modo_dos_controles(), sli_dur->value());
}

void ModalOpcoes::_salvar_e_fechar() {
    _salvar_config();
    accept();
}

ConfigRecord ModalOpcoes::obter_config() const {
    ConfigRecord record;
    record.modo = modo_dos_controles();
    record.duracao_slider = sli_dur->value();
    record.duracao_ms = _converter_slider_para_ms(sli_dur->value());
    return record;
}

int ModalOpcoes::_converter_slider_para_ms(double valor) {
    return duracao_do_slider(valor);
}

ConfigRecord ModalOpcoes::carregar_config_estatica() {
    return ler_config(CONFIG_PATH());
}
