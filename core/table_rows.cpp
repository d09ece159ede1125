/*
 * Converts between year-list items and table rows in both directions, keeping their order: each
 * item's year and sum become a row, and each row becomes an item.
 */
#include "core/table_rows.h"

#include "core/year_list.h"

std::vector<table_row> rows_of_items(const TItemsYear& items)
{
    std::vector<table_row> rows;
    rows.reserve(items.size());
    for (const auto& item : items)
        rows.push_back({item->get_year(), item->get_sum()});
    return rows;
}

TItemsYear items_of_rows(std::span<const table_row> rows)
{
    TItemsYear items;
    items.reserve(rows.size());
    // Each row gets a newly made shared item, so the returned list shares no item with any other
    // list.
    for (const auto& row : rows)
        items.push_back(std::make_shared<year_item_class>(row.year, row.sum));
    return items;
}
