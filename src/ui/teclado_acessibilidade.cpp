#include "ui/teclado_widget.h"

void TecladoAjustado::_aplicar_nomes_acessiveis() {}
