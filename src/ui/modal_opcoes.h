#pragma once

#include "config/config_record.h"
#include "config/option_settings.h"
#include "config/scan_settings.h"
#include "config/suggestion_settings.h"
#include "ui/dwell_alvo.h"

#include <QDialog>
#include <QList>
#include <QString>

class DwellButton;
class DwellCycle;
class QCheckBox;
class QLabel;
class QSlider;

// The options dialog: the interaction mode and the dwell duration, saved in the configuration
// file when closed with "FECHAR E SALVAR"; the general options and the prediction ones, saved
// in their own settings files; all applied at once to the keyboard that opened the dialog.
class ModalOpcoes : public QDialog {
    Q_OBJECT

public:
    explicit ModalOpcoes(QWidget *parent = nullptr);

    // Dwell on every control, as on the keys: off until the keyboard window says otherwise.
    void set_dwell(bool enabled, int duration_ms);

    // The interaction modes, exactly one checked.
    QCheckBox *cb_clicar = nullptr;
    QCheckBox *cb_focalizar = nullptr;
    QCheckBox *cb_rastrear = nullptr;
    // The dwell duration and the scanning speed, each with the label that shows its value, and
    // the position read from the file when the dialog was built, clamped into 0..100.
    QSlider *sli_dur = nullptr;
    QLabel *label_duracao = nullptr;
    int sli_dur_value = DURACAO_SLIDER_PADRAO;
    QSlider *sli_vel = nullptr;
    QLabel *label_vel = nullptr;
    // A slider's step down and up, one page of 10 a press: the duration changes by 170 ms.
    PassosDwell passos_dur;
    PassosDwell passos_vel;
    // The general options, kept in the options file.
    QCheckBox *cb_som = nullptr;
    QCheckBox *cb_teclado_numerico = nullptr;
    QCheckBox *cb_painel_ponteiro = nullptr;
    // Space kept at the bottom of the screen while the keyboard sits there.
    QCheckBox *cb_reservar_espaco = nullptr;
    // Whether the bars offer anything, the base vocabulary fills the word bar, and a chosen
    // word goes out with a blank; kept in the suggestion settings file.
    QCheckBox *cb_previsao = nullptr;
    QCheckBox *cb_vocabulario_base = nullptr;
    QCheckBox *cb_espaco = nullptr;
    QCheckBox *cb_maiuscula = nullptr;
    // The look, kept in the options file too: each press of the button offers the next theme.
    DwellButton *btn_tema = nullptr;
    Theme tema = Theme::Dark;
    QCheckBox *cb_letras_maiores = nullptr;
    OptionSettings obter_opcoes() const;
    SuggestionSettings obter_sugestoes() const;
    // The physical key that acts as the scanning switch; each press offers the next one. With
    // the speed, kept in the scanning settings file.
    DwellButton *btn_tecla_acionadora = nullptr;
    SwitchKey tecla_acionadora = SwitchKey::NoKey;
    // As the scanning file held it when the dialog opened.
    bool dwell_junto = false;
    // Speed and key from the controls.
    ScanSettings obter_rastreio() const;
    DwellButton *btn_salvar = nullptr;
    // Every control dwell reaches.
    QList<DwellCycle *> alvos_dwell;

    void _carregar_config();
    // Keeps exactly one mode check box checked, as a group of radio buttons would.
    void garantir_selecao_unica(QCheckBox *clicado, bool estado);
    void _salvar_config();
    void _salvar_e_fechar();
    // Whether the last save went through, for the keyboard's sign.
    bool config_salva = true;
    // Mode, position and dwell time from the controls; no other keys.
    ConfigRecord obter_config() const;

    // 300 plus the whole part, toward zero, of valor × 17; unbounded.
    static int _converter_slider_para_ms(double valor);
    // The record the keyboard window starts with, read from the configuration file.
    static ConfigRecord carregar_config_estatica();

private:
    QString modo_dos_controles() const;
};
