#pragma once
// std::from_chars and std::to_chars for floating point as well as integers. The browser build's
// C++ library has only the integer overloads; there floating point is read by strtod on a bounded
// copy with the same rules (no leading blank or '+', no hex, the "C" locale the program never
// changes) and written by the shortest %g that reads back the same.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace eng {

/// Parses a number of type T at the start of [first, last), as std::from_chars does.
template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    if constexpr (std::is_integral_v<T>) {
        return std::from_chars(first, last, value);
    } else {
        const std::string text(first, last);
        const char* s = text.c_str();
        const bool sign = *s == '-';
        const char* digits = s + (sign ? 1 : 0);
        const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
        if (text.empty() || *s == '+' || std::isspace(static_cast<unsigned char>(*s)) || hex ||
            (sign && (*digits == '+' || *digits == '-')))
            return {first, std::errc::invalid_argument};
        char* end = nullptr;
        errno = 0;
        const double parsed = std::strtod(s, &end);
        if (end == s)
            return {first, std::errc::invalid_argument};
        const char* stop = first + (end - s);
        if (errno == ERANGE ||
            std::fabs(parsed) > static_cast<double>(std::numeric_limits<T>::max()))
            return {stop, std::errc::result_out_of_range};
        value = static_cast<T>(parsed);
        return {stop, std::errc()};
    }
#endif
}

/// The shortest text that reads back (with fromChars) as exactly `value`.
inline std::string shortestText(float value) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
#else
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value)
            break;
    }
    return buf;
#endif
}

}  // namespace eng
