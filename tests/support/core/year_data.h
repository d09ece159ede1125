// Year items and lists made from literals, and the golden texts of
// tests/data/golden/, for the tests of every layer.
#pragma once

#include "core/year_list.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using year_sums = std::vector<std::pair<std::uint16_t, double>>;

inline TItemsYear items_of(const year_sums& entries)
{
    TItemsYear items;
    for (auto [year, sum] : entries)
        items.push_back(std::make_shared<year_item_class>(year, sum));
    return items;
}

inline std::shared_ptr<year_list_item_interface> list_of(const year_sums& entries)
{
    auto list = std::make_shared<year_list_item_class>();
    list->add_items(items_of(entries));
    return list;
}

// The text of tests/data/golden/`name` (UTF-8, LF line ends); empty when the
// file is missing, which the test's comparison then shows.
inline std::string golden_text(const std::string& name)
{
    std::ifstream in(std::string(VELMARIS_TEST_DATA) + "/golden/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same, a line each.
inline std::vector<std::string> golden_lines(const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(golden_text(name));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The protocol of the worked example: an individual's 2007-2009 with 1 000 000
// payable and 100 000 paid a year, under the 2010 edition, its two windows.
inline const char* const worked_example_protocol = "worked_example_protocol.txt";
