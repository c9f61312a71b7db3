#include "engine/memoria_livre.h"

#include <malloc.h>

// The sanitizers bring an allocator of their own, which glibc's trimming knows nothing of.
#if defined(__SANITIZE_ADDRESS__)
#define ALOCADOR_DA_GLIBC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define ALOCADOR_DA_GLIBC 0
#endif
#endif
#if !defined(ALOCADOR_DA_GLIBC) && defined(__GLIBC__)
#define ALOCADOR_DA_GLIBC 1
#elif !defined(ALOCADOR_DA_GLIBC)
#define ALOCADOR_DA_GLIBC 0
#endif

namespace {
// Below this a block is reused by the next allocation; above it, it is a list or a text the size
// of a store, allocated once per load or rewrite.
constexpr int LIMIAR_DE_PAGINAS_PROPRIAS = 128 * 1024;
}  // namespace

void ajustar_alocador() {
#if ALOCADOR_DA_GLIBC
    // Fixing the threshold also stops glibc from raising it after the first large free, which
    // had put every later copy of a store back on the heap.
    mallopt(M_MMAP_THRESHOLD, LIMIAR_DE_PAGINAS_PROPRIAS);
#endif
}

void devolver_memoria_livre() {
#if ALOCADOR_DA_GLIBC
    malloc_trim(0);
#endif
}
