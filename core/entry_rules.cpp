/*
 * Checks typed years and sums, and capitalises messages. sum_entry_problem relies on
 * significant_digits, which reads only the mantissa, so an exponent never counts towards the digit
 * limit. sentence_case works on raw UTF-8 bytes: ASCII letters and the two-byte Cyrillic lowercase
 * forms.
 */
#include "core/entry_rules.h"

#include "core/number_format.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number without its exponent: the exponent moves the point, it adds no
// digits.
std::string_view mantissa(std::string_view number) { return number.substr(0, number.find_first_of("eE")); }

} // namespace

std::optional<std::string> year_entry_problem(long long year)
{
    // Both bounds are inclusive.
    if (year >= first_entry_year && year <= last_entry_year)
        return std::nullopt;
    return "год должен быть от " + format_int(first_entry_year) + " до " + format_int(last_entry_year);
}

std::optional<std::string> sum_entry_problem(std::string_view number)
{
    const int digits = significant_digits(number);
    // "-0" and "-0,00" have no significant digits and pass; "-0,5" is refused.
    if (number.starts_with('-') && digits > 0)
        return "сумма не может быть отрицательной";
    if (digits > max_sum_significant_digits)
        return "в сумме больше " + format_int(max_sum_significant_digits) + " значащих цифр";
    return std::nullopt;
}

int significant_digits(std::string_view number)
{
    int digits = 0;
    int zeros_in_a_row = 0; // they count only when a non-zero digit follows
    // Signs and separators are skipped. Leading zeros add nothing, because they are passed over
    // while digits is still 0.
    for (const char c : mantissa(number)) {
        if (!is_digit(c))
            continue;
        if (c == '0') {
            if (digits > 0)
                ++zeros_in_a_row;
            continue;
        }
        // Zeros between non-zero digits count only once a non-zero digit follows. "1005" counts 1,
        // holds two zeros, then adds 3 for the 5, giving 4; trailing zeros are never added.
        digits += zeros_in_a_row + 1;
        zeros_in_a_row = 0;
    }
    return digits;
}

std::string sentence_case(std::string_view text)
{
    std::string result(text);
    if (result.empty())
        return result;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(result[i]); };
    // Latin lowercase moves by the ASCII case distance.
    if (byte(0) >= 'a' && byte(0) <= 'z') {
        result[0] = static_cast<char>(byte(0) - 'a' + 'A');
    } else if (result.size() >= 2) {
        // In UTF-8 "а".."п" are D0 B0..BF, "р".."я" D1 80..8F and "ё" D1 91;
        // "А".."Я" are D0 90..AF and "Ё" D0 81.
        if (byte(0) == 0xD0 && byte(1) >= 0xB0 && byte(1) <= 0xBF) {
            // For example 0xB5 - 0x20 is 0x95, and the lead byte stays D0.
            result[1] = static_cast<char>(byte(1) - 0x20);
        } else if (byte(0) == 0xD1 && byte(1) >= 0x80 && byte(1) <= 0x8F) {
            result[0] = static_cast<char>(0xD0);
            // The lead byte changes to D0, and 0x80..0x8F plus 0x20 is 0xA0..0xAF.
            result[1] = static_cast<char>(byte(1) + 0x20);
        } else if (byte(0) == 0xD1 && byte(1) == 0x91) {
            result[0] = static_cast<char>(0xD0);
            result[1] = static_cast<char>(0x81);
        }
    }
    // Any other first byte, such as a digit, a capital or punctuation, is left as it is.
    return result;
}
