/*
 * Date helpers over std::chrono::year_month_day: writing and strictly reading "DD.MM.YYYY",
 * shifting by days or years, and moving a date off a weekend. Day arithmetic converts to sys_days,
 * so the library handles the month and year boundaries. add_years clamps a date that does not
 * exist to its month's last day. next_weekday is built on is_weekend and add_days.
 */
#include "core/calendar.h"

#include <charconv>

namespace {

using namespace std::chrono;

// Writes the value in decimal with leading zeros up to width; a wider value is written whole, so 7
// at width 2 gives "07" and 2024 at width 2 gives "2024".
void append_padded(std::string& text, unsigned value, int width)
{
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto n = end - digits; n < width; ++n)
        text += '0';
    text.append(digits, end);
}

// Accepts decimal digits only; a sign, a space or any other character gives nullopt, and an empty
// view gives 0.
std::optional<unsigned> read_digits(std::string_view text)
{
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

} // namespace

std::string format_date(const calendar_date& date)
{
    std::string text;
    text.reserve(10);
    append_padded(text, static_cast<unsigned>(date.day()), 2);
    text += '.';
    append_padded(text, static_cast<unsigned>(date.month()), 2);
    text += '.';
    append_padded(text, static_cast<unsigned>(static_cast<int>(date.year())), 4);
    return text;
}

std::optional<calendar_date> parse_date(std::string_view text)
{
    // The length and separator checks fix the positions the substr calls rely on: day at 0-1,
    // month at 3-4, year at 6-9.
    if (text.size() != 10 || text[2] != '.' || text[5] != '.')
        return std::nullopt;
    const auto day = read_digits(text.substr(0, 2));
    const auto month = read_digits(text.substr(3, 2));
    const auto year = read_digits(text.substr(6, 4));
    if (!day || !month || !year)
        return std::nullopt;
    const calendar_date date = make_date(static_cast<int>(*day), static_cast<int>(*month), static_cast<int>(*year));
    // Digits alone do not make a date: "31.04.2023", "29.02.2023" or month 13 parse as numbers but
    // fail ok().
    if (!date.ok())
        return std::nullopt;
    return date;
}

calendar_date add_days(const calendar_date& date, int days)
{
    return calendar_date{sys_days{date} + std::chrono::days{days}};
}

int days_between(const calendar_date& from, const calendar_date& to)
{
    return static_cast<int>((sys_days{to} - sys_days{from}).count());
}

calendar_date add_years(const calendar_date& date, int years)
{
    // Adding years keeps the month and day, so 29.02.2024 plus one year is 29.02.2025, which is
    // not ok() and becomes 28.02.2025.
    calendar_date later = date + std::chrono::years{years};
    if (!later.ok())
        later = later.year() / later.month() / last;
    return later;
}

bool is_weekend(const calendar_date& date)
{
    const weekday day{sys_days{date}};
    return day == Saturday || day == Sunday;
}

calendar_date next_weekday(const calendar_date& date)
{
    calendar_date result = date;
    // Saturday moves two days to Monday, Sunday one.
    while (is_weekend(result))
        result = add_days(result, 1);
    return result;
}
