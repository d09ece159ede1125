// Adding many items at once: a document of tens of thousands of entries is
// read without re-sorting the whole list for every item, in exactly the
// order that adding them one by one gives.
#include "core/year_list.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Counts added years so that "how many of them were below year v" is cheap.
class year_counter {
public:
    year_counter() : tree_(65537, 0) {}
    void add(std::uint16_t year)
    {
        for (std::size_t i = std::size_t{year} + 1; i < tree_.size(); i += i & (~i + 1))
            ++tree_[i];
    }
    std::int64_t below(std::uint16_t year) const
    {
        std::int64_t total = 0;
        for (std::size_t i = year; i > 0; i -= i & (~i + 1))
            total += tree_[i];
        return total;
    }

private:
    std::vector<std::int64_t> tree_;
};

// The items of one year in list order, kept as a queue in a plain vector:
// the live members are queue[head...]. A group per distinct year must stay
// cheap, as a document may hold tens of thousands of years.
struct year_group {
    TItemsYear queue;
    std::size_t head = 0;
    std::int64_t synced = 0; // year_counter::below() when last brought up to date

    std::size_t size() const { return queue.size() - head; }
    void push_back(std::shared_ptr<year_item_interface> item) { queue.push_back(std::move(item)); }

    // Every item added below this group's year moves the group's first
    // member to its end; apply the moves owed since the last update.
    void catch_up(std::int64_t below_now)
    {
        const auto live = static_cast<std::int64_t>(size());
        if (live > 1) {
            const std::int64_t turns = (below_now - synced) % live;
            const auto first = queue.begin() + static_cast<std::ptrdiff_t>(head);
            if (turns > live / 2) {
                std::rotate(first, first + static_cast<std::ptrdiff_t>(turns), queue.end());
            } else {
                for (std::int64_t k = 0; k < turns; ++k) {
                    auto front = std::move(queue[head++]);
                    queue.push_back(std::move(front));
                }
                if (head > size()) {
                    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
                    head = 0;
                }
            }
        }
        synced = below_now;
    }
};

} // namespace

void year_list_item_class::add_items(const TItemsYear& items)
{
    if (items_.empty() && append_in_order(items))
        return;
    auto next = items.begin();
    // The fast path needs a sorted list; one ordinary add sorts it.
    while (next != items.end() && !std::is_sorted(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
               return a->get_year() < b->get_year();
           }))
        add_item(*next++);
    if (next == items.end())
        return;

    std::unordered_set<std::int32_t> used(ids_.begin(), ids_.end());
    std::int32_t highest = ids_.empty() ? 0 : *std::max_element(ids_.begin(), ids_.end());
    std::size_t count = ids_.size();

    // Groups in order of first appearance, found by year through a flat table.
    std::vector<year_group> groups;
    std::vector<std::int32_t> group_of_year(65536, -1);
    const auto group_for = [&](std::uint16_t year) -> std::pair<year_group&, bool> {
        auto& index = group_of_year[year];
        const bool created = index < 0;
        if (created) {
            index = static_cast<std::int32_t>(groups.size());
            groups.emplace_back();
        }
        return {groups[static_cast<std::size_t>(index)], created};
    };
    for (auto& item : items_) {
        const auto year = item->get_year();
        group_for(year).first.push_back(std::move(item));
    }
    items_.clear();

    year_counter added;
    for (; next != items.end(); ++next) {
        const auto& item = *next;
        if (!item)
            continue;
        std::int32_t id = static_cast<std::int32_t>(count) + 1;
        if (used.count(id) != 0)
            id = highest + 1;
        used.insert(id);
        highest = std::max(highest, id);
        ++count;
        item->set_id(id);

        const std::uint16_t year = item->get_year();
        const std::int64_t below = added.below(year);
        auto [group, created] = group_for(year);
        if (created)
            group.synced = below;
        group.catch_up(below);
        group.push_back(item);
        added.add(year);
    }

    for (std::size_t year = 0; year < group_of_year.size(); ++year) {
        if (group_of_year[year] < 0)
            continue;
        auto& group = groups[static_cast<std::size_t>(group_of_year[year])];
        group.catch_up(added.below(static_cast<std::uint16_t>(year)));
        for (std::size_t k = group.head; k < group.queue.size(); ++k)
            items_.push_back(std::move(group.queue[k]));
    }
    ids_.resize(items_.size());
    for (std::size_t k = 0; k < items_.size(); ++k)
        ids_[k] = items_[k]->get_id();
}

// Into an empty list, items that come in year order (as a saved document
// holds them) stay in that order and take the ids 1, 2, 3... in turn: what
// adding them one by one gives. False, with nothing added, for any other order.
bool year_list_item_class::append_in_order(const TItemsYear& items)
{
    std::uint16_t previous = 0;
    for (const auto& item : items) {
        if (!item)
            continue;
        if (item->get_year() < previous)
            return false;
        previous = item->get_year();
    }
    items_.reserve(items.size());
    ids_.reserve(items.size());
    for (const auto& item : items) {
        if (!item)
            continue;
        const auto id = static_cast<std::int32_t>(items_.size()) + 1;
        item->set_id(id);
        items_.push_back(item);
        ids_.push_back(id);
    }
    return true;
}
