/*
 * Holds the fixed table of law editions, oldest first, and the lookups and captions built from it.
 * find_edition scans the table by id. default_edition dereferences that lookup for
 * default_edition_id, so that id must stay in the table. The text helpers compose captions from
 * each edition's string views.
 */
#include "core/editions.h"

#include "core/number_format.h"

#include <array>

namespace {

// All sums in roubles over three financial years in a row; every test is
// "more than".
constexpr edition_thresholds member_2016{900000, 10, 2700000, 4500000, 20, 13500000};
constexpr edition_thresholds company_2016{5000000, 25, 15000000, 15000000, 50, 45000000};
// The 2020 and later tables set their percents to 0: their editions turn share_test off, so these
// fields go unread.
constexpr edition_thresholds member_2020{2700000, 0, 2700000, 13500000, 0, 13500000};
constexpr edition_thresholds company_2020{15000000, 0, 15000000, 45000000, 0, 45000000};
constexpr edition_thresholds company_2024{18750000, 0, 18750000, 56250000, 0, 56250000};

// Must stay oldest first, as law_editions promises and edition_ids_text lists. 2017 reuses the
// 2016 thresholds, and 2024 reuses the 2020 individual thresholds.
constexpr std::array editions{
    law_edition{2010, "01.01.2010", "29.12.2009", "383-ФЗ", true, member_thresholds_2010, company_thresholds_2010},
    law_edition{2016, "15.07.2016", "03.07.2016", "325-ФЗ", true, member_2016, company_2016},
    law_edition{2017, "10.08.2017", "29.07.2017", "250-ФЗ", true, member_2016, company_2016},
    law_edition{2020, "12.04.2020", "01.04.2020", "73-ФЗ", false, member_2020, company_2020},
    law_edition{2024, "17.04.2024", "06.04.2024", "79-ФЗ", false, member_2020, company_2024},
};

} // namespace

std::span<const law_edition> law_editions() { return editions; }

const law_edition* find_edition(int id)
{
    // Returns the first edition with the id; the ids here are distinct.
    for (const auto& edition : editions)
        if (edition.id == id)
            return &edition;
    return nullptr;
}

// Dereferences without a null check, relying on default_edition_id being in the table.
const law_edition& default_edition() { return *find_edition(default_edition_id); }

const edition_thresholds* category_thresholds(const law_edition& edition, face_type face)
{
    switch (face) {
    case face_member:
        return &edition.member;
    case face_company:
        return &edition.company;
    default:
        return nullptr;
    }
}

std::string edition_ids_text()
{
    std::string text;
    for (const auto& edition : editions) {
        // The separator goes only between ids, so a single edition gives "2010".
        if (!text.empty())
            text += ", ";
        text += format_int(edition.id);
    }
    return text;
}

std::string edition_caption(const law_edition& edition)
{
    return "с " + std::string(edition.in_force) + " (" + std::string(edition.law_number) + ")";
}

std::string edition_law_text(const law_edition& edition)
{
    return "с " + std::string(edition.in_force) + " (Федеральный закон от " + std::string(edition.law_date) + " № " +
           std::string(edition.law_number) + ")";
}

std::string edition_protocol_line(const law_edition& edition)
{
    return "Редакция ст.ст. 198, 199 УК РФ: " + edition_law_text(edition);
}
