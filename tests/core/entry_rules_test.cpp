/*
 * Checks the entry rules for years and sums. Each rule returns nullopt for an allowed entry, or
 * else one of the three messages below. The random test ties the fifteen-digit sum rule to the
 * round trip through format_general15 and parse_decimal.
 */
#include "core/entry_rules.h"

#include "core/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <random>
#include <string>

namespace {

// These message texts are shared by the rule tests and by the sentence-case test.
const std::string year_range = "год должен быть от 1992 до 2100";
const std::string negative_sum = "сумма не может быть отрицательной";
const std::string too_many_digits = "в сумме больше 15 значащих цифр";

} // namespace

TEST(EntryRules, YearsFrom1992To2100)
{
    const struct {
        long long year;
        bool allowed;
    } cases[] = {
        {1991, false}, {1992, true}, {2100, true}, {2101, false}, {0, false}, {-2019, false}, {LLONG_MAX, false},
    };
    // LLONG_MAX, zero and a negative year check that the range test takes the full long long
    // without wrapping.
    for (const auto& c : cases)
        EXPECT_EQ(year_entry_problem(c.year), c.allowed ? std::nullopt : std::optional(year_range)) << c.year;
}

TEST(EntryRules, SumsNotBelowZeroWithFifteenSignificantDigits)
{
    const struct {
        const char* number;
        std::optional<std::string> problem;
    } cases[] = {
        {"0", std::nullopt},
        {"-0", std::nullopt},
        {"-0,00", std::nullopt},
        {"-0,01", negative_sum},
        {"-100", negative_sum},
        {"-1234567890123456", negative_sum},
        {"1500000,50", std::nullopt},
        {"123456789012345", std::nullopt},
        {"1234567890123456", too_many_digits},
        {"1234567890123,45", std::nullopt},
        {"1234567890123,456", too_many_digits},
        {"0,000123456789012345", std::nullopt},
        {"0,0001234567890123456", too_many_digits},
        {"123456789012345,000", std::nullopt},
        {"1000000000000000", std::nullopt}, // 1E15: one digit that matters
        {"1,23456789012345E20", std::nullopt},
        {"1,234567890123456E20", too_many_digits},
    };
    // Negative zero is allowed. A negative sum is reported as negative even when it has too many
    // digits. Trailing zeros, leading zeros and the exponent add no significant digits, so 1E15
    // written out counts one.
    for (const auto& c : cases)
        EXPECT_EQ(sum_entry_problem(c.number), c.problem) << c.number;
}

TEST(EntryRules, CountsDigitsFromFirstToLastNonZero)
{
    const struct {
        const char* number;
        int digits;
    } cases[] = {
        {"1500000,50", 8}, {"0,0012", 2}, {"0", 0},      {"000123", 3},
        {"100", 1},        {"-10,01", 4}, {"1,5E-7", 2}, {"2E15", 1},
    };
    // Digits are counted from the first to the last non-zero digit, skipping the sign, the
    // separator and the exponent. For example, 1500000,50 counts 1500000 and 5, which is eight
    // digits.
    for (const auto& c : cases)
        EXPECT_EQ(significant_digits(c.number), c.digits) << c.number;
}

// The rule's point: a sum it lets in is the very sum the document keeps, and
// one with a 16th digit that matters would not be.
TEST(EntryRules, AllowedSumsSurviveTheDocumentsFifteenDigits)
{
    // The sum the document keeps is the value printed with fifteen significant digits and read
    // back.
    const auto kept = [](double value) { return parse_decimal(format_general15(value, ","), ","); };
    // A fixed seed makes each run draw the same 2000 numbers.
    std::mt19937_64 random(20240601);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> point(0, 15);
    for (int n = 0; n < 2000; ++n) {
        for (const int length : {15, 16}) {
            // The first and last digits are drawn from 1 to 9, so the count of significant digits
            // equals the length, 15 or 16.
            std::string number(1, static_cast<char>('1' + digit(random) % 9));
            for (int i = 1; i < length - 1; ++i)
                number += static_cast<char>('0' + digit(random));
            number += static_cast<char>('1' + digit(random) % 9);
            // For 15 digits, a draw of 15 leaves an integer; for 16 digits, every draw inserts a
            // comma. A leading comma gets a zero before it, which adds no significant digit.
            if (const int at = point(random); at < length)
                number.insert(static_cast<std::size_t>(at), ",");
            if (number.front() == ',')
                number.insert(0, "0");

            const auto value = parse_decimal(number, ",");
            ASSERT_TRUE(value) << number;
            if (length == 15) {
                EXPECT_EQ(sum_entry_problem(number), std::nullopt) << number;
                // An allowed sum must come back as the very same double.
                EXPECT_EQ(kept(*value), value) << number;
            } else {
                EXPECT_EQ(sum_entry_problem(number), too_many_digits) << number;
            }
        }
    }
}

TEST(EntryRules, SentenceCaseRaisesTheFirstLetterOnly)
{
    const struct {
        std::string text;
        const char* sentence;
    } cases[] = {
        {year_range, "Год должен быть от 1992 до 2100"},
        {negative_sum, "Сумма не может быть отрицательной"},
        {too_many_digits, "В сумме больше 15 значащих цифр"},
        {"абв", "Абв"},
        {"пятый", "Пятый"},
        {"рубль", "Рубль"},
        {"яблоко", "Яблоко"},
        {"ёлка", "Ёлка"},
        {"sum", "Sum"},
        {"Уже", "Уже"},
        {"15 цифр", "15 цифр"},
        {"", ""},
    };
    // Cyrillic letters across the alphabet, ё included, and Latin letters are raised. Text that
    // starts with a capital or a digit, and empty text, come back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(sentence_case(c.text), c.sentence) << c.text;
}
