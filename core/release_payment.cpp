#include "core/release_payment.h"

#include "core/number_format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr sys_days day_of(int day, int month, int year) { return sys_days{make_date(day, month, year)}; }

// Art. 75 НК as worded from this day counts the payment day itself and caps
// the пени of arrears due from this day on at the arrears.
constexpr sys_days art_75_reworded_on = day_of(27, 12, 2018);
// The cap left the code with this day; later days add to the пени uncapped.
constexpr sys_days uncapped_from = day_of(1, 1, 2023);
// An organisation's пени double from the 31st day of delay only for arrears
// due from this day on.
constexpr sys_days company_doubling_due_from = day_of(1, 10, 2017);
// An organisation pays 1/300 of the rate up to this day of the delay and
// 1/150 after it (art. 75 п. 4 НК)...
constexpr int company_last_day_at_1_300 = 30;
// ...but in 2025 and 2026 1/300 again after this one (art. 75 п. 5.1 НК,
// 362-ФЗ and 425-ФЗ).
constexpr int company_last_day_at_1_150_in_steps = 90;
constexpr sys_days company_steps_from = day_of(1, 1, 2025);
constexpr sys_days company_steps_after = day_of(1, 1, 2027);
// From this day to the end of 2024 an organisation pays 1/300 for every day
// of its delay (art. 75 п. 5 НК).
constexpr sys_days company_single_rate_from = day_of(9, 3, 2022);
// No пени during the bankruptcy moratorium (Постановление Правительства РФ
// от 28.03.2022 № 497) for arrears due before it.
constexpr sys_days moratorium_from = day_of(1, 4, 2022);
constexpr sys_days moratorium_after = day_of(2, 10, 2022);

// A day's rate-days count the rate in hundredths of a per cent times the
// day's share of it in 1/300ths; this many of them make the whole arrears.
constexpr std::int64_t whole_arrears_rate_days = 100 * 100 * 300;

// The day's share of the rate in 1/300ths: 0, 1 or 2.
int day_share(face_type face, sys_days due, sys_days day)
{
    if (due < moratorium_from && day >= moratorium_from && day < moratorium_after)
        return 0;
    if (face != face_company || due < company_doubling_due_from)
        return 1;
    if (day >= company_single_rate_from && day < company_steps_from)
        return 1;
    const auto delay_day = (day - due).count();
    if (delay_day <= company_last_day_at_1_300)
        return 1;
    if (day >= company_steps_from && day < company_steps_after && delay_day > company_last_day_at_1_150_in_steps)
        return 1;
    return 2;
}

// The rate of a day and the next day it changes, moving only forward.
class rate_cursor {
public:
    rate_cursor(std::span<const rate_row> rows, sys_days day) : rows_(rows)
    {
        next_ = static_cast<std::size_t>(
            std::upper_bound(rows.begin(), rows.end(), day,
                             [](sys_days d, const rate_row& row) { return d < sys_days{row.from}; }) -
            rows.begin());
    }

    void advance_to(sys_days day)
    {
        while (next_ < rows_.size() && sys_days{rows_[next_].from} <= day)
            ++next_;
    }

    std::int64_t hundredths() const { return rows_[next_ - 1].hundredths; }

    sys_days next_change() const { return next_ < rows_.size() ? sys_days{rows_[next_].from} : sys_days::max(); }

private:
    std::span<const rate_row> rows_;
    std::size_t next_; // the first row after the current day
};

struct rate_days {
    std::int64_t capped = 0;   // days up to 31.12.2022
    std::int64_t uncapped = 0; // later days
};

// Sums the rate-days of [first, end) by stretches where neither the rate
// nor any rule changes, so a year costs the number of changes, not of days.
rate_days sum_rate_days(face_type face, sys_days due, sys_days first, sys_days end, std::span<const rate_row> rates)
{
    const std::array rule_changes{company_single_rate_from,
                                  moratorium_from,
                                  moratorium_after,
                                  uncapped_from,
                                  company_steps_from,
                                  company_steps_after,
                                  due + days{company_last_day_at_1_300 + 1},
                                  due + days{company_last_day_at_1_150_in_steps + 1}};
    rate_days sum;
    rate_cursor rate(rates, first);
    for (sys_days day = first; day < end;) {
        rate.advance_to(day);
        sys_days next = std::min(end, rate.next_change());
        for (const sys_days change : rule_changes)
            if (change > day)
                next = std::min(next, change);
        const std::int64_t stretch = rate.hundredths() * day_share(face, due, day) * (next - day).count();
        (day < uncapped_from ? sum.capped : sum.uncapped) += stretch;
        day = next;
    }
    return sum;
}

long double to_kopecks(long double roubles) { return std::round(roubles * 100) / 100; }

const std::string typed_mark = " (" + std::string(release_typed_note) + ")";

void check_terms(const release_terms& terms)
{
    if (terms.fine_percent != 0 && terms.fine_percent != fine_percent_unintentional &&
        terms.fine_percent != fine_percent_intentional)
        throw std::invalid_argument("fine percent must be 0, 20 or 40");
    if (terms.fine_divisor < 1)
        throw std::invalid_argument("fine divisor must be at least 1");
}

