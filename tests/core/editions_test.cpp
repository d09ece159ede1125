/*
 * Checks how each law edition sizes an unpaid tax sum and what the assessment protocol prints
 * under it. Two helpers run taxrate_algorithm_class on a liabilities list with a single year:
 * classify returns the size category, and protocol returns an individual's report lines. The
 * boundary table runs every case through the editions in the order law_editions() returns them,
 * which the first test pins down. Column k of each expected row therefore belongs to the k-th
 * edition.
 */
#include "core/assessment.h"
#include "core/editions.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Builds a liabilities list holding one year with one owed sum. The protocol test shows such a sum
// printed as the sum that should have been paid.
std::shared_ptr<year_list_item_interface> liabilities_of(std::uint16_t year, double sum)
{
    auto list = std::make_shared<year_list_item_class>();
    list->add_item(std::make_shared<year_item_class>(year, sum));
    return list;
}

// One year whose liabilities and paid sum give the unpaid sum and its share.
size_category classify(const law_edition& edition, face_type face, double unpaid, double share)
{
    // Derives the owed sum so that unpaid is exactly share percent of it. For example, 600000 at
    // 50 gives 1200000 owed, of which 600000 is then paid. A share of zero would divide by zero,
    // and no case uses one.
    const double payable = unpaid * 100 / share;
    taxrate_algorithm_class assessment(make_limitation_faces({1, 1, 1, 1}), liabilities_of(2020, payable), face,
                                       {",", 2026}, edition);
    // Paying owed minus unpaid, for the same year 2020 as the liabilities, leaves the requested
    // unpaid sum.
    assessment.set_items({std::make_shared<year_item_class>(2020, payable - unpaid)});
    assessment.execute();
    return assessment.get_size_category();
}

// Runs an individual's assessment with the given liabilities and paid items and returns the
// protocol lines. As the expected lists show, the last line is empty.
std::vector<std::string> protocol(const law_edition& edition, std::shared_ptr<year_list_item_interface> liabilities,
                                  const TItemsYear& set)
{
    taxrate_algorithm_class assessment(make_limitation_faces({1, 1, 1, 1}), std::move(liabilities), face_member,
                                       {",", 2026}, edition);
    assessment.set_items(set);
    assessment.execute();
    return assessment.get_report()->get_lines();
}

} // namespace

TEST(Editions, EachIsNamedByItsLaw)
{
    // Each edition's protocol line names its start and its law. The expected order fixes
    // law_editions() as oldest first, and the boundary table's columns rely on that order.
    std::vector<std::string> lines;
    for (const auto& edition : law_editions())
        lines.push_back(edition_protocol_line(edition));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Редакция ст.ст. 198, 199 УК РФ: с 01.01.2010 (Федеральный закон от 29.12.2009 № 383-ФЗ)",
                         "Редакция ст.ст. 198, 199 УК РФ: с 15.07.2016 (Федеральный закон от 03.07.2016 № 325-ФЗ)",
                         "Редакция ст.ст. 198, 199 УК РФ: с 10.08.2017 (Федеральный закон от 29.07.2017 № 250-ФЗ)",
                         "Редакция ст.ст. 198, 199 УК РФ: с 12.04.2020 (Федеральный закон от 01.04.2020 № 73-ФЗ)",
                         "Редакция ст.ст. 198, 199 УК РФ: с 17.04.2024 (Федеральный закон от 06.04.2024 № 79-ФЗ)",
                     }));
    // The caption is the short form of the same start and law number. The default edition has the
    // first id. An id that names no edition, such as 2015, finds nullptr. The ids are joined with
    // a comma and a space.
    EXPECT_EQ(edition_caption(law_editions().back()), "с 17.04.2024 (79-ФЗ)");
    EXPECT_EQ(default_edition().id, 2010);
    EXPECT_EQ(find_edition(2015), nullptr);
    EXPECT_EQ(edition_ids_text(), "2010, 2016, 2017, 2020, 2024");
}

