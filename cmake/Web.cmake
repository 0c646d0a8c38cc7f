# The WebAssembly build (Emscripten): the libraries come from the prefix that
# tools/web/build-deps.sh fills, the content from a desktop build's assets,
# and the game is packed into cloudhop.html/.js/.wasm/.data. tools/dev web drives it.
set(CLOUDHOP_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Libraries built for the web (tools/web/build-deps.sh)")
set(CLOUDHOP_WEB_ASSETS "" CACHE PATH "Generated content of a desktop build, packed for the browser")
if(NOT IS_DIRECTORY "${CLOUDHOP_WEB_DEPS}/lib")
  message(FATAL_ERROR "no web libraries in ${CLOUDHOP_WEB_DEPS}: run tools/web/build-deps.sh first")
endif()
set(CLOUDHOP_TESTS OFF CACHE BOOL "" FORCE)
set(CLOUDHOP_BENCH OFF CACHE BOOL "" FORCE)
set(CLOUDHOP_ASSETS OFF CACHE BOOL "" FORCE)
set(CLOUDHOP_SANITIZE OFF CACHE BOOL "" FORCE)

list(PREPEND CMAKE_FIND_ROOT_PATH "${CLOUDHOP_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${CLOUDHOP_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${CLOUDHOP_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Headers Emscripten's libc++ lacks (see tools/web/compat); the SDL 1 headers
# Emscripten puts on the path by default must not shadow SDL 2's.
add_compile_options(-isystem "${PROJECT_SOURCE_DIR}/tools/web/compat" -sUSE_SDL=0)

find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
# SDL2_image decodes with its own stb_image, yet its package file asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED)
find_package(libjpeg-turbo REQUIRED)
foreach(pair "SDL2_ttf::SDL2_ttf;SDL2_ttf::SDL2_ttf-static" "SDL2_image::SDL2_image;SDL2_image::SDL2_image-static"
             "libjpeg-turbo::turbojpeg;libjpeg-turbo::turbojpeg-static")
  list(GET pair 0 wanted)
  list(GET pair 1 built)
  if(NOT TARGET ${wanted})
    add_library(${wanted} INTERFACE IMPORTED)
    set_target_properties(${wanted} PROPERTIES INTERFACE_LINK_LIBRARIES ${built})
  endif()
endforeach()
