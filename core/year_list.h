// Year items and the sorted list of one table's items.
//
// The ordering rule: a list is kept sorted by year with a selection sort
// whose strict comparison decides the order among equal years. That order is
// visible in the tables and decides how the analysis cuts its windows, so
// every way of adding (one item, or many at once) gives exactly the order
// adding the items one by one would.
#pragma once

#include "core/tax_rates_ntrf.h"

#include <string>

class year_item_class final : public year_item_interface {
public:
    year_item_class(std::uint16_t year, double sum) : year_(year), sum_(sum) {}
    void set_id(std::int32_t id) override { id_ = id; }
    std::int32_t get_id() const override { return id_; }
    void set_year(std::uint16_t year) override { year_ = year; }
    std::uint16_t get_year() const override { return year_; }
    void set_sum(double sum) override { sum_ = sum; }
    double get_sum() const override { return sum_; }

private:
    std::int32_t id_ = 0;
    std::uint16_t year_;
    double sum_;
};

class year_list_item_class final : public year_list_item_interface {
public:
    void clear() override;
    void add_item(const std::shared_ptr<year_item_interface>& item) override;
    void update_item(const std::shared_ptr<year_item_interface>& item) override;
    void delete_item(std::int32_t id) override;
    std::shared_ptr<year_item_interface> get_item_by_id(std::int32_t id) const override;
    std::shared_ptr<year_item_interface> get_item(std::int32_t index) const override;
    std::shared_ptr<year_item_interface> find_item(std::int32_t id) const override;
    std::int32_t get_count() const override;
    double sum_for_years(std::uint16_t first, std::uint16_t last) const override;
    std::int32_t get_update_lock() const override { return 0; }
    TItemsYear get_items() const override { return items_; }
    void add_items(const TItemsYear& items) override;

    // Copies of the list's items in its order and with its ids, as a list
    // of their own: a change to either leaves the other as it was.
    static std::shared_ptr<year_list_item_class> copy_of(const year_list_item_interface& list);

private:
    // The id captured for each item when it was added, parallel to items_.
    std::vector<std::int32_t> ids_;
    TItemsYear items_;

    std::int32_t next_id() const;
    std::ptrdiff_t position_of(std::int32_t id) const;
    bool sorted_before_last() const;
    void sort_by_year();
    void rotate_last_into_place();
    bool append_in_order(const TItemsYear& items);
};

// The years of a set in set order, joined by commas: "2007,2008,2009".
std::string year_list_text(const TItemsYear& items);
