#include "core/legal_assessment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

int edition_id(const law_edition* edition) { return edition ? edition->id : 0; }

} // namespace

TEST(legal_assessment, due_date_is_the_category_deadline_moved_off_a_weekend)
{
    struct row {
        face_type face;
        int tax_year;
        calendar_date due;
    };
    const std::vector<row> rows{
        {face_member, 2009, make_date(15, 7, 2010)},  // Thursday
        {face_member, 2011, make_date(16, 7, 2012)},  // from Sunday
        {face_member, 2016, make_date(17, 7, 2017)},  // from Saturday
        {face_member, 2017, make_date(16, 7, 2018)},  // from Sunday
        {face_member, 2022, make_date(17, 7, 2023)},  // from Saturday
        {face_company, 2020, make_date(29, 3, 2021)}, // from Sunday
        {face_company, 2021, make_date(28, 3, 2022)}, // Monday
    };
    for (const auto& r : rows)
        EXPECT_EQ(statutory_due_date(r.face, r.tax_year), r.due) << int{r.face} << " " << r.tax_year;
}

TEST(legal_assessment, due_date_set_by_hand_is_used_as_is)
{
    const std::vector<due_date_override> set_by_hand{{2022, make_date(15, 7, 2023)}}; // a Saturday
    EXPECT_EQ(due_date_of_year(face_member, 2022, set_by_hand), make_date(15, 7, 2023));
    EXPECT_EQ(due_date_of_year(face_member, 2021, set_by_hand), make_date(15, 7, 2022));
}

TEST(legal_assessment, edition_in_force_is_the_latest_that_started_by_the_date)
{
    struct row {
        calendar_date date;
        int edition; // 0: none
    };
    const std::vector<row> rows{
        {make_date(31, 12, 2009), 0},   {make_date(1, 1, 2010), 2010},  {make_date(14, 7, 2016), 2010},
        {make_date(15, 7, 2016), 2016}, {make_date(11, 4, 2020), 2017}, {make_date(12, 4, 2020), 2020},
        {make_date(17, 4, 2024), 2024},
    };
    for (const auto& r : rows)
        EXPECT_EQ(edition_id(edition_in_force_on(r.date)), r.edition) << format_date(r.date);
}
