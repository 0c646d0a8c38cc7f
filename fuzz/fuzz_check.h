#pragma once
// Shared by every harness: a failed property stops the run like a crash, so
// libFuzzer keeps the input that broke it.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/core/log.h"

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

namespace fuzz {

// Bytes as the text a file would give.
inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// Content warnings are expected on almost every input; printing them would
// cost more than the parsing.
inline void QuietLog() { engine::Log::SetEcho(false); }

}  // namespace fuzz
