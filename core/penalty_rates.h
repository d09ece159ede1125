// The Bank of Russia rates that пени are charged at, day by day.
#pragma once

#include "core/calendar.h"

#include <span>

// A rate in force from a date on, in hundredths of a per cent (7.75 % is
// 775): sums of rate-days then stay whole numbers and the пени exact.
struct rate_row {
    calendar_date from;
    int hundredths;
};

// Since this day пени follow the key rate instead of the refinancing rate
// (Указание Банка России от 11.12.2015 № 3894-У).
inline constexpr calendar_date key_rate_for_penalties_from = make_date(1, 1, 2016);

// The rate of пени by day, oldest first: the refinancing rate up to the
// switch, the key rate from it. Before the first row's day there is no rate;
// the last row's day is the last one the rates are known for, and its rate
// stands for every later day.
std::span<const rate_row> penalty_rate_rows();
