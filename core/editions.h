// The editions of the notes to articles 198 and 199 of the Criminal Code:
// since when each was in force, the law that worded it, and the thresholds
// of both categories under it. The 2010 edition is the program's default;
// a case names another one explicitly.
#pragma once

#include "core/tax_rates_ntrf.h"

#include <span>
#include <string>
#include <string_view>

// The six thresholds of a category, in the order of face_definition_interface.
struct edition_thresholds {
    double large_size_sum;
    double large_size_percent;
    double large_size_percent_sum;
    double very_large_size_sum;
    double very_large_size_percent;
    double very_large_size_percent_sum;
};

inline constexpr edition_thresholds member_thresholds_2010{600000, 10, 1800000, 3000000, 20, 9000000};
inline constexpr edition_thresholds company_thresholds_2010{2000000, 10, 6000000, 10000000, 20, 30000000};

struct law_edition {
    int id;                      // the year it came into force: 2010, 2016, ...
    std::string_view in_force;   // "DD.MM.YYYY"
    std::string_view law_date;   // the date of the federal law, "DD.MM.YYYY"
    std::string_view law_number; // "383-ФЗ"
    // Whether the share of the unpaid sum counts. Without it a sum is large
    // above the large size sum and especially large above the very large
    // size sum; the percent fields are then unused.
    bool share_test;
    edition_thresholds member;
    edition_thresholds company;
};

inline constexpr int default_edition_id = 2010;

// Every edition, oldest first.
std::span<const law_edition> law_editions();

// The edition with that id, or null.
const law_edition* find_edition(int id);

// The edition of default_edition_id.
const law_edition& default_edition();

// The thresholds of a category under the edition; null for a category
// without thresholds.
const edition_thresholds* category_thresholds(const law_edition& edition, face_type face);

// "2010, 2016, 2017, 2020, 2024": the ids of every edition, for messages.
std::string edition_ids_text();

// "с 01.01.2010 (383-ФЗ)": how an edition is named in lists and columns.
std::string edition_caption(const law_edition& edition);

// "с 01.01.2010 (Федеральный закон от 29.12.2009 № 383-ФЗ)": the edition with
// its law, as the protocol and the report name it.
std::string edition_law_text(const law_edition& edition);

// "Редакция ст.ст. 198, 199 УК РФ: с 01.01.2010 (Федеральный закон от
// 29.12.2009 № 383-ФЗ)": the line that opens a protocol made under an edition
// other than the default.
std::string edition_protocol_line(const law_edition& edition);
