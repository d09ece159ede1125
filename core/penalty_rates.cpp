/*
 * Builds, at compile time, one date-ordered table of пени rates from two tables of Bank of Russia
 * decisions. Refinancing-rate rows dated before the switch are followed by a synthetic row on the
 * switch day, then by the key-rate rows dated after it. Static assertions reject a table out of
 * order or one that does not reach the switch, so adding a decision is adding a row.
 * penalty_rate_rows exposes the merged result as a span over static storage.
 */
#include "core/penalty_rates.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace {

// Decisions of the Bank of Russia on the refinancing rate; only the days up
// to the switch to the key rate use them.
constexpr std::array refinancing_rates{
    rate_row{make_date(1, 6, 2010), 775},   rate_row{make_date(28, 2, 2011), 800}, rate_row{make_date(3, 5, 2011), 825},
    rate_row{make_date(26, 12, 2011), 800}, rate_row{make_date(14, 9, 2012), 825},
};

// Decisions of the Bank of Russia on the key rate. A new decision is one
// more row at the end.
constexpr std::array key_rates{
    rate_row{make_date(13, 9, 2013), 550},   rate_row{make_date(3, 3, 2014), 700},
    rate_row{make_date(28, 4, 2014), 750},   rate_row{make_date(28, 7, 2014), 800},
    rate_row{make_date(5, 11, 2014), 950},   rate_row{make_date(12, 12, 2014), 1050},
    rate_row{make_date(16, 12, 2014), 1700}, rate_row{make_date(2, 2, 2015), 1500},
    rate_row{make_date(16, 3, 2015), 1400},  rate_row{make_date(5, 5, 2015), 1250},
    rate_row{make_date(16, 6, 2015), 1150},  rate_row{make_date(3, 8, 2015), 1100},
    rate_row{make_date(14, 6, 2016), 1050},  rate_row{make_date(19, 9, 2016), 1000},
    rate_row{make_date(27, 3, 2017), 975},   rate_row{make_date(2, 5, 2017), 925},
    rate_row{make_date(19, 6, 2017), 900},   rate_row{make_date(18, 9, 2017), 850},
    rate_row{make_date(30, 10, 2017), 825},  rate_row{make_date(18, 12, 2017), 775},
    rate_row{make_date(12, 2, 2018), 750},   rate_row{make_date(26, 3, 2018), 725},
    rate_row{make_date(17, 9, 2018), 750},   rate_row{make_date(17, 12, 2018), 775},
    rate_row{make_date(17, 6, 2019), 750},   rate_row{make_date(29, 7, 2019), 725},
    rate_row{make_date(9, 9, 2019), 700},    rate_row{make_date(28, 10, 2019), 650},
    rate_row{make_date(16, 12, 2019), 625},  rate_row{make_date(10, 2, 2020), 600},
    rate_row{make_date(27, 4, 2020), 550},   rate_row{make_date(22, 6, 2020), 450},
    rate_row{make_date(27, 7, 2020), 425},   rate_row{make_date(22, 3, 2021), 450},
    rate_row{make_date(26, 4, 2021), 500},   rate_row{make_date(15, 6, 2021), 550},
    rate_row{make_date(26, 7, 2021), 650},   rate_row{make_date(13, 9, 2021), 675},
    rate_row{make_date(25, 10, 2021), 750},  rate_row{make_date(20, 12, 2021), 850},
    rate_row{make_date(14, 2, 2022), 950},   rate_row{make_date(28, 2, 2022), 2000},
    rate_row{make_date(11, 4, 2022), 1700},  rate_row{make_date(4, 5, 2022), 1400},
    rate_row{make_date(27, 5, 2022), 1100},  rate_row{make_date(14, 6, 2022), 950},
    rate_row{make_date(25, 7, 2022), 800},   rate_row{make_date(19, 9, 2022), 750},
    rate_row{make_date(24, 7, 2023), 850},   rate_row{make_date(15, 8, 2023), 1200},
    rate_row{make_date(18, 9, 2023), 1300},  rate_row{make_date(30, 10, 2023), 1500},
    rate_row{make_date(18, 12, 2023), 1600}, rate_row{make_date(29, 7, 2024), 1800},
    rate_row{make_date(16, 9, 2024), 1900},  rate_row{make_date(28, 10, 2024), 2100},
    rate_row{make_date(9, 6, 2025), 2000},   rate_row{make_date(28, 7, 2025), 1800},
    rate_row{make_date(15, 9, 2025), 1700},  rate_row{make_date(27, 10, 2025), 1650},
    rate_row{make_date(22, 12, 2025), 1600}, rate_row{make_date(16, 2, 2026), 1550},
    rate_row{make_date(23, 3, 2026), 1500},  rate_row{make_date(27, 4, 2026), 1450},
    rate_row{make_date(22, 6, 2026), 1425},  rate_row{make_date(27, 7, 2026), 1400},
};

// True only when dates strictly increase; two rows with the same date fail as well, since the
// comparison uses >=.
template <std::size_t size>
constexpr bool oldest_first(const std::array<rate_row, size>& rows)
{
    return std::adjacent_find(rows.begin(), rows.end(),
                              [](const rate_row& a, const rate_row& b) { return a.from >= b.from; }) == rows.end();
}

// A row appended out of order stops the build here instead of misplacing a rate at run time.
static_assert(oldest_first(refinancing_rates) && oldest_first(key_rates), "a rate table is out of date order");
// The key-rate half also guarantees the first key row is not after the switch, so in
// merge_at_switch the row before first_later always exists.
static_assert(refinancing_rates.front().from < key_rate_for_penalties_from &&
                  key_rates.front().from <= key_rate_for_penalties_from,
              "both tables must reach the switch to the key rate");

// Strict comparisons on both sides drop any row dated exactly on the switch day, so the merged
// table never holds two rows for that day.
constexpr auto before_switch = [](const rate_row& row) { return row.from < key_rate_for_penalties_from; };
constexpr auto after_switch = [](const rate_row& row) { return row.from > key_rate_for_penalties_from; };

template <std::size_t size>
constexpr std::size_t count_rows(const std::array<rate_row, size>& rows, auto which)
{
    return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), which));
}

// The refinancing rows before the switch, then a row on the switch day with
// the key rate in force that day, then the later key-rate rows.
constexpr auto merge_at_switch()
{
    // With the shown tables: 5 refinancing rows, 1 switch-day row and 54 of the 66 key-rate rows
    // give 60 rows.
    std::array<rate_row, count_rows(refinancing_rates, before_switch) + 1 + count_rows(key_rates, after_switch)> rows{};
    auto out = std::copy_if(refinancing_rates.begin(), refinancing_rates.end(), rows.begin(), before_switch);
    const auto first_later = std::find_if(key_rates.begin(), key_rates.end(), after_switch);
    *out++ = rate_row{key_rate_for_penalties_from, std::prev(first_later)->hundredths};
    std::copy(first_later, key_rates.end(), out);
    return rows;
}

// Evaluated once during compilation; the array lives in static storage for the whole program.
constexpr auto penalty_rates = merge_at_switch();

} // namespace

// The span views static data, so it never dangles and the caller owns nothing.
std::span<const rate_row> penalty_rate_rows() { return penalty_rates; }
