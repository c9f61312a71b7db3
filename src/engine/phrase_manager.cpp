#include "engine/phrase_manager.h"
