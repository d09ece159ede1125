// The legal assessment of a window of years on a date: when the offence
// ended, which edition of arts. 198 and 199 of the Criminal Code applies
// (arts. 9 and 10), which part of the article, its gravity and until when it
// can be prosecuted (arts. 15 and 78). The caller classifies the window
// under every edition and hands in the assessment date.
#pragma once

#include "core/calendar.h"
#include "core/editions.h"
#include "core/tax_rates_ntrf.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Years outside this range cannot be assessed: the tax deadlines and the
// editions of the law are known only within it.
inline constexpr int first_assessable_year = 1992;
inline constexpr int last_assessable_year = 2100;

// The category's statutory due date of a tax year, moved off a weekend.
// Throws std::invalid_argument for a category without an article.
calendar_date statutory_due_date(face_type face, int tax_year);

struct due_date_override {
    int year;
    calendar_date date;
};

// The due date of a year: a date set by hand (the first one for that year),
// else the statutory one.
calendar_date due_date_of_year(face_type face, int year, std::span<const due_date_override> set_by_hand);

// The edition in force on the date, or null before the first edition.
const law_edition* edition_in_force_on(const calendar_date& date);
