#pragma once
// std::from_chars for every number type the game reads. Standard libraries
// without a floating-point from_chars (Emscripten's libc++) get one built on
// strtod that keeps from_chars' rules: no leading blanks, no '+', no "0x",
// the C locale's '.', and the end of what was read.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {

// The floating-point reading built on strtold (public so that it is tested
// against std::from_chars where both exist).
template <class T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
  static_assert(std::is_floating_point_v<T>);
  const char* p = first != last && *first == '-' ? first + 1 : first;
  if (p == last || *p == '+' || *p == '-' || std::isspace(static_cast<unsigned char>(*p)))
    return {first, std::errc::invalid_argument};
  // No hexadecimal: "0x10" is the number 0 followed by other text.
  if (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) last = p + 1;
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const long double read = std::strtold(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  const long double size = std::fabs(read);
  const bool outside = std::isfinite(read) && (size > std::numeric_limits<T>::max() ||
                                               (size != 0 && size < std::numeric_limits<T>::denorm_min()));
  if (errno == ERANGE || outside) return {stop, std::errc::result_out_of_range};
  value = static_cast<T>(read);
  return {stop, std::errc()};
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  if constexpr (std::is_floating_point_v<T>)
    return FloatFromChars(first, last, value);
  else
    return std::from_chars(first, last, value);
#endif
}

// The shortest text that reads back as the same double, as std::to_chars
// writes it (fixed or scientific, whichever is shorter, fixed on a tie):
// the printf-built form for libraries without a floating-point to_chars.
inline std::string PrintedRealText(double value) {
  char sci[40];
  int digits = 1;
  for (; digits < 17; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
    if (std::strtod(sci, nullptr) == value) break;
  }
  std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
  if (!std::isfinite(value)) return sci;
  const char* e = std::strchr(sci, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  char fixed[400];
  std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), value);
  return std::strlen(fixed) <= std::strlen(sci) ? fixed : sci;
}

inline std::string RealText(double value) {
#if defined(__cpp_lib_to_chars)
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : PrintedRealText(value);
#else
  return PrintedRealText(value);
#endif
}

}  // namespace engine
