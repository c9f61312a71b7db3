#include "engine/phrase_suggestion.h"
