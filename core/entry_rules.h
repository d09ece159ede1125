// What a user may enter as a year or a sum, wherever it is entered: a table
// cell, the edit dialog, a paste, a CSV import. Each check gives the reason a
// value is refused, in Russian and in lower case, so that it can follow
// "Строка 3: «…» — "; sentence_case() makes it open a message box.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The financial years a case may hold; the law's checks use the same range.
inline constexpr int first_entry_year = 1992;
inline constexpr int last_entry_year = 2100;

// A document keeps a sum's 15 significant digits; a sum with more would
// silently change on save.
inline constexpr int max_sum_significant_digits = 15;

// "год должен быть от 1992 до 2100" outside the range, else nothing.
std::optional<std::string> year_entry_problem(long long year);

// Why a sum typed as `number` may not be entered, or nothing. `number` is
// plain: a sign, digits, at most one "," or "." and an exponent, without
// digit groups or a currency mark. Whether it is a number at all is the
// reader's question; this one only checks that it is not below zero ("-0"
// is zero) and has at most 15 significant digits.
std::optional<std::string> sum_entry_problem(std::string_view number);

// The significant digits of a plain number's mantissa: from its first to its
// last non-zero digit, so neither leading zeros nor trailing ones count
// ("1500000,50" has 8, "0,0012" has 2, "0" has 0). Any number of at most 15
// is one a double carries exactly to 15 digits, and so the document too.
int significant_digits(std::string_view number);

// The text with its first letter, Latin or Cyrillic, in upper case:
// "год должен быть..." -> "Год должен быть...".
std::string sentence_case(std::string_view text);
