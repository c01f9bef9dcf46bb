// Included before every source of the web build. Emscripten's C++ library is older than the
// desktop's and lacks a few C++20 pieces the core uses; they are supplied here.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
template <typename T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
template <typename T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite() {
    return unique_ptr<T>(new T);
}
} // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
namespace std {
// Fixed notation only, as the core uses it: digits with at most one '.', read correctly
// rounded by the C library's strtod.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format) {
    char text[64];
    const size_t n = static_cast<size_t>(last - first);
    if (n == 0 || n >= sizeof text)
        return {first, errc::invalid_argument};
    memcpy(text, first, n);
    text[n] = '\0';
    char* end = nullptr;
    const double read = strtod(text, &end);
    if (end == text)
        return {first, errc::invalid_argument};
    value = read;
    return {first + (end - text), errc()};
}

// Fixed notation with the fewest fraction digits that read back to the same value, which is
// the shortest form for the values the core writes (positions 0 .. 100).
inline to_chars_result to_chars(char* first, char* last, double value, chars_format) {
    char text[400];
    int n = 0;
    for (int digits = 0; digits <= 17; ++digits) {
        n = snprintf(text, sizeof text, "%.*f", digits, value);
        if (strtod(text, nullptr) == value)
            break;
    }
    if (n < 0 || n > last - first)
        return {last, errc::value_too_large};
    memcpy(first, text, static_cast<size_t>(n));
    return {first + n, errc()};
}
} // namespace std
#endif
