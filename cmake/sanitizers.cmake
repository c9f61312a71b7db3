# TECLADO_SANITIZE builds every target with AddressSanitizer and UndefinedBehaviorSanitizer.
# Any report ends the process, so a test that trips one fails instead of printing and going on.
# TECLADO_BUILD_FUZZ adds the libFuzzer targets in fuzz/; it needs clang, whose coverage
# instrumentation then goes into every target so that the fuzzers see inside the library.
option(TECLADO_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TECLADO_BUILD_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(TECLADO_SANITIZE OR TECLADO_BUILD_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TECLADO_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TECLADO_BUILD_FUZZ needs clang: configure with "
            "-DCMAKE_CXX_COMPILER=clang++")
    endif()
    # C++ only: the generated Wayland protocol code is C, and may be built by another compiler.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fsanitize=fuzzer-no-link>)
endif()
