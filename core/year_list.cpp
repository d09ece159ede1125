#include "core/year_list.h"

#include "core/number_format.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <utility>

void year_list_item_class::clear()
{
    ids_.clear();
    items_.clear();
}

// n + 1 for the n-th item, unless a deletion left that id in use; then one
// more than the highest id in use.
std::int32_t year_list_item_class::next_id() const
{
    const auto candidate = static_cast<std::int32_t>(ids_.size()) + 1;
    if (std::find(ids_.begin(), ids_.end(), candidate) == ids_.end())
        return candidate;
    return *std::max_element(ids_.begin(), ids_.end()) + 1;
}

std::ptrdiff_t year_list_item_class::position_of(std::int32_t id) const
{
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    return found == ids_.end() ? -1 : found - ids_.begin();
}

bool year_list_item_class::sorted_before_last() const
{
    for (std::size_t i = 1; i + 1 < items_.size(); ++i)
        if (items_[i]->get_year() < items_[i - 1]->get_year())
            return false;
    return true;
}

// Selection sort with a strict comparison. Its order among equal years is
// visible in the tables and decides how the analysis cuts its windows, so it
// is reproduced exactly rather than replaced by a stable sort.
void year_list_item_class::sort_by_year()
{
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::size_t candidate = i;
        for (std::size_t j = i + 1; j < n; ++j)
            if (items_[j]->get_year() < items_[candidate]->get_year())
                candidate = j;
        std::swap(items_[i], items_[candidate]);
    }
}

// What the selection sort does when only the last item is out of place: the
// last item walks forward and trades places with every item that is
// strictly greater than the one it carries. Equal years therefore end up
// with the first of each greater group moved to that group's end.
void year_list_item_class::rotate_last_into_place()
{
    auto carried = std::move(items_.back());
    for (std::size_t i = 0; i + 1 < items_.size(); ++i)
        if (carried->get_year() < items_[i]->get_year())
            std::swap(carried, items_[i]);
    items_.back() = std::move(carried);
}

void year_list_item_class::add_item(const std::shared_ptr<year_item_interface>& item)
{
    if (!item)
        return;
    const std::int32_t id = next_id();
    item->set_id(id);
    items_.push_back(item);
    ids_.push_back(id);

    if (items_.size() < 2)
        return;
    if (sorted_before_last())
        rotate_last_into_place();
    else
        sort_by_year();
    for (std::size_t k = 0; k < items_.size(); ++k)
        ids_[k] = items_[k]->get_id();
}

std::shared_ptr<year_list_item_class> year_list_item_class::copy_of(const year_list_item_interface& list)
{
    auto copy = std::make_shared<year_list_item_class>();
    const TItemsYear items = list.get_items();
    copy->items_.reserve(items.size());
    copy->ids_.reserve(items.size());
    for (const auto& item : items) {
        auto twin = std::make_shared<year_item_class>(item->get_year(), item->get_sum());
        twin->set_id(item->get_id());
        copy->ids_.push_back(item->get_id());
        copy->items_.push_back(std::move(twin));
    }
    return copy;
}

void year_list_item_class::update_item(const std::shared_ptr<year_item_interface>& item)
{
    if (!item)
        return;
    const auto p = position_of(item->get_id());
    if (p >= 0 && items_[static_cast<std::size_t>(p)]->get_id() == item->get_id())
        items_[static_cast<std::size_t>(p)] = item;
}

void year_list_item_class::delete_item(std::int32_t id)
{
    const auto p = position_of(id);
    if (p < 0 || items_[static_cast<std::size_t>(p)]->get_id() != id)
        return;
    ids_.erase(ids_.begin() + p);
    items_.erase(items_.begin() + p);
}

std::shared_ptr<year_item_interface> year_list_item_class::get_item_by_id(std::int32_t id) const
{
    const auto p = position_of(id);
    return p < 0 ? nullptr : items_[static_cast<std::size_t>(p)];
}

std::shared_ptr<year_item_interface> year_list_item_class::find_item(std::int32_t id) const
{
    return get_item_by_id(id);
}

std::shared_ptr<year_item_interface> year_list_item_class::get_item(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
        throw std::out_of_range("year list position out of range");
    return items_[static_cast<std::size_t>(index)];
}

std::int32_t year_list_item_class::get_count() const { return static_cast<std::int32_t>(items_.size()); }

// Totals year by year in ascending order, each year's items in list order,
// so the rounding is the same as summing one year at a time.
double year_list_item_class::sum_for_years(std::uint16_t first, std::uint16_t last) const
{
    if (last < first)
        return 0;
    std::vector<std::pair<std::uint16_t, double>> in_range;
    for (const auto& item : items_) {
        const auto year = item->get_year();
        if (year >= first && year <= last)
            in_range.emplace_back(year, item->get_sum());
    }
    std::stable_sort(in_range.begin(), in_range.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double total = 0;
    for (std::size_t i = 0; i < in_range.size();) {
        double year_sum = 0;
        const auto year = in_range[i].first;
        for (; i < in_range.size() && in_range[i].first == year; ++i)
            year_sum += in_range[i].second;
        total += year_sum;
    }
    return total;
}

std::string year_list_text(const TItemsYear& items)
{
    std::string years;
    for (const auto& item : items) {
        if (!item)
            continue;
        if (!years.empty())
            years += ',';
        years += format_int(item->get_year());
    }
    return years;
}
