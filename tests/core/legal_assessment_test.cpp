/*
 * Checks assess_window, which takes a window of tax years, the case facts and each edition's size
 * category for that window. It returns the offence date and status, the edition in force at the
 * offence and the edition applied, and any liability with its limitation period. Helpers build the
 * facts from a window_case and pair the five categories with the edition ids in order. The tests
 * also cover the due-date, edition-lookup and text functions behind the assessment, down to the
 * exact line printed for a window.
 */
#include "core/legal_assessment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Short names keep each row's category array to one line.
constexpr size_category P = size_permissible;
constexpr size_category L = size_large;
constexpr size_category V = size_very_large;

// The window's categories under the editions 2010, 2016, 2017, 2020, 2024.
using categories_by_edition = std::array<size_category, 5>;

// Pairs each category with its edition id, in the order of categories_by_edition.
std::vector<edition_category> under_editions(const categories_by_edition& categories)
{
    return {{2010, categories[0]},
            {2016, categories[1]},
            {2017, categories[2]},
            {2020, categories[3]},
            {2024, categories[4]}};
}

// Describes one window to assess. by_group defaults to off and the hand-set due dates to none, so
// most rows give only the face, years, categories and date.
struct window_case {
    face_type face;
    std::vector<std::uint16_t> years;
    categories_by_edition categories;
    calendar_date assessment_date;
    bool by_group = false;
    std::vector<due_date_override> set_by_hand = {};
};

window_legal_assessment assess(const window_case& c)
{
    // The categories come straight from the window case, so each test fixes them rather than
    // computing them.
    const legal_case_facts facts{c.face, c.by_group, c.assessment_date, c.set_by_hand};
    return assess_window(facts, c.years, under_editions(c.categories));
}

// A null edition maps to 0, so rows expect 0 for none.
int edition_id(const law_edition* edition) { return edition ? edition->id : 0; }

} // namespace

TEST(legal_assessment, due_date_is_the_category_deadline_moved_off_a_weekend)
{
    struct row {
        face_type face;
        int tax_year;
        calendar_date due;
    };
    // An individual's deadline falls in July and an organisation's in March of the year after the
    // tax year. A deadline on a Saturday or Sunday moves on to the Monday, as the row comments
    // mark.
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
    // A date set by hand is kept even on a Saturday, and only for its own year, so 2021 still gets
    // its statutory date.
    const std::vector<due_date_override> set_by_hand{{2022, make_date(15, 7, 2023)}}; // a Saturday
    EXPECT_EQ(due_date_of_year(face_member, 2022, set_by_hand), make_date(15, 7, 2023));
    EXPECT_EQ(due_date_of_year(face_member, 2021, set_by_hand), make_date(15, 7, 2022));
}

TEST(legal_assessment, offence_ends_on_the_latest_due_date_of_the_window)
{
    // The years are given out of order, and the offence date is the latest due date among them,
    // here 2021's. A later date set by hand for the earlier year 2020 then becomes the latest, and
    // so the offence date.
    window_case c{face_company, {2021, 2020}, {L, L, L, L, L}, make_date(1, 1, 2025)};
    EXPECT_EQ(assess(c).offence_date, make_date(28, 3, 2022));
    c.set_by_hand = {{2020, make_date(1, 6, 2023)}};
    EXPECT_EQ(assess(c).offence_date, make_date(1, 6, 2023));
}

TEST(legal_assessment, edition_in_force_is_the_latest_that_started_by_the_date)
{
    struct row {
        calendar_date date;
        int edition; // 0: none
    };
    // An edition is in force from its first day on. Before the first edition there is none (0),
    // and the day before an edition starts still belongs to the one before it.
    const std::vector<row> rows{
        {make_date(31, 12, 2009), 0},   {make_date(1, 1, 2010), 2010},  {make_date(14, 7, 2016), 2010},
        {make_date(15, 7, 2016), 2016}, {make_date(11, 4, 2020), 2017}, {make_date(12, 4, 2020), 2020},
        {make_date(17, 4, 2024), 2024},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(edition_id(edition_in_force_on(r.date)), r.edition) << format_date(r.date);
        // A new case starts under the same edition, or the default before the first.
        EXPECT_EQ(edition_for_new_case(r.date).id, r.edition ? r.edition : default_edition_id) << format_date(r.date);
    }
}

