// The protocol of an assessment: its lines with their colours, and the
// colour and the name of each size category.
#pragma once

#include "core/tax_rates_ntrf.h"

#include <string>
#include <vector>

// "Допустимая", "Крупный размер", ... by size category; the undetermined
// name for a category outside -1..2.
const char* verdict_name(size_category category);

// Background colour values of the protocol lines, by size category.
inline constexpr std::int32_t color_undetermined = 15793151; // cream
inline constexpr std::int32_t color_permissible = 12639424;  // pale green
inline constexpr std::int32_t color_large = 16711935;        // magenta
inline constexpr std::int32_t color_very_large = 255;        // red

std::int32_t color_of_category(size_category category);

class report_information_class final : public report_information_interface {
public:
    void add_line(const std::string& text, size_category category) override;
    std::string get_line(std::int32_t index) const override;
    std::int32_t get_line_color(std::int32_t index) const override;
    std::vector<std::string>& get_lines() override { return lines_; }
    std::vector<std::string>& get_colors() override { return colors_; }
    void clear() override;

private:
    std::vector<std::string> lines_;
    std::vector<std::string> colors_;
};
