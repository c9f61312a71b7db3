#include "ui/modal_opcoes.h"