TEST(legal_assessment, applies_the_mildest_edition_in_force_since_the_offence)
{
    struct editions_chosen {
        int at_time; // 0: unknown
        size_category verdict_at_time;
        int applicable;
        size_category applicable_verdict;
    };
    struct row {
        const char* name;
        window_case window;
        editions_chosen expected;
    };
    // The law at the time is the edition in force on the offence date. The applied edition is the
    // mildest one in force at any point from the offence to the assessment date, the oldest among
    // equals. Offences before the first edition have no law at the time.
    const std::vector<row> rows{
        {"decriminalised in 2020",
         {face_member, {2015, 2016, 2017}, {L, L, L, P, P}, make_date(13, 12, 2026)},
         {2017, L, 2020, P}},
        {"especially large becomes large under 2024",
         {face_company, {2019, 2020, 2021}, {V, V, V, V, L}, make_date(17, 4, 2024)},
         {2020, V, 2024, L}},
        {"the milder edition is not yet in force",
         {face_company, {2019, 2020, 2021}, {V, V, V, V, L}, make_date(16, 4, 2024)},
         {2020, V, 2020, V}},
        {"an intermediate milder edition counts",
         {face_member, {2012, 2013, 2014}, {L, P, L, L, L}, make_date(13, 12, 2026)},
         {2010, L, 2016, P}},
        {"a milder edition that ended before the offence does not count",
         {face_member, {2016, 2017, 2018}, {L, P, L, L, L}, make_date(13, 12, 2026)},
         {2017, L, 2017, L}},
        {"an edition starting on the offence date is the law at the time",
         {face_member, {2015}, {P, L, L, L, L}, make_date(13, 12, 2026)},
         {2016, L, 2016, L}},
        {"of equally mild editions the oldest",
         {face_member, {2012, 2013, 2014}, {V, L, L, L, L}, make_date(13, 12, 2026)},
         {2010, V, 2016, L}},
        {"offence before 2010: the mildest edition up to the assessment",
         {face_member, {2006, 2007, 2008}, {V, L, V, V, V}, make_date(13, 12, 2026)},
         {0, size_undetermined, 2016, L}},
        {"offence before 2010 assessed before the next edition",
         {face_member, {2006, 2007, 2008}, {V, L, V, V, V}, make_date(14, 7, 2016)},
         {0, size_undetermined, 2010, V}},
    };
    // In the last row the assessment falls before the 2016 edition starts. So only 2010 has been
    // in force since the offence, and its very large verdict applies even though 2016 would give
    // large.
    for (const auto& r : rows) {
        const auto a = assess(r.window);
        // Every window here is complete and in range, so each is assessed.
        EXPECT_EQ(a.status, legal_status::assessed) << r.name;
        EXPECT_EQ(edition_id(a.law_at_time), r.expected.at_time) << r.name;
        EXPECT_EQ(a.verdict_at_time, r.expected.verdict_at_time) << r.name;
        EXPECT_EQ(edition_id(a.applicable), r.expected.applicable) << r.name;
        EXPECT_EQ(a.applicable_verdict, r.expected.applicable_verdict) << r.name;
        // A liability is set exactly when the applied verdict is not permissible.
        EXPECT_EQ(a.liability.has_value(), r.expected.applicable_verdict != P) << r.name;
    }
}