// Every threshold of both categories at its value and just above it, some
// just below; a row shows how each edition classifies the same sum and
// share. Sums at a threshold come with a share far above the percentages,
// percentages at their value with a sum between the two sums it joins.
TEST(Editions, ClassificationBoundaries)
{
    using verdicts = std::array<size_category, 5>; // 2010, 2016, 2017, 2020, 2024
    // Each row holds the face, the unpaid sum, its share in percent and the category expected
    // under each edition. Read across: an individual's 600000 at 50% stays 0 under 2010, and
    // 600000.01 becomes 1, so a sum must exceed a threshold rather than reach it.
    const struct {
        face_type face;
        double unpaid;
        double share;
        verdicts expected;
    } cases[] = {
        {face_member, 599999.99, 50, {0, 0, 0, 0, 0}},    {face_member, 600000, 50, {0, 0, 0, 0, 0}},
        {face_member, 600000.01, 50, {1, 0, 0, 0, 0}},    {face_member, 900000, 50, {1, 0, 0, 0, 0}},
        {face_member, 900000.01, 50, {1, 1, 1, 0, 0}},    {face_member, 1000000, 10, {0, 0, 0, 0, 0}},
        {face_member, 1000000, 10.01, {1, 1, 1, 0, 0}},   {face_member, 1800000, 5, {0, 0, 0, 0, 0}},
        {face_member, 1800000.01, 5, {1, 0, 0, 0, 0}},    {face_member, 2699999.99, 5, {1, 0, 0, 0, 0}},
        {face_member, 2700000, 5, {1, 0, 0, 0, 0}},       {face_member, 2700000.01, 5, {1, 1, 1, 1, 1}},
        {face_member, 3000000, 50, {1, 1, 1, 1, 1}},      {face_member, 3000000.01, 50, {2, 1, 1, 1, 1}},
        {face_member, 4500000, 50, {2, 1, 1, 1, 1}},      {face_member, 4500000.01, 50, {2, 2, 2, 1, 1}},
        {face_member, 5000000, 20, {1, 1, 1, 1, 1}},      {face_member, 5000000, 20.01, {2, 2, 2, 1, 1}},
        {face_member, 9000000, 10, {1, 1, 1, 1, 1}},      {face_member, 9000000.01, 10, {2, 1, 1, 1, 1}},
        {face_member, 13499999.99, 10, {2, 1, 1, 1, 1}},  {face_member, 13500000, 10, {2, 1, 1, 1, 1}},
        {face_member, 13500000.01, 10, {2, 2, 2, 2, 2}},

        {face_company, 2000000, 50, {0, 0, 0, 0, 0}},     {face_company, 2000000.01, 50, {1, 0, 0, 0, 0}},
        {face_company, 3000000, 10, {0, 0, 0, 0, 0}},     {face_company, 3000000, 10.01, {1, 0, 0, 0, 0}},
        {face_company, 5000000, 50, {1, 0, 0, 0, 0}},     {face_company, 5000000.01, 50, {1, 1, 1, 0, 0}},
        {face_company, 6000000, 5, {0, 0, 0, 0, 0}},      {face_company, 6000000.01, 5, {1, 0, 0, 0, 0}},
        {face_company, 8000000, 25, {1, 0, 0, 0, 0}},     {face_company, 8000000, 25.01, {1, 1, 1, 0, 0}},
        {face_company, 10000000, 50, {1, 1, 1, 0, 0}},    {face_company, 10000000.01, 50, {2, 1, 1, 0, 0}},
        {face_company, 12000000, 20, {1, 0, 0, 0, 0}},    {face_company, 12000000, 20.01, {2, 0, 0, 0, 0}},
        {face_company, 14999999.99, 10, {1, 0, 0, 0, 0}}, {face_company, 15000000, 10, {1, 0, 0, 0, 0}},
        {face_company, 15000000.01, 10, {1, 1, 1, 1, 0}}, {face_company, 18750000, 10, {1, 1, 1, 1, 0}},
        {face_company, 18750000.01, 10, {1, 1, 1, 1, 1}}, {face_company, 20000000, 50, {2, 1, 1, 1, 1}},
        {face_company, 20000000, 50.01, {2, 2, 2, 1, 1}}, {face_company, 30000000, 10, {1, 1, 1, 1, 1}},
        {face_company, 30000000.01, 10, {2, 1, 1, 1, 1}}, {face_company, 45000000, 10, {2, 1, 1, 1, 1}},
        {face_company, 45000000.01, 10, {2, 2, 2, 2, 1}}, {face_company, 56250000, 10, {2, 2, 2, 2, 1}},
        {face_company, 56250000.01, 10, {2, 2, 2, 2, 2}},
    };
    const auto editions = law_editions();
    // This is an ASSERT because with other than five editions the index k would not line up with
    // the five verdict slots and could run past them.
    ASSERT_EQ(editions.size(), 5u);
    // Under 2020 and 2024, an individual's 900000.01 at 50% and 1000000 at 10.01% stay 0, while
    // 2700000.01 at 5% is 1. These are the editions whose protocol leaves out the share test, as
    // the last test shows.
    for (const auto& c : cases) {
        verdicts got{};
        for (std::size_t k = 0; k < editions.size(); ++k)
            got[k] = classify(editions[k], c.face, c.unpaid, c.share);
        // A failing row is named by its face, its sum in fixed notation so the cents show, and its
        // share.
        EXPECT_EQ(got, c.expected) << (c.face == face_member ? "individual " : "organisation ") << std::fixed
                                   << c.unpaid << " at " << c.share << "%";
    }
}

