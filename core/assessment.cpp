#include "core/assessment.h"

#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

// The share decides boundary cases to the last bit: computed with a 53-bit
// mantissa, payable 6710903.30 and paid 6039812.97 give exactly 10 per cent
// and so a permissible sum instead of a large one.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the unpaid share needs a long double of at least 64 mantissa bits (x87 extended or wider); this "
              "compiler's long double is shorter (as MSVC's), so boundary cases would be classified differently");

namespace {

// The total of each year of a list, added in list order as sum_for_years
// adds them, so that a window's payable sum is the same to the last bit; a
// run looks a year up instead of walking the whole list for every window.
std::vector<std::pair<std::uint16_t, double>> totals_by_year(const year_list_item_interface* list)
{
    std::vector<std::pair<std::uint16_t, double>> totals;
    if (!list)
        return totals;
    for (const auto& item : list->get_items())
        totals.emplace_back(item->get_year(), item->get_sum());
    std::stable_sort(totals.begin(), totals.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < totals.size();) {
        const auto year = totals[i].first;
        double year_sum = 0;
        for (; i < totals.size() && totals[i].first == year; ++i)
            year_sum += totals[i].second;
        totals[kept++] = {year, year_sum};
    }
    totals.resize(kept);
    return totals;
}

} // namespace

taxrate_algorithm_class::taxrate_algorithm_class(std::shared_ptr<limitation_faces_interface> limitations,
                                                 std::shared_ptr<year_list_item_interface> liabilities, face_type face,
                                                 assessment_environment environment, const law_edition& edition)
    : face_(face), edition_(edition), face_definition_(make_face_definition(face, edition)),
      liabilities_(std::move(liabilities)), report_(std::make_shared<report_information_class>()),
      limitations_(std::move(limitations)), environment_(std::move(environment)),
      liability_totals_(totals_by_year(liabilities_.get()))
{
}

std::string taxrate_algorithm_class::money(double value) const
{
    return format_fixed2(value, environment_.decimal_separator);
}

void taxrate_algorithm_class::execute()
{
    compute_figures();
    report_years();
    report_figures();
    report_verdict();
}

void taxrate_algorithm_class::compute_figures()
{
    compute_payable();
    paid_sum_ = 0;
    for (const auto& item : items_)
        if (item)
            paid_sum_ += item->get_sum();
    unpaid_sum_ = payable_sum_ - paid_sum_;
    unpaid_share_ = 0;
    if (payable_sum_ != 0.0) {
        // Product and quotient in extended precision, rounded to double once.
        const long double share =
            static_cast<long double>(unpaid_sum_) * 100.0L / static_cast<long double>(payable_sum_);
        unpaid_share_ = static_cast<double>(share);
    }
}

// A year that occurs in several items is a single year of liabilities: it
// is counted (and warned about) once, in the order the years first appear.
void taxrate_algorithm_class::compute_payable()
{
    payable_sum_ = 0;
    counted_years_.clear();
    for (const auto& item : items_) {
        if (!item)
            continue;
        const auto year = item->get_year();
        if (std::find(counted_years_.begin(), counted_years_.end(), year) != counted_years_.end())
            continue;
        counted_years_.push_back(year);
        payable_sum_ += liability_of(year);
    }
}

double taxrate_algorithm_class::liability_of(std::uint16_t year) const
{
    const auto found = std::lower_bound(liability_totals_.begin(), liability_totals_.end(), year,
                                        [](const auto& total, std::uint16_t y) { return total.first < y; });
    return found != liability_totals_.end() && found->first == year ? found->second : 0.0;
}

void taxrate_algorithm_class::report_years()
{
    report_->clear();
    report_->add_line("Расчет финансовых лет: " + year_list_text(items_), size_undetermined);
    // Only an edition with a share test has a percent criterion to miss.
    if (edition_.share_test && (!liabilities_ || liabilities_->get_count() == 0))
        report_->add_line("Критерий в зависимости от процентов не использован", size_undetermined);
}

void taxrate_algorithm_class::report_figures()
{
    if (edition_.share_test)
        for (const auto year : counted_years_)
            if (liability_of(year) == 0.0)
                report_->add_line("ВНИМАНИЕ: Для года " + format_int(year) +
                                      " не использован критерий в зависимости от процентов",
                                  size_undetermined);
    report_->add_line("Сумма налогов (сборов), которая должна быть уплачена: " + money(payable_sum_) + " руб",
                      size_undetermined);
    if (!items_.empty())
        report_->add_line("Уплаченная сумма налогов (сборов): " + money(paid_sum_) + " руб", size_undetermined);
    if (unpaid_sum_ > 0)
        report_->add_line("Сумма неуплаченных налогов (сборов): " + money(unpaid_sum_), size_undetermined);
    if (payable_sum_ != 0.0)
        report_->add_line("Доля неуплаченных налогов (сборов): " + money(unpaid_share_) + "%", size_undetermined);
}

void taxrate_algorithm_class::report_verdict()
{
    const size_category category = get_size_category();
    report_->add_line(std::string("Сумма признается как: ") + verdict_name(category), category);
    if (is_limitation_expired(category) && (category == size_large || category == size_very_large))
        report_->add_line("Срок давности по данному преступлению истек", size_undetermined);
    report_->add_line("", size_undetermined);
}

size_category taxrate_algorithm_class::get_size_category() const
{
    if (!face_definition_)
        return size_undetermined;
    return classify_unpaid(*face_definition_, edition_.share_test, unpaid_sum_, unpaid_share_);
}

size_category taxrate_algorithm_class::get_size_category(const law_edition& edition) const
{
    const auto* thresholds = category_thresholds(edition, face_);
    if (!thresholds)
        return size_undetermined;
    return classify_unpaid(face_definition_class(*thresholds), edition.share_test, unpaid_sum_, unpaid_share_);
}

// Measured against the last item of the set by position. Without a
// definition for the category the period is unknown and never runs out.
bool taxrate_algorithm_class::is_limitation_expired(size_category category) const
{
    const auto definition = limitations_ ? limitations_->find_definition(face_) : nullptr;
    if (!definition || items_.empty())
        return false;
    const auto last = std::find_if(items_.rbegin(), items_.rend(), [](const auto& item) { return item != nullptr; });
    if (last == items_.rend())
        return false;
    const std::int64_t period = definition->get_limitation_period(category);
    return std::int64_t{environment_.current_year} - period >= std::int64_t{(*last)->get_year()};
}

bool taxrate_algorithm_class::has_finite_figures() const
{
    return std::isfinite(payable_sum_) && std::isfinite(paid_sum_) && std::isfinite(unpaid_sum_) &&
           std::isfinite(unpaid_share_);
}