TEST(legal_assessment, part_and_gravity_follow_the_verdict_the_group_and_the_assessment_date)
{
    struct terms {
        const char* part;
        crime_gravity gravity;
        int period_years;
    };
    struct row {
        const char* name;
        window_case window;
        terms expected;
    };
    const categories_by_edition large{L, L, L, L, L};
    const categories_by_edition very_large{V, V, V, V, V};
    // Offence 15.07.2011 for the individual, 28.03.2022 for the organisation.
    const std::vector<std::uint16_t> member_years{2008, 2009, 2010};
    const std::vector<std::uint16_t> company_years{2019, 2020, 2021};
    // The part, gravity and period depend on the assessment date as well as the verdict. An
    // individual's very large window is medium with six years when assessed one day earlier, and
    // minor with two years from the next day. An organisation's is grave with ten years, then
    // medium with six. A group leaves an individual's part as it is but moves an organisation's
    // large sum into part 2.
    const std::vector<row> rows{
        {"198 ч.1",
         {face_member, member_years, large, make_date(1, 1, 2013)},
         {"ч. 1 ст. 198 УК РФ", crime_gravity::minor, 2}},
        {"198 ч.2 before 420-ФЗ",
         {face_member, member_years, very_large, make_date(8, 12, 2011)},
         {"ч. 2 ст. 198 УК РФ", crime_gravity::medium, 6}},
        {"198 ч.2 from 420-ФЗ",
         {face_member, member_years, very_large, make_date(9, 12, 2011)},
         {"ч. 2 ст. 198 УК РФ", crime_gravity::minor, 2}},
        {"group has no part in 198",
         {face_member, member_years, very_large, make_date(9, 12, 2011), true},
         {"ч. 2 ст. 198 УК РФ", crime_gravity::minor, 2}},
        {"199 ч.1",
         {face_company, company_years, large, make_date(1, 1, 2023)},
         {"ч. 1 ст. 199 УК РФ", crime_gravity::minor, 2}},
        {"199 ч.2 before 78-ФЗ",
         {face_company, company_years, very_large, make_date(28, 3, 2023)},
         {"ч. 2 ст. 199 УК РФ (п. \"б\")", crime_gravity::grave, 10}},
        {"199 ч.2 from 78-ФЗ",
         {face_company, company_years, very_large, make_date(29, 3, 2023)},
         {"ч. 2 ст. 199 УК РФ (п. \"б\")", crime_gravity::medium, 6}},
        {"199 large by group",
         {face_company, company_years, large, make_date(28, 3, 2023), true},
         {"ч. 2 ст. 199 УК РФ (п. \"а\")", crime_gravity::grave, 10}},
        {"199 especially large by group",
         {face_company, company_years, very_large, make_date(29, 3, 2023), true},
         {"ч. 2 ст. 199 УК РФ (п.п. \"а\", \"б\")", crime_gravity::medium, 6}},
    };
    for (const auto& r : rows) {
        const auto a = assess(r.window);
        ASSERT_TRUE(a.liability) << r.name;
        EXPECT_EQ(article_part_text(a.liability->part), r.expected.part) << r.name;
        EXPECT_EQ(a.liability->gravity, r.expected.gravity) << r.name;
        EXPECT_EQ(a.liability->period_years, r.expected.period_years) << r.name;
        // The limitation ends the period's number of years after the offence date.
        EXPECT_EQ(a.liability->limitation_end, add_years(a.offence_date, r.expected.period_years)) << r.name;
    }
}

TEST(legal_assessment, limitation_runs_out_the_day_after_its_end)
{
    // An offence on 29 February ends its two years on 28 February.
    window_case c{face_company, {2022}, {L, L, L, L, L}, {}, false, {{2022, make_date(29, 2, 2024)}}};
    struct row {
        calendar_date assessment_date;
        bool expired;
        int days_left;
    };
    // On the end day itself the period still runs, with 0 days left. From the next day it has
    // expired, and days_left turns negative.
    const std::vector<row> rows{
        {make_date(27, 2, 2026), false, 1},
        {make_date(28, 2, 2026), false, 0},
        {make_date(1, 3, 2026), true, -1},
    };
    for (const auto& r : rows) {
        // The assessment date in c starts empty and is set per row before assessing.
        c.assessment_date = r.assessment_date;
        const auto a = assess(c);
        ASSERT_TRUE(a.liability) << format_date(r.assessment_date);
        EXPECT_EQ(a.liability->limitation_end, make_date(28, 2, 2026));
        EXPECT_EQ(a.liability->expired, r.expired) << format_date(r.assessment_date);
        EXPECT_EQ(a.liability->days_left, r.days_left) << format_date(r.assessment_date);
    }
}

