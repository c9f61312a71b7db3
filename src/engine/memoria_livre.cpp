#include "engine/memoria_livre.h"

#include <malloc.h>

namespace {
// Below this a block is reused by the next allocation; above it, it is a list or a text the size
// of a store, allocated once per load or rewrite.
constexpr int LIMIAR_DE_PAGINAS_PROPRIAS = 128 * 1024;
}  // namespace

void ajustar_alocador() {
#ifdef __GLIBC__
    // Fixing the threshold also stops glibc from raising it after the first large free, which
    // had put every later copy of a store back on the heap.
    mallopt(M_MMAP_THRESHOLD, LIMIAR_DE_PAGINAS_PROPRIAS);
#endif
}

void devolver_memoria_livre() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
