/*
 * Checks the date helpers: day.month.year text with two-digit day and month, parsing that rejects
 * any other form or an impossible date, day and year arithmetic, and moving a weekend date to the
 * following Monday.
 */
#include "core/calendar.h"

#include <gtest/gtest.h>

TEST(calendar, reads_and_writes_russian_dates)
{
    EXPECT_EQ(format_date(make_date(5, 3, 2024)), "05.03.2024");
    EXPECT_EQ(parse_date("29.02.2024"), make_date(29, 2, 2024));
    // Rejected: 29 February of a common year, a one-digit day, month 13, a two-digit year, dashes,
    // letters, empty text and day zero.
    for (const char* bad :
         {"29.02.2023", "1.03.2024", "01.13.2024", "01.03.24", "01-03-2024", "aa.bb.cccc", "", "00.01.2020"})
        EXPECT_FALSE(parse_date(bad)) << bad;
}

TEST(calendar, counts_days_and_years)
{
    EXPECT_EQ(add_days(make_date(31, 12, 2022), 1), make_date(1, 1, 2023));
    // January's 31 days plus February 2024's 29 make 60; reversing the order negates the count.
    EXPECT_EQ(days_between(make_date(1, 1, 2024), make_date(1, 3, 2024)), 60);
    EXPECT_EQ(days_between(make_date(1, 3, 2024), make_date(1, 1, 2024)), -60);
    // From 29 February, two years land on 28 February and four on a leap-year 29 February.
    EXPECT_EQ(add_years(make_date(29, 2, 2024), 2), make_date(28, 2, 2026));
    EXPECT_EQ(add_years(make_date(29, 2, 2024), 4), make_date(29, 2, 2028));
}

TEST(calendar, moves_weekend_days_to_monday)
{
    EXPECT_EQ(next_weekday(make_date(15, 7, 2023)), make_date(17, 7, 2023)); // Saturday
    EXPECT_EQ(next_weekday(make_date(15, 7, 2012)), make_date(16, 7, 2012)); // Sunday
    EXPECT_EQ(next_weekday(make_date(15, 7, 2024)), make_date(15, 7, 2024)); // Monday
}
