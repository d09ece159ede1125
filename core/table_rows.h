// The rows of a table as text reads and writes them (core/table_text.h)
// and the items of a year list.
#pragma once

#include "core/table_text.h"
#include "core/tax_rates_ntrf.h"

#include <span>
#include <vector>

// Year and sum of each item, in the items' order.
std::vector<table_row> rows_of_items(const TItemsYear& items);

// A new item for each row, in the rows' order, for a list to add.
TItemsYear items_of_rows(std::span<const table_row> rows);
