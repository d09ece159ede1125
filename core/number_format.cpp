#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace {

std::string_view trim_blanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string replace_point(std::string_view text, std::string_view decimal_separator)
{
    std::string result;
    result.reserve(text.size() + decimal_separator.size());
    for (char c : text) {
        if (c == '.')
            result += decimal_separator;
        else
            result += c;
    }
    return result;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point or comma and nothing else, read exactly
// where that is simple: up to 15 significant digits are a whole number a
// double holds exactly, and so is 10^k up to k = 22; their quotient, rounded
// once, is the nearest double to the decimal, which is what from_chars gives
// too. Nothing otherwise.
std::optional<double> simple_decimal(std::string_view text)
{
    static constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t digits = 0;
    int significant = 0;
    int after_point = -1;
    bool any_digit = false;
    for (const char c : text) {
        if ((c == '.' || c == ',') && after_point < 0) {
            after_point = 0;
            continue;
        }
        if (!is_digit(c))
            return std::nullopt;
        any_digit = true;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        if (digits != 0 && ++significant > 15)
            return std::nullopt;
        if (after_point >= 0 && ++after_point > 22)
            return std::nullopt;
    }
    if (!any_digit)
        return std::nullopt;
    const double whole = static_cast<double>(digits);
    return after_point > 0 ? whole / powers_of_ten[after_point] : whole;
}

} // namespace

std::string format_int(std::int64_t value)
{
    std::array<char, 24> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string{};
}

std::string format_fixed2(double value, std::string_view decimal_separator)
{
    std::array<char, 400> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    if (ec != std::errc())
        return {};
    std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    // A negative value that rounds to zero (or -0 itself) is shown as zero.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos)
        text.remove_prefix(1);
    return replace_point(text, decimal_separator);
}

std::string format_general15(double value, std::string_view decimal_separator)
{
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? "0" : std::string{};
    std::array<char, 64> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
    if (ec != std::errc())
        return {};
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const auto e = text.find('e');
    if (e == std::string_view::npos)
        return replace_point(text, decimal_separator);

    // "5e-05" -> "5E-5", "1e+15" -> "1E15"
    std::string result = replace_point(text.substr(0, e), decimal_separator);
    result += 'E';
    std::string_view exponent = text.substr(e + 1);
    if (exponent.front() == '-') {
        result += '-';
        exponent.remove_prefix(1);
    } else if (exponent.front() == '+') {
        exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent.front() == '0')
        exponent.remove_prefix(1);
    result += exponent;
    return result;
}

std::optional<std::int32_t> parse_int32(std::string_view text)
{
    // Up to nine bare digits, as every year and count in a document is: no
    // overflow is possible, so no checks are needed.
    if (!text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), is_digit)) {
        std::int32_t value = 0;
        for (const char c : text)
            value = value * 10 + (c - '0');
        return value;
    }
    text = trim_blanks(text);
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    // One sign at most: "+-5" is not a number.
    if (text.empty() || !(is_digit(text.front()) || (text.front() == '-' && !plus)))
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> parse_decimal(std::string_view text, std::string_view decimal_separator)
{
    // The usual sum, plain digits with a point or a comma, is read at once (a
    // document's reader comes here for every sum); a separator with digits
    // in it would give those digits another meaning.
    if (std::none_of(decimal_separator.begin(), decimal_separator.end(), is_digit))
        if (const auto simple = simple_decimal(text))
            return simple;
    text = trim_blanks(text);
    std::string normalized;
    normalized.reserve(text.size());
    int separators = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!decimal_separator.empty() && text.substr(i).starts_with(decimal_separator)) {
            normalized += '.';
            ++separators;
            i += decimal_separator.size();
        } else if (text[i] == ',' || text[i] == '.') {
            normalized += '.';
            ++separators;
            ++i;
        } else {
            normalized += text[i];
            ++i;
        }
    }
    if (separators > 1)
        return std::nullopt;

    std::string_view number = normalized;
    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    // Only digits may lead: rules out "inf", "nan", hexadecimal and a bare sign.
    if (number.empty() || !(is_digit(number.front()) || number.front() == '.'))
        return std::nullopt;
    if (number.front() == '.' && (number.size() == 1 || !is_digit(number[1])))
        return std::nullopt;
    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::string_view russian_plural(std::int64_t count, std::string_view one, std::string_view few, std::string_view many)
{
    const std::int64_t last_two = (count < 0 ? -count : count) % 100;
    const std::int64_t last = last_two % 10;
    if (last_two >= 11 && last_two <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}
