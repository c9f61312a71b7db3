#include "engine/json_store.h"
