// Calendar dates of the law's rules: due dates, offence dates, limitation
// ends and the days of a penalty. A date is a std::chrono::year_month_day;
// the core never reads the clock, the caller hands today in.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

using calendar_date = std::chrono::year_month_day;

// A date from its day, month and year as written in Russian texts.
constexpr calendar_date make_date(int day, int month, int year)
{
    return calendar_date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                         std::chrono::day{static_cast<unsigned>(day)}};
}

// "DD.MM.YYYY", the only way dates are written to the user and to files.
std::string format_date(const calendar_date& date);

// "DD.MM.YYYY" with exactly two, two and four digits and a real day of that
// month; nullopt for anything else.
std::optional<calendar_date> parse_date(std::string_view text);

// The date `days` days later (earlier when negative).
calendar_date add_days(const calendar_date& date, int days);

// Days from `from` to `to`: negative when `to` is earlier.
int days_between(const calendar_date& from, const calendar_date& to);

// The same day and month `years` later; 29 February becomes 28 February in
// a year that has none.
calendar_date add_years(const calendar_date& date, int years);

bool is_weekend(const calendar_date& date);

// The date itself, or the Monday after it when it falls on a weekend.
calendar_date next_weekday(const calendar_date& date);
