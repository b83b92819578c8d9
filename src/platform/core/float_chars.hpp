#pragma once
// Floats to and from text through std::to_chars / std::from_chars, or where the standard library lacks their
// floating-point forms (the browser toolchain's libc++ 13) through the C library with the same results for
// every number our data holds.

#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>

#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#define LB_FLOAT_CHARS_FALLBACK 1
#endif

namespace lb {

/// Reads a float from [first, last) with from_chars' grammar (no leading spaces or '+'); like std::from_chars.
inline std::from_chars_result FloatFromChars(const char* first, const char* last, float& out) {
#ifdef LB_FLOAT_CHARS_FALLBACK
  char buf[64];
  size_t n = static_cast<size_t>(last - first);
  if (n == 0 || n >= sizeof buf || *first == '+' || *first == ' ' || *first == '\t')
    return {first, std::errc::invalid_argument};
  std::memcpy(buf, first, n);
  buf[n] = '\0';
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(buf, &end);
  if (end == buf) return {first, std::errc::invalid_argument};
  if (errno == ERANGE) return {first + (end - buf), std::errc::result_out_of_range};
  out = v;
  return {first + (end - buf), std::errc()};
#else
  return std::from_chars(first, last, out);
#endif
}

/// Writes the shortest text that reads back as `value`; like std::to_chars.
inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
#ifdef LB_FLOAT_CHARS_FALLBACK
  for (int digits = 6; digits <= 9; ++digits) {  // the first precision that round-trips is the shortest
    int n = std::snprintf(first, static_cast<size_t>(last - first), "%.*g", digits, static_cast<double>(value));
    if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
    if (std::strtof(first, nullptr) == value || digits == 9) return {first + n, std::errc()};
  }
  return {last, std::errc::value_too_large};
#else
  return std::to_chars(first, last, value);
#endif
}

/// The same for a whole word of any number type: the integers go straight to std::from_chars.
template <class T>
std::from_chars_result NumberFromChars(const char* first, const char* last, T& out) {
  if constexpr (std::is_same_v<T, float>) return FloatFromChars(first, last, out);
  else return std::from_chars(first, last, out);
}

}  // namespace lb
