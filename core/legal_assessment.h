// The legal assessment of a window of years on a date: when the offence
// ended, which edition of arts. 198 and 199 of the Criminal Code applies
// (arts. 9 and 10), which part of the article, its gravity and until when it
// can be prosecuted (arts. 15 and 78). The caller classifies the window
// under every edition and hands in the assessment date.
#pragma once

#include "core/calendar.h"
#include "core/editions.h"
#include "core/entry_rules.h"
#include "core/tax_rates_ntrf.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The edition a new case starts under: the one in force on that day (the
// default edition before the first one).
const law_edition& edition_for_new_case(const calendar_date& today);

// The window's category under one edition; the caller gives one per edition.
struct edition_category {
    int edition; // law_edition::id
    size_category category;
};

struct legal_case_facts {
    face_type face;
    bool group_by_prior_agreement; // only art. 199 has such a part
    calendar_date assessment_date;
    std::vector<due_date_override> due_dates_set_by_hand;
};

enum class legal_status {
    assessed,
    not_yet_complete,  // the offence date is after the assessment date
    year_out_of_range, // a year of the window lies outside the assessable range
    no_law_in_force,   // no known edition was in force up to the assessment date
};

struct article_part {
    int article;  // 198 or 199
    int part;     // 1 or 2
    bool point_a; // п. "а": by a group of persons by prior agreement
    bool point_b; // п. "б": especially large
    bool operator==(const article_part&) const = default;
};

enum class crime_gravity { minor, medium, grave };

// What follows from a large or especially large applicable verdict.
struct liability_terms {
    article_part part;
    crime_gravity gravity; // as on the assessment date
    int period_years;      // of limitation, as on the assessment date
    calendar_date limitation_end;
    bool expired;  // the assessment date is after the limitation end
    int days_left; // from the assessment date to the limitation end; negative when expired
};

struct window_legal_assessment {
    legal_status status = legal_status::assessed;
    int year_out_of_range = 0; // the window's first such year, when the status says so
    calendar_date offence_date{};
    const law_edition* law_at_time = nullptr; // null: the offence ended before the first edition
    size_category verdict_at_time = size_undetermined;
    const law_edition* applicable = nullptr;
    size_category applicable_verdict = size_undetermined;
    std::optional<liability_terms> liability; // empty for a permissible applicable verdict
};

// Throws std::invalid_argument for an empty window, a category without an
// article, or a missing or undetermined category under an edition it needs.
window_legal_assessment assess_window(const legal_case_facts& facts, std::span<const std::uint16_t> window_years,
                                      std::span<const edition_category> verdicts);

// "Правовая оценка на 13.12.2026 (ст.ст. 9, 10, 15, 78 УК РФ):"
std::string legal_assessment_heading(const calendar_date& assessment_date);

// The window's line, starting with its years as the program writes them
// ("2007,2008,2009").
std::string legal_assessment_line(const window_legal_assessment& assessment, std::string_view window_years_text);

// The pieces of the line, for views that show them apart.

// Why a window that is not assessed is not: "срок уплаты 17.07.2028 еще не
// наступил", ...; empty for an assessed window.
std::string unassessed_text(const window_legal_assessment& assessment);

// "ч. 2 ст. 199 УК РФ (п. \"б\")"
std::string article_part_text(const article_part& part);
// "небольшой тяжести", "средней тяжести", "тяжкое"
std::string_view gravity_text(crime_gravity gravity);
// "1 год", "2 года", "6 лет"
std::string period_in_years_text(int years);
// "2010 - Крупный размер"; for a null edition "нет данных (до 01.01.2010)"
std::string edition_verdict_text(const law_edition* edition, size_category verdict);
// "срок давности 2 года истек 28.03.2025" or "... истекает ..."
std::string limitation_text(const liability_terms& liability);
// What an assessed window comes to: "состава преступления нет (ст. 10 УК РФ)"
// or "ч. 1 ст. 199 УК РФ; небольшой тяжести, срок давности 2 года истек 28.03.2025".
std::string legal_outcome_text(const window_legal_assessment& assessment);

// The periods run from the offence date without any suspension.
inline constexpr std::string_view limitation_suspension_note =
    "Приостановление срока давности (ч. 3 ст. 78 УК РФ) не учитывается.";