// The window's пени, unrounded; nullopt when a year's cannot be computed.
std::optional<long double> window_penalties(face_type face, std::span<const year_arrears> years,
                                            const calendar_date& pay_date)
{
    long double sum = 0;
    for (const auto& year : years) {
        const auto penalties = year_penalties(face, year, pay_date);
        if (!penalties)
            return std::nullopt;
        sum += *penalties;
    }
    return sum;
}

} // namespace

std::vector<year_arrears> window_arrears(const year_list_item_interface& liabilities, const TItemsYear& window,
                                         const std::function<calendar_date(std::uint16_t)>& due_date_of)
{
    std::vector<std::uint16_t> years;
    std::vector<long double> paid;
    for (const auto& item : window) {
        if (!item)
            continue;
        const auto at = std::find(years.begin(), years.end(), item->get_year());
        if (at == years.end()) {
            years.push_back(item->get_year());
            paid.push_back(item->get_sum());
        } else {
            paid[static_cast<std::size_t>(at - years.begin())] += item->get_sum();
        }
    }
    std::vector<year_arrears> result;
    result.reserve(years.size());
    for (std::size_t k = 0; k < years.size(); ++k) {
        const long double unpaid = liabilities.sum_for_years(years[k], years[k]) - paid[k];
        result.push_back({years[k], unpaid > 0 ? static_cast<double>(unpaid) : 0.0, due_date_of(years[k])});
    }
    return result;
}

std::optional<long double> year_penalties(face_type face, const year_arrears& year, const calendar_date& pay_date,
                                          std::span<const rate_row> rates)
{
    const sys_days due{year.due_date};
    const sys_days first = due + days{1};
    const sys_days paid{pay_date};
    const sys_days end = paid >= art_75_reworded_on ? paid + days{1} : paid;
    if (!(year.arrears > 0) || first >= end)
        return 0.0L;
    if (rates.empty() || first < sys_days{rates.front().from})
        return std::nullopt;
    const rate_days sum = sum_rate_days(face, due, first, end, rates);
    const std::int64_t capped = due >= art_75_reworded_on ? std::min(sum.capped, whole_arrears_rate_days) : sum.capped;
    return static_cast<long double>(year.arrears) * static_cast<long double>(capped + sum.uncapped) /
           static_cast<long double>(whole_arrears_rate_days);
}

release_amount compute_release(face_type face, std::span<const year_arrears> years, const release_terms& terms)
{
    check_terms(terms);
    release_amount amount;
    amount.rates_known_until = penalty_rate_rows().back().from;
    amount.pay_date_after_known_rates = terms.pay_date > amount.rates_known_until;

    long double arrears = 0;
    for (const auto& year : years)
        arrears += year.arrears;
    amount.arrears = static_cast<double>(to_kopecks(arrears));

    amount.penalties_typed = terms.typed_penalties.has_value();
    if (terms.typed_penalties) {
        amount.penalties = static_cast<double>(to_kopecks(*terms.typed_penalties));
    } else if (const auto penalties = window_penalties(face, years, terms.pay_date)) {
        amount.penalties = static_cast<double>(to_kopecks(*penalties));
    } else {
        amount.penalties_computed = false;
        amount.penalties = std::numeric_limits<double>::quiet_NaN();
    }

    amount.fine_typed = terms.typed_fine.has_value();
    const long double fine =
        terms.typed_fine ? *terms.typed_fine : arrears * terms.fine_percent / (100.0L * terms.fine_divisor);
    amount.fine = static_cast<double>(to_kopecks(fine));

    amount.total =
        static_cast<double>(to_kopecks(static_cast<long double>(amount.arrears) + amount.penalties + amount.fine));
    return amount;
}

std::string fine_rate_text(const release_terms& terms)
{
    std::string text = "(" + format_int(terms.fine_percent) + " %";
    if (terms.fine_divisor != 1)
        text += " / " + format_int(terms.fine_divisor);
    return text + ")";
}

std::string release_line(const release_amount& amount, const release_terms& terms, std::string_view decimal_separator)
{
    const auto roubles = [&](double value) { return format_fixed2(value, decimal_separator) + " руб"; };
    std::string line =
        "  освобождение при уплате по " + format_date(terms.pay_date) + ": недоимка " + roubles(amount.arrears);
    if (!amount.penalties_computed)
        return line + "; пени не рассчитаны (нет ставок до " + format_date(penalty_rate_rows().front().from) + ")";
    line += ", пени " + roubles(amount.penalties);
    if (amount.penalties_typed)
        line += typed_mark;
    line += ", штраф " + roubles(amount.fine);
    if (amount.fine_typed)
        line += typed_mark;
    else
        line += " " + fine_rate_text(terms);
    line += ", итого " + roubles(amount.total);
    if (amount.pay_date_after_known_rates)
        line += "; ставки известны по " + format_date(amount.rates_known_until);
    return line;
}
