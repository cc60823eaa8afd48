// The browser build's C++ library (the libc++ of Debian's Emscripten 3.1.6) lacks a few pieces
// of C++20 that the sources use. The build includes this header before each of its C++ sources
// (web/Libraries.cmake), and it supplies them as the standard describes them, only where the
// library has none, so that the sources stay the same for every build.
#pragma once

#include <version>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
template <class T>
  requires(!is_array_v<T>)
unique_ptr<T> make_unique_for_overwrite() {
  return unique_ptr<T>(new T);
}
template <class T>
  requires(is_unbounded_array_v<T>)
unique_ptr<T> make_unique_for_overwrite(size_t n) {
  return unique_ptr<T>(new remove_extent_t<T>[n]);
}
#endif

// from_chars for double: the text from_chars reads (an optional "-", digits with an optional
// point, an exponent as the format allows, or "inf", "infinity", "nan"), converted by strtod,
// which rounds as correctly; the program never leaves the "C" locale, whose point is ".".
#if !defined(__cpp_lib_to_chars)
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto startsWith = [&](const char* at, const char* word) {
    for (; *word != 0; ++at, ++word)
      if (at == last || tolower(static_cast<unsigned char>(*at)) != *word) return false;
    return true;
  };
  if (startsWith(p, "inf") || startsWith(p, "nan")) {
    const string text(first, last);
    char* end = nullptr;
    value = strtod(text.c_str(), &end);
    return {first + (end - text.c_str()), errc{}};
  }
  const char* digits = p;
  while (p != last && isDigit(*p)) ++p;
  bool any = p != digits;
  if (p != last && *p == '.') {
    ++p;
    const char* fraction = p;
    while (p != last && isDigit(*p)) ++p;
    any = any || p != fraction;
  }
  if (!any) return {first, errc::invalid_argument};
  const bool exponentAllowed = format != chars_format::fixed;
  const bool exponentNeeded = format == chars_format::scientific;
  bool exponent = false;
  if (exponentAllowed && p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && isDigit(*q)) {
      while (q != last && isDigit(*q)) ++q;
      p = q;
      exponent = true;
    }
  }
  if (exponentNeeded && !exponent) return {first, errc::invalid_argument};
  const string text(first, p);
  errno = 0;
  const double read = strtod(text.c_str(), nullptr);
  if (errno == ERANGE && (read == 0.0 || isinf(read))) return {p, errc::result_out_of_range};
  value = read;
  return {p, errc{}};
}

// to_chars for double with a format and a precision: the text printf's "%.*e", "%.*f", "%.*g"
// or "%.*a" (without its "0x") gives, as the standard describes it.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  const char* spec = format == chars_format::scientific ? "%.*e"
                     : format == chars_format::fixed    ? "%.*f"
                     : format == chars_format::hex      ? "%.*a"
                                                        : "%.*g";
  const int length = snprintf(nullptr, 0, spec, precision, value);
  string text(size_t(length), '\0');
  snprintf(text.data(), text.size() + 1, spec, precision, value);
  if (const size_t x = text.find('x'); format == chars_format::hex && x != string::npos) text.erase(x - 1, 2);
  if (text.size() > size_t(last - first)) return {last, errc::value_too_large};
  memcpy(first, text.data(), text.size());
  return {first + text.size(), errc{}};
}
#endif

}  // namespace std