TEST(Editions, WithoutAShareTestThePercentCriterionLinesAreLeftOut)
{
    // Two paid years, 100 and 50, give the 150 paid in every protocol below.
    const TItemsYear set = {std::make_shared<year_item_class>(2008, 100), std::make_shared<year_item_class>(2009, 50)};
    // With no liabilities, the 2017 edition reports its share test as unused, both in general and
    // for 2008 by name. find_edition is dereferenced only for ids the first test lists.
    const auto with_share_test = protocol(*find_edition(2017), std::make_shared<year_list_item_class>(), set);
    EXPECT_EQ(with_share_test[1], "Критерий в зависимости от процентов не использован");
    EXPECT_EQ(with_share_test[2], "ВНИМАНИЕ: Для года 2008 не использован критерий в зависимости от процентов");

    // Under 2020 and 2024 those two lines are absent. With nothing owed, the protocol shows 0,00
    // and prints no unpaid or share lines.
    for (const int id : {2020, 2024}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(protocol(*find_edition(id), std::make_shared<year_list_item_class>(), set),
                  (std::vector<std::string>{
                      "Расчет финансовых лет: 2008,2009",
                      "Сумма налогов (сборов), которая должна быть уплачена: 0,00 руб",
                      "Уплаченная сумма налогов (сборов): 150,00 руб",
                      "Сумма признается как: Допустимая",
                      "",
                  }));
        // Owing 1000 for 2008 against 150 paid leaves 850 unpaid, a share of 850 / 1000 = 85,00%,
        // which is still permissible under these editions.
        EXPECT_EQ(protocol(*find_edition(id), liabilities_of(2008, 1000), set),
                  (std::vector<std::string>{
                      "Расчет финансовых лет: 2008,2009",
                      "Сумма налогов (сборов), которая должна быть уплачена: 1000,00 руб",
                      "Уплаченная сумма налогов (сборов): 150,00 руб",
                      "Сумма неуплаченных налогов (сборов): 850,00",
                      "Доля неуплаченных налогов (сборов): 85,00%",
                      "Сумма признается как: Допустимая",
                      "",
                  }));
    }
}
