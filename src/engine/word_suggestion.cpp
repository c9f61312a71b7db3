#include "engine/word_suggestion.h"
