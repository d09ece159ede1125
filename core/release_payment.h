// The sum whose payment releases a first-time offender under arts. 198/199
// УК РФ from criminal liability (ч. 1 ст. 76.1 УК РФ, ст. 28.1 УПК РФ):
// недоимка, пени and штраф of a window, as the Tax Code computes them. It is
// an estimate: the tax authority's own figures may replace ours.
#pragma once

#include "core/calendar.h"
#include "core/penalty_rates.h"
#include "core/tax_rates_ntrf.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The unpaid tax of one year of a window and the day it was due.
struct year_arrears {
    std::uint16_t year;
    double arrears;
    calendar_date due_date;
};

// The years of the window in the order they first appear, each once: what
// the liabilities make payable for the year less what the window's items of
// that year paid, and nothing when that is not above zero.
std::vector<year_arrears> window_arrears(const year_list_item_interface& liabilities, const TItemsYear& window,
                                         const std::function<calendar_date(std::uint16_t)>& due_date_of);

inline constexpr int fine_percent_intentional = 40;   // ст. 122 п. 3 НК РФ
inline constexpr int fine_percent_unintentional = 20; // ст. 122 п. 1 НК РФ

// What the user chose for the release: the payment date, the fine's rate
// (0, 20 or 40 per cent) and its divisor for mitigating circumstances
// (ст. 114 п. 3 НК РФ), and the tax authority's figures where typed.
struct release_terms {
    calendar_date pay_date;
    int fine_percent = fine_percent_intentional;
    int fine_divisor = 1;
    std::optional<double> typed_penalties;
    std::optional<double> typed_fine;
};

// Figures in roubles, each rounded to kopecks; total is their sum. Without
// penalties_computed (a day before the first rate was needed) penalties and
// total are NaN and must not be shown.
struct release_amount {
    double arrears = 0;
    double penalties = 0;
    double fine = 0;
    double total = 0;
    bool penalties_computed = true;
    bool penalties_typed = false;
    bool fine_typed = false;
    bool pay_date_after_known_rates = false;
    calendar_date rates_known_until;
};

// Throws std::invalid_argument for a fine rate other than 0, 20 and 40 or a
// divisor below 1.
release_amount compute_release(face_type face, std::span<const year_arrears> years, const release_terms& terms);

// The пени of one year's arrears paid on pay_date, unrounded; nullopt when a
// day before the first rate would be needed. Any face but face_company
// follows the individual's rules. The rates are a parameter so that rules
// no real rate reaches, as the cap, can be tried.
std::optional<long double> year_penalties(face_type face, const year_arrears& year, const calendar_date& pay_date,
                                          std::span<const rate_row> rates = penalty_rate_rows());

// "  освобождение при уплате по 31.12.2024: недоимка ... руб, пени ... руб,
// штраф ... руб (40 %), итого ... руб", the line the command line prints;
// "; ставки известны по ..." ends it when the payment date is after the
// known rates. Without пени it names only the arrears and why.
std::string release_line(const release_amount& amount, const release_terms& terms, std::string_view decimal_separator);

// "(40 %)", or "(40 % / 2)" with a divisor.
std::string fine_rate_text(const release_terms& terms);

// The mark of a figure typed from the tax authority's own calculation.
inline constexpr std::string_view release_typed_note = "по расчету налогового органа";

inline constexpr std::string_view release_estimate_note =
    "оценка; расчет пеней и штрафа для освобождения представляет налоговый орган, ч. 2 ст. 28.1 УПК РФ";

// The conditions of the release, one sentence each, for the window and the
// report.
inline constexpr std::array<std::string_view, 6> release_conditions{
    "Освобождение от уголовной ответственности возможно, только если преступление совершено впервые "
    "(ч. 1 ст. 76.1 УК РФ).",
    "Если уплата произведена до возбуждения уголовного дела, она является основанием для отказа в его "
    "возбуждении (п. 7 ч. 1 ст. 24 УПК РФ).",
    "Если уплата произведена до назначения судом первой инстанции судебного заседания, она является основанием "
    "для прекращения уголовного преследования (ст. 28.1 УПК РФ).",
    "Уплата после назначения судебного заседания может быть учтена лишь как обстоятельство, смягчающее "
    "наказание.",
    "Освобождение по этому основанию не является реабилитацией, и лицо вправе возразить против прекращения "
    "уголовного преследования.",
    "Возмещение в кратном размере к ст. 198 и 199 УК РФ не применяется: ч. 2 ст. 76.1 УК РФ эти статьи не "
    "охватывает.",
};
