/*
 * Checks the text conversions for numbers: two-decimal and fifteen-digit general output with a
 * chosen separator, and int32 and decimal parsing that returns nullopt for anything not wholly a
 * number. The last test holds parse_decimal to the exact doubles std::from_chars gives, over
 * listed hard cases and random texts.
 */
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>

TEST(NumberFormat, FixedWithTwoDecimals)
{
    // The separator is the string passed in, and large values are written out in full rather than
    // with an exponent.
    EXPECT_EQ(format_fixed2(3000000, ","), "3000000,00");
    EXPECT_EQ(format_fixed2(12.5, ","), "12,50");
    EXPECT_EQ(format_fixed2(-50, "."), "-50.00");
    EXPECT_EQ(format_fixed2(0.005, ","), "0,01");
    EXPECT_EQ(format_fixed2(1e20, ","), "100000000000000000000,00");
    // No "-0,00": a negative value that rounds to zero is zero.
    EXPECT_EQ(format_fixed2(-0.004, ","), "0,00");
    EXPECT_EQ(format_fixed2(-0.0, ","), "0,00");
    // -0.006 rounds to a whole cent away from zero, so its sign stays.
    EXPECT_EQ(format_fixed2(-0.006, ","), "-0,01");
}

TEST(NumberFormat, GeneralWithFifteenDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {600000, "600000"}, {12.5, "12,5"},     {0.0001, "0,0001"},
        {0.00005, "5E-5"},  {1e15, "1E15"},     {0, "0"},
        {-12.25, "-12,25"}, {1.5e-7, "1,5E-7"}, {123456789012345.0, "123456789012345"},
        {0.1 + 0.2, "0,3"}, {-1e20, "-1E20"},
    };
    // Exponent form starts below 0.0001 and at 1E15, the first power of ten with sixteen digits.
    // 0.1 + 0.2 is held as 0.30000000000000004 but prints as 0,3, because only fifteen significant
    // digits are kept.
    for (const auto& c : cases)
        EXPECT_EQ(format_general15(c.value, ","), c.text) << c.value;
}

TEST(NumberFormat, ParsesIntegers)
{
    EXPECT_EQ(parse_int32("42"), 42);
    EXPECT_EQ(parse_int32("-2"), -2);
    // Surrounding spaces are accepted, and so is one plus sign.
    EXPECT_EQ(parse_int32(" 7 "), 7);
    EXPECT_EQ(parse_int32("+3"), 3);
    // Nine digits are read on a shorter road than ten; both ends agree.
    EXPECT_EQ(parse_int32("999999999"), 999999999);
    // Leading zeros count toward the length but not toward the value.
    EXPECT_EQ(parse_int32("000000001"), 1);
    EXPECT_EQ(parse_int32("0000000012"), 12);
    EXPECT_EQ(parse_int32("2147483647"), 2147483647);
    // Anything beyond int32, a second sign, inner text or another base gives nullopt.
    for (const char* bad : {"", " ", "abc", "3 years", "1.5", "2147483648", "-", "0x10", "+-5", "-+5", "++5", "--5"})
        EXPECT_EQ(parse_int32(bad), std::nullopt) << bad;
}

TEST(NumberFormat, ParsesDecimalsWithEitherSeparator)
{
    // Either separator is read, whichever separator is passed in.
    EXPECT_EQ(parse_decimal("12,5", ","), 12.5);
    EXPECT_EQ(parse_decimal("12.5", ","), 12.5);
    EXPECT_EQ(parse_decimal("12,5", "."), 12.5);
    EXPECT_EQ(parse_decimal("-0,25", ","), -0.25);
    EXPECT_EQ(parse_decimal("5E-5", ","), 0.00005);
    EXPECT_EQ(parse_decimal("1,5E-7", ","), 1.5e-7);
    EXPECT_EQ(parse_decimal("1E15", ","), 1e15);
    EXPECT_EQ(parse_decimal("600000", ","), 600000);
    // Mixing both separators, repeating one, a trailing unit, hex floats, inf and nan are all
    // refused.
    for (const char* bad : {"", "1,2,3", "1.2,3", "abc", "inf", "nan", "12р", "-", ",", "0x1p3"})
        EXPECT_EQ(parse_decimal(bad, ","), std::nullopt) << bad;
}

// Plain decimals take a quicker road than from_chars; it must end at the very
// same double, last bit and sign of zero included, or refuse the same texts.
TEST(NumberFormat, DecimalsReadExactlyAsFromCharsReadsThem)
{
    // The reference reading must consume the whole text, in fixed or scientific form.
    const auto from_chars_reading = [](const std::string& text) -> std::optional<double> {
        double value = 0;
        const char* const end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
        if (error != std::errc() || stop != end)
            return std::nullopt;
        return value;
    };
    // Bits are compared rather than values, so a zero with the wrong sign fails.
    const auto same = [](std::optional<double> a, std::optional<double> b) {
        return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
    };
    // These hand-picked texts sit near the limits of a double. 9007199254740993 lies halfway
    // between two doubles, 9999999999999999 has sixteen digits, and the long fractions hold more
    // digits than a double keeps.
    std::vector<std::string> texts = {"5.",
                                      ".5",
                                      "0.",
                                      "0",
                                      "00012.3400",
                                      "999999999999999",
                                      "9999999999999999",
                                      "0.1",
                                      "123456789012345.6",
                                      "4503599627370497",
                                      "9007199254740993",
                                      "1.0000000000000000000001",
                                      "0.0000000000000000000001",
                                      "100000000000000000000000",
                                      "0.30000000000000004",
                                      "8.589973e9",
                                      "1e22"};
    std::mt19937 random(20261212);
    const auto digits = [&](int count) {
        std::string text;
        for (int k = 0; k < count; ++k)
            text += static_cast<char>('0' + random() % 10);
        return text;
    };
    // Random texts have 0 to 17 integer digits, and three in four get a point followed by 0 to 24
    // fraction digits. So empty text, a bare point, and forms like 5. and .5 all occur.
    for (int k = 0; k < 200000; ++k) {
        std::string text = digits(static_cast<int>(random() % 18));
        if (random() % 4 != 0)
            text += '.' + digits(static_cast<int>(random() % 25));
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        for (const std::string& signed_text : {text, "-" + text}) {
            const bool minus = !signed_text.empty() && signed_text.front() == '-';
            // The expected reading of a signed text is its unsigned reading negated. So -0 must
            // come back as negative zero, and a bare minus as nullopt.
            auto expected = from_chars_reading(minus ? signed_text.substr(1) : signed_text);
            if (minus && expected)
                expected = -*expected;
            std::string with_comma = signed_text;
            std::replace(with_comma.begin(), with_comma.end(), '.', ',');
            // Each text must read the same with a point under ".", with a comma under ".", and
            // with a comma under ",".
            ASSERT_TRUE(same(parse_decimal(signed_text, "."), expected)) << signed_text;
            ASSERT_TRUE(same(parse_decimal(with_comma, "."), expected)) << with_comma;
            ASSERT_TRUE(same(parse_decimal(with_comma, ","), expected)) << with_comma;
        }
    }
}
