# The layers checked by symbols: each layer's static library, once archived, fails its build if an
# object in it calls a function of a shared library that the layer may not use (check_layer.sh).
#
# GUI: Qt Gui and Qt Widgets, kept out of the tables and the engine.
# SYSTEM: X11 and its extensions, Wayland and its keymaps, AT-SPI and the click sound's
# libcanberra, called only by the platform.

set(TECLADO_LAYER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_layer.sh)
set(TECLADO_LAYER_DIR ${PROJECT_BINARY_DIR}/layers)
file(MAKE_DIRECTORY ${TECLADO_LAYER_DIR})

find_package(PkgConfig REQUIRED)
# The shared library of a pkg-config module, in the folder the module names.
function(teclado_layer_find_library var module name)
    pkg_get_variable(libdir ${module} libdir)
    find_library(${var} NAMES ${name} HINTS ${libdir} REQUIRED)
endfunction()
teclado_layer_find_library(TECLADO_WAYLAND_CLIENT_LIBRARY wayland-client wayland-client)
teclado_layer_find_library(TECLADO_XKBCOMMON_LIBRARY xkbcommon xkbcommon)
teclado_layer_find_library(TECLADO_ATSPI_LIBRARY atspi-2 atspi)
teclado_layer_find_library(TECLADO_CANBERRA_LIBRARY libcanberra canberra)

# Each library's defined symbols are listed once in the build tree, under its own name, and
# listed again only when the library changes.
set(TECLADO_LAYER_GUI)
set(TECLADO_LAYER_SYSTEM)
function(teclado_layer_symbols group name library)
    set(list ${TECLADO_LAYER_DIR}/${name}.symbols)
    add_custom_command(OUTPUT ${list}
        COMMAND ${TECLADO_LAYER_SCRIPT} symbols ${CMAKE_NM} ${library} ${list}
        DEPENDS ${library} ${TECLADO_LAYER_SCRIPT}
        VERBATIM)
    set(TECLADO_LAYER_${group} ${TECLADO_LAYER_${group}} ${list} PARENT_SCOPE)
endfunction()
teclado_layer_symbols(GUI libQt6Gui $<TARGET_LINKER_FILE:Qt6::Gui>)
teclado_layer_symbols(GUI libQt6Widgets $<TARGET_LINKER_FILE:Qt6::Widgets>)
teclado_layer_symbols(SYSTEM libX11 $<TARGET_LINKER_FILE:X11::X11>)
teclado_layer_symbols(SYSTEM libXtst $<TARGET_LINKER_FILE:X11::Xtst>)
teclado_layer_symbols(SYSTEM libXi $<TARGET_LINKER_FILE:X11::Xi>)
teclado_layer_symbols(SYSTEM libxcb $<TARGET_LINKER_FILE:X11::xcb>)
teclado_layer_symbols(SYSTEM libwayland-client ${TECLADO_WAYLAND_CLIENT_LIBRARY})
teclado_layer_symbols(SYSTEM libxkbcommon ${TECLADO_XKBCOMMON_LIBRARY})
teclado_layer_symbols(SYSTEM libatspi ${TECLADO_ATSPI_LIBRARY})
teclado_layer_symbols(SYSTEM libcanberra ${TECLADO_CANBERRA_LIBRARY})
add_custom_target(teclado_layer_symbols DEPENDS ${TECLADO_LAYER_GUI} ${TECLADO_LAYER_SYSTEM})

# teclado_check_layer(TARGET FORBID GROUP...): TARGET may call nothing the groups' libraries
# define.
function(teclado_check_layer target)
    cmake_parse_arguments(ARG "" "" "FORBID" ${ARGN})
    set(lists)
    foreach(group ${ARG_FORBID})
        list(APPEND lists ${TECLADO_LAYER_${group}})
    endforeach()
    add_dependencies(${target} teclado_layer_symbols)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${TECLADO_LAYER_SCRIPT} check ${CMAKE_NM} $<TARGET_FILE:${target}> ${lists}
        VERBATIM)
endfunction()
