/*
 * Maps size categories to their protocol names and colour values, and stores protocol lines beside
 * their colours. Colours are kept as decimal text in a vector parallel to the lines and parsed
 * back when read.
 */
#include "core/protocol.h"

#include "core/number_format.h"

#include <array>
#include <stdexcept>

namespace {

constexpr std::array<const char*, 4> verdict_names = {
    "Размер не опеределен",
    "Допустимая",
    "Крупный размер",
    "Особо крупный размер",
};

} // namespace

const char* verdict_name(size_category category)
{
    // Shifts -1..2 onto 0..3; a category of 1 picks "Крупный размер", and any value outside the
    // range falls back to the first name.
    const auto index = static_cast<std::int64_t>(category) + 1;
    return index >= 0 && index < static_cast<std::int64_t>(verdict_names.size())
               ? verdict_names[static_cast<std::size_t>(index)]
               : verdict_names[0];
}

std::int32_t color_of_category(size_category category)
{
    switch (category) {
    case size_permissible:
        return color_permissible;
    case size_large:
        return color_large;
    case size_very_large:
        return color_very_large;
    default:
        // Undetermined, and any category without a colour of its own.
        return color_undetermined;
    }
}

namespace {

void check_index(std::int32_t index, std::size_t count)
{
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        throw std::out_of_range("protocol line index out of range");
}

} // namespace

void report_information_class::add_line(const std::string& text, size_category category)
{
    lines_.push_back(text);
    // Kept as text so get_colors exposes strings; get_line_color parses them back.
    colors_.push_back(format_int(color_of_category(category)));
}

std::string report_information_class::get_line(std::int32_t index) const
{
    check_index(index, lines_.size());
    return lines_[static_cast<std::size_t>(index)];
}

std::int32_t report_information_class::get_line_color(std::int32_t index) const
{
    check_index(index, colors_.size());
    // Text edited through get_colors into something that is not a number yields 0.
    return parse_int32(colors_[static_cast<std::size_t>(index)]).value_or(0);
}

void report_information_class::clear()
{
    lines_.clear();
    colors_.clear();
}