TEST(legal_assessment, window_is_assessed_from_its_offence_date_on)
{
    // The window's offence falls on the due date for 2025. Assessed one day earlier, the window is
    // not yet complete, yet the offence date is already filled in and no liability is given.
    window_case c{face_member, {2024, 2025}, {L, L, L, L, L}, make_date(14, 7, 2026)};
    auto a = assess(c);
    EXPECT_EQ(a.status, legal_status::not_yet_complete);
    EXPECT_EQ(a.offence_date, make_date(15, 7, 2026));
    EXPECT_FALSE(a.liability);
    c.assessment_date = make_date(15, 7, 2026);
    EXPECT_EQ(assess(c).status, legal_status::assessed);
}

TEST(legal_assessment, window_with_a_year_out_of_range_names_its_first_such_year)
{
    struct row {
        std::vector<std::uint16_t> years;
        legal_status status;
        int year_out_of_range;
    };
    // The range check comes first: 2101 would otherwise be not yet due and 1991 would find no law,
    // yet both report out of range. The first such year in window order is named, so 65535 comes
    // before 1991, and 0 means none. In range, 1992 and 1993 find no edition in force by the 2009
    // assessment date, and 2100 is not yet due.
    const std::vector<row> rows{
        {{1991}, legal_status::year_out_of_range, 1991},  {{2101}, legal_status::year_out_of_range, 2101},
        {{0}, legal_status::year_out_of_range, 0},        {{2020, 65535, 1991}, legal_status::year_out_of_range, 65535},
        {{1992, 1993}, legal_status::no_law_in_force, 0}, {{2100}, legal_status::not_yet_complete, 0},
    };
    for (const auto& r : rows) {
        const auto a = assess({face_company, r.years, {L, L, L, L, L}, make_date(1, 6, 2009)});
        // The failure message names a row by its first year.
        EXPECT_EQ(a.status, r.status) << r.years.front();
        EXPECT_EQ(a.year_out_of_range, r.year_out_of_range) << r.years.front();
    }
}

