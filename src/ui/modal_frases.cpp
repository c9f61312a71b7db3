#include "ui/modal_frases.h"
