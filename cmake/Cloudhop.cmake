# Shared build helpers: every library and test binary goes through these so the
# warning and sanitizer flags stay the same everywhere.

add_library(cloudhop_flags INTERFACE)
target_compile_options(cloudhop_flags INTERFACE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wno-missing-field-initializers)
target_include_directories(cloudhop_flags INTERFACE ${PROJECT_SOURCE_DIR})
if(CLOUDHOP_WERROR)
  target_compile_options(cloudhop_flags INTERFACE -Werror)
endif()
if(CLOUDHOP_SANITIZE)
  target_compile_options(cloudhop_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(cloudhop_flags INTERFACE -fsanitize=address,undefined)
endif()
# Every library gets libFuzzer's coverage hooks; the harnesses in fuzz/ add its main.
if(CLOUDHOP_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CLOUDHOP_FUZZ needs clang (CXX=clang++-19)")
  endif()
  target_compile_options(cloudhop_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(cloudhop_flags INTERFACE -fsanitize=address,undefined)
endif()

# Adds the listed directories that exist and hold a CMakeLists.txt.
# CLOUDHOP_ONLY (a list of directories) limits a developer build to some areas.
set(CLOUDHOP_ONLY "" CACHE STRING "Build only these source directories (empty: all)")
function(cloudhop_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(CLOUDHOP_ONLY AND NOT dir IN_LIST CLOUDHOP_ONLY)
      continue()
    endif()
    if(EXISTS "${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory("${PROJECT_SOURCE_DIR}/${dir}")
    endif()
  endforeach()
endfunction()

# cloudhop_library(NAME SOURCES ... [DEPS ...]): a static library with the shared flags.
function(cloudhop_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC cloudhop_flags ${ARG_DEPS})
endfunction()

# cloudhop_test(NAME SOURCES ... [DEPS ...]): one gtest binary registered with ctest.
function(cloudhop_test name)
  if(NOT CLOUDHOP_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE cloudhop_flags ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CLOUDHOP_ASSET_DIR=${CLOUDHOP_ASSET_DIR};SDL_AUDIODRIVER=dummy")
endfunction()