TEST(legal_assessment, lines_read_exactly)
{
    struct row {
        window_case window;
        const char* years_text;
        const char* line;
    };
    // Each line starts with the years text passed in, then gives the offence date, the law at the
    // time and the law applied with their verdicts, and the outcome. The first two rows, harsher
    // at the time than the permissible verdict applied, cite article 10, while the third,
    // permissible throughout, does not. A limitation end already past reads истек, and one still
    // ahead reads истекает. Windows not yet due, out of range or before the first edition end with
    // their reason alone.
    const std::vector<row> rows{
        {{face_member, {2007, 2008, 2009}, {L, L, L, P, P}, make_date(13, 12, 2026)},
         "2007,2008,2009",
         "2007,2008,2009: окончено 15.07.2010; тогда: 2010 - Крупный размер; применяется: 2020 - Допустимая; "
         "состава преступления нет (ст. 10 УК РФ)"},
        {{face_member, {2015, 2016, 2017}, {V, V, V, P, P}, make_date(13, 12, 2026)},
         "2015,2016,2017",
         "2015,2016,2017: окончено 16.07.2018; тогда: 2017 - Особо крупный размер; применяется: 2020 - Допустимая; "
         "состава преступления нет (ст. 10 УК РФ)"},
        {{face_member, {2007, 2008, 2009}, {P, P, P, P, P}, make_date(13, 12, 2026)},
         "2007,2008,2009",
         "2007,2008,2009: окончено 15.07.2010; тогда: 2010 - Допустимая; применяется: 2010 - Допустимая; "
         "состава преступления нет"},
        {{face_company, {2019, 2020, 2021}, {V, V, V, V, L}, make_date(13, 12, 2026)},
         "2019,2020,2021",
         "2019,2020,2021: окончено 28.03.2022; тогда: 2020 - Особо крупный размер; применяется: 2024 - Крупный "
         "размер; ч. 1 ст. 199 УК РФ; небольшой тяжести, срок давности 2 года истек 28.03.2024"},
        {{face_company, {2021, 2022, 2023}, {V, V, V, V, V}, make_date(13, 12, 2026), true},
         "2021,2022,2023",
         "2021,2022,2023: окончено 28.03.2024; тогда: 2020 - Особо крупный размер; применяется: 2020 - Особо "
         "крупный размер; ч. 2 ст. 199 УК РФ (п.п. \"а\", \"б\"); средней тяжести, срок давности 6 лет истекает "
         "28.03.2030"},
        {{face_member, {2006, 2007, 2008}, {V, V, V, V, V}, make_date(14, 7, 2016)},
         "2006,2007,2008",
         "2006,2007,2008: окончено 15.07.2009; тогда: нет данных (до 01.01.2010); применяется: 2010 - Особо "
         "крупный размер; ч. 2 ст. 198 УК РФ; небольшой тяжести, срок давности 2 года истек 15.07.2011"},
        {{face_member, {2025}, {L, L, L, L, L}, make_date(13, 12, 2025)},
         "2025",
         "2025: срок уплаты 15.07.2026 еще не наступил"},
        {{face_member, {2020, 1991}, {L, L, L, L, L}, make_date(13, 12, 2025)},
         "2020,1991",
         "2020,1991: оценка невозможна: год 1991 вне диапазона 1992-2100"},
        {{face_member, {2005}, {L, L, L, L, L}, make_date(1, 6, 2008)},
         "2005",
         "2005: оценка невозможна: нет данных (до 01.01.2010)"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(legal_assessment_line(assess(r.window), r.years_text), r.line);
    EXPECT_EQ(legal_assessment_heading(make_date(13, 12, 2026)),
              "Правовая оценка на 13.12.2026 (ст.ст. 9, 10, 15, 78 УК РФ):");
}

TEST(legal_assessment, period_agrees_with_its_number)
{
    struct row {
        int years;
        const char* text;
    };
    // The noun follows the Russian number rule: год after a last digit 1, года after 2 to 4, and
    // лет otherwise. When the last two digits are 11 to 14 it is always лет, so 111 and 112 take
    // лет while 101 takes год.
    const std::vector<row> rows{
        {1, "1 год"},   {2, "2 года"},   {4, "4 года"},    {5, "5 лет"},     {6, "6 лет"},
        {10, "10 лет"}, {11, "11 лет"},  {12, "12 лет"},   {14, "14 лет"},   {20, "20 лет"},
        {21, "21 год"}, {22, "22 года"}, {111, "111 лет"}, {112, "112 лет"}, {101, "101 год"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(period_in_years_text(r.years), r.text);
}

TEST(legal_assessment, rejects_what_it_cannot_assess)
{
    const legal_case_facts member{face_member, false, make_date(13, 12, 2026), {}};
    const std::vector<std::uint16_t> years{2020};
    const auto all_large = under_editions({L, L, L, L, L});
    // Face 255 names neither face, and an empty window has no year to assess.
    EXPECT_THROW(assess_window({255, false, make_date(13, 12, 2026), {}}, years, all_large), std::invalid_argument);
    EXPECT_THROW(assess_window(member, {}, all_large), std::invalid_argument);
    // The 2024 edition is in force since the offence but has no category.
    EXPECT_THROW(assess_window(member, years, std::span(all_large).first(4)), std::invalid_argument);
    // A category left undetermined for an edition in force is rejected just like a missing one.
    EXPECT_THROW(assess_window(member, years, under_editions({L, L, L, L, size_undetermined})), std::invalid_argument);
}
