/*
 * Drives taxrate_algorithm_class directly. assess constructs it from a limitation set, a
 * liabilities list, a face category and an environment of decimal separator and current year, then
 * passes the paid items through set_items and calls execute. It collects the protocol lines, one
 * colour per line, and the size category. A year's liabilities enter the payable sum once, and an
 * empty window counts none of them. The cases cover the worked example's first window, threshold
 * boundaries of both categories, missing liabilities, overpayment, repeated years, the limitation
 * line, re-execution and a share decided by precision.
 */
#include "core/assessment.h"

#include "support/core/year_data.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Unlike the four-argument helper, this defines periods for a single face only, category 0 by
// default.
std::shared_ptr<limitation_faces_interface> periods(std::int32_t large, std::int32_t very_large, face_type face = 0)
{
    auto set = std::make_shared<limitation_faces_class>();
    set->add_definition(std::make_shared<limitation_defenition_class>(face, large, very_large));
    return set;
}

struct run_result {
    std::vector<std::string> lines;
    std::vector<std::int32_t> colors;
    size_category category;
};

// Defaults: an individual, periods of 2 and 5 years, current year 2026 and a comma separator.
run_result assess(const year_sums& liabilities, const year_sums& set, face_type face = 0,
                  std::shared_ptr<limitation_faces_interface> limits = periods(2, 5), int current_year = 2026)
{
    taxrate_algorithm_class assessment(std::move(limits), list_of(liabilities), face,
                                       assessment_environment{",", current_year});
    assessment.set_items(items_of(set));
    assessment.execute();
    auto report = assessment.get_report();
    run_result result{report->get_lines(), {}, assessment.get_size_category()};
    // Colours are read back one index at a time through get_line_color, in line order.
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(result.lines.size()); ++k)
        result.colors.push_back(report->get_line_color(k));
    return result;
}

bool has_line(const run_result& result, const std::string& line)
{
    return std::find(result.lines.begin(), result.lines.end(), line) != result.lines.end();
}

// The protocol line added when the limitation period has run out.
const std::string expired = "Срок давности по данному преступлению истек";

} // namespace

TEST(Assessment, WorkedExampleOfAnIndividual)
{
    // Each year owes 1000000 and pays 100000: 2 700 000 unpaid at 90 %.
    const auto result = assess({{2007, 1000000}, {2008, 1000000}, {2009, 1000000}},
                               {{2007, 100000}, {2008, 100000}, {2009, 100000}}, 0, periods(2, 5), 2026);
    // The first window of the worked example's protocol.
    const auto golden = golden_lines(worked_example_protocol);
    ASSERT_GE(golden.size(), 8u);
    EXPECT_EQ(result.lines, std::vector<std::string>(golden.begin(), golden.begin() + 8));
    // Only the sixth line has 16711935, the category-1 colour; the rest keep 15793151.
    const std::vector<std::int32_t> colors = {15793151, 15793151, 15793151, 15793151,
                                              15793151, 16711935, 15793151, 15793151};
    EXPECT_EQ(result.colors, colors);
}

// Liabilities and a paid sum chosen so that the unpaid sum and the share
// come out as given; the "exactly" rows use values exact in binary.
TEST(Assessment, ClassificationBoundaries)
{
    // Both sum and share must strictly exceed their bounds. 600000.5 at exactly 10 % stays 0,
    // while 600000.01 at 10.01 % gives 1. A sum over 3000000 at exactly 20 % stays 1. The
    // percent-free bound suffices alone, as 1800000.01 at 1 % shows. Category 2 gives -1.
    const struct {
        face_type face;
        double payable;
        double paid;
        size_category expected;
    } cases[] = {
        {0, 1200000, 600000, 0}, // 600000, 50 %
        {0, 600000.01 * 100 / 10.01, 600000.01 * 100 / 10.01 - 600000.01, 1},
        {0, 6000005, 5400004.5, 0},                // 600000.5, exactly 10 %
        {0, 1800000.01 * 100, 1800000.01 * 99, 1}, // 1800000.01, 1 %
        {0, 15000002.5, 12000002, 1},              // 3000000.5, exactly 20 %
        {0, 3000000.01 * 100 / 20.01, 3000000.01 * 100 / 20.01 - 3000000.01, 2},
        {0, 9000000.01, 0.0, 2},                     // share 100, over 9000000
        {1, 4000000, 2000000, 0},                    // 2000000, 50 %
        {1, 6000000.01 * 20, 6000000.01 * 19, 1},    // 5 %
        {1, 10000000.01 * 4, 10000000.01 * 3, 2},    // 25 %
        {1, 30000000.01 * 100, 30000000.01 * 99, 2}, // 1 %
        {2, 30000000.01 * 100, 0.0, -1},
    };
    for (const auto& c : cases) {
        // Zero periods with a definition for the case's own face, so only the category is under
        // test.
        const auto result = assess({{2010, c.payable}}, {{2010, c.paid}}, c.face, periods(0, 0, c.face));
        EXPECT_EQ(result.category, c.expected) << int{c.face} << " " << c.payable << " " << c.paid;
    }
}

TEST(Assessment, SumsWithoutLiabilities)
{
    // With no liabilities at all, payable is 0 and each paid year draws a warning, yet the verdict
    // is permissible.
    const auto result = assess({}, {{2008, 100}, {2009, 50}});
    const std::vector<std::string> expected = {
        "Расчет финансовых лет: 2008,2009",
        "Критерий в зависимости от процентов не использован",
        "ВНИМАНИЕ: Для года 2008 не использован критерий в зависимости от процентов",
        "ВНИМАНИЕ: Для года 2009 не использован критерий в зависимости от процентов",
        "Сумма налогов (сборов), которая должна быть уплачена: 0,00 руб",
        "Уплаченная сумма налогов (сборов): 150,00 руб",
        "Сумма признается как: Допустимая",
        "",
    };
    EXPECT_EQ(result.lines, expected);
    // The seventh line, the verdict, carries the category-0 colour 12639424.
    EXPECT_EQ(result.colors[6], 12639424);
}

TEST(Assessment, OverpaidAndEvenSums)
{
    auto over = assess({{2010, 100}}, {{2010, 150}});
    // Paying 150 of 100 gives a share of -50 %. No unpaid line reading -50,00 appears, and the
    // verdict is permissible.
    EXPECT_TRUE(has_line(over, "Доля неуплаченных налогов (сборов): -50,00%"));
    EXPECT_FALSE(has_line(over, "Сумма неуплаченных налогов (сборов): -50,00"));
    EXPECT_TRUE(has_line(over, "Сумма признается как: Допустимая"));

    auto even = assess({{2010, 100}}, {{2010, 100}});
    EXPECT_TRUE(has_line(even, "Доля неуплаченных налогов (сборов): 0,00%"));
    // Even payment keeps a 0 % share and yields six lines in all.
    EXPECT_EQ(even.lines.size(), 6u);
}

TEST(Assessment, UndeterminedForACategoryWithoutThresholds)
{
    // Category 2 has a definition here but no thresholds. The size is undetermined, no limitation
    // line appears, and every line keeps 15793151.
    const auto result = assess({{2008, 1e9}}, {{2008, 1}}, 2, periods(1, 1, 2));
    EXPECT_EQ(result.lines[0], "Расчет финансовых лет: 2008");
    EXPECT_TRUE(has_line(result, "Сумма признается как: Размер не опеределен"));
    EXPECT_FALSE(has_line(result, expired));
    for (auto color : result.colors)
        EXPECT_EQ(color, 15793151);
}

// A year entered twice in one window is still one year of liabilities.
TEST(Assessment, RepeatedYearCountsItsLiabilitiesOnce)
{
    // 2008 owes 1000000 once though it is paid twice: 1 000 000 − 400 100 = 599 900 at 59,99 %,
    // not above 600 000, so the verdict is permissible. 2009 has no liability and draws a warning.
    const auto result = assess({{2008, 1000000}}, {{2008, 200000}, {2008, 200000}, {2009, 100}});
    const std::vector<std::string> expected = {
        "Расчет финансовых лет: 2008,2008,2009",
        "ВНИМАНИЕ: Для года 2009 не использован критерий в зависимости от процентов",
        "Сумма налогов (сборов), которая должна быть уплачена: 1000000,00 руб",
        "Уплаченная сумма налогов (сборов): 400100,00 руб",
        "Сумма неуплаченных налогов (сборов): 599900,00",
        "Доля неуплаченных налогов (сборов): 59,99%",
        "Сумма признается как: Допустимая",
        "",
    };
    EXPECT_EQ(result.lines, expected);

    const auto warned = assess({}, {{2011, 1}, {2011, 2}});
    // A year repeated in the window draws its warning once.
    EXPECT_EQ(std::count(warned.lines.begin(), warned.lines.end(),
                         "ВНИМАНИЕ: Для года 2011 не использован критерий в зависимости от процентов"),
              1);
}

TEST(Assessment, LimitationPeriodRunsFromTheLastItem)
{
    const year_sums liabilities = {{2008, 5000000}, {2010, 5000000}};
    // The expired line appears when the current year minus the year of the window's last item is
    // at least the period. 2013 − 2010 = 3 meets 3, while 2012 gives 2 and does not. Negative
    // periods follow the same rule: 2008 − 2010 = −2 meets −2.
    const struct {
        year_sums set;
        std::int32_t period;
        int current_year;
        bool expired;
    } cases[] = {
        {{{2010, 0}}, 3, 2013, true},
        {{{2010, 0}}, 3, 2012, false},
        {{{2010, 0}}, 0, 2010, true},
        {{{2010, 0}}, -2, 2008, true},
        {{{2010, 0}}, -2, 2007, false},
        {{{2010, 0}, {2008, 0}}, 3, 2011, true}, // last by position, not the largest year
        {{{2008, 0}, {2010, 0}}, 3, 2011, false},
        {{{2010, 0}}, std::numeric_limits<std::int32_t>::min(), 2026, true},
    };
    for (const auto& c : cases) {
        // Both sizes get the same period, so the size of the verdict does not affect expiry here.
        const auto result = assess(liabilities, c.set, 0, periods(c.period, c.period), c.current_year);
        EXPECT_EQ(has_line(result, expired), c.expired) << c.period << " " << c.current_year;
    }
}

TEST(Assessment, NoLimitationLineWhenNotLargeOrWithoutDefinition)
{
    // Unpaid 10 of 100 is no crime, so there is no limitation line.
    EXPECT_FALSE(has_line(assess({{2000, 100}}, {{2000, 90}}, 0, periods(1, 1)), expired));
    // An empty set has no definition for category 0. The size is still decided but no limitation
    // line is written, and a null set behaves the same.
    const auto no_definition = assess({{2000, 1e8}}, {{2000, 0}}, 0, std::make_shared<limitation_faces_class>(), 2026);
    EXPECT_TRUE(has_line(no_definition, "Сумма признается как: Особо крупный размер"));
    EXPECT_FALSE(has_line(no_definition, expired));
    EXPECT_FALSE(has_line(assess({{2000, 1e8}}, {{2000, 0}}, 0, nullptr, 2026), expired));
}

TEST(Assessment, ExecuteRebuildsTheSameProtocol)
{
    // A point separator, so the sums below are printed with a point.
    taxrate_algorithm_class assessment(periods(2, 5), list_of({{2007, 1000000}}), 0, assessment_environment{".", 2026});
    assessment.set_items(items_of({{2007, 1}}));
    assessment.execute();
    const auto first = assessment.get_report()->get_lines();
    // Running again rebuilds the protocol rather than appending to it.
    assessment.execute();
    EXPECT_EQ(assessment.get_report()->get_lines(), first);
    EXPECT_EQ(first[1], "Сумма налогов (сборов), которая должна быть уплачена: 1000000.00 руб");

    // With no items the years list is empty and no liability counts, so payable is 0.00 and the
    // sum is permissible.
    assessment.set_items({});
    assessment.execute();
    EXPECT_EQ(assessment.get_report()->get_lines(),
              (std::vector<std::string>{
                  "Расчет финансовых лет: ", "Сумма налогов (сборов), которая должна быть уплачена: 0.00 руб",
                  "Сумма признается как: Допустимая", ""}));
}

// The share decides this one by its last bits: computed in double it comes
// out as exactly 10 and the sum as permissible.
TEST(Assessment, ShareInExtendedPrecision)
{
    // Unpaid is 671090.33, a tenth of the payable in decimal. The printed share rounds to 10,00 %
    // while the verdict is large, so the share compared is above 10.
    const auto result = assess({{2010, 6710903.30}}, {{2010, 6039812.97}});
    EXPECT_TRUE(has_line(result, "Доля неуплаченных налогов (сборов): 10,00%"));
    EXPECT_TRUE(has_line(result, "Сумма признается как: Крупный размер"));
}

// A large sum runs out after the large size period, an especially large one
// after its own; periods of 2 and 10 years tell them apart.
TEST(Assessment, LimitationPeriodOfTheVerdictsCategory)
{
    // Periods of 2 and 10 years against six years since 2020: a large verdict has expired, an
    // especially large one has not. For individuals, 2 000 000 passes only the 1 800 000 bound and
    // 10 000 000 passes 9 000 000. For organisations, 7 000 000 passes 6 000 000 and 31 000 000
    // passes 30 000 000.
    const struct {
        face_type face;
        double paid; // of 100000000 payable
        size_category category;
        bool expired;
    } cases[] = {
        {face_member, 98000000, size_large, true},        // 2000000 at 2 %
        {face_member, 90000000, size_very_large, false},  // 10000000 at 10 %
        {face_company, 93000000, size_large, true},       // 7000000 at 7 %
        {face_company, 69000000, size_very_large, false}, // 31000000 at 31 %
    };
    for (const auto& c : cases) {
        auto limits = std::make_shared<limitation_faces_class>();
        limits->add_definition(std::make_shared<limitation_defenition_class>(c.face, 2, 10));
        const auto result = assess({{2020, 100000000}}, {{2020, c.paid}}, c.face, limits, 2026);
        EXPECT_EQ(result.category, c.category) << c.paid;
        EXPECT_EQ(has_line(result, expired), c.expired) << c.paid;
    }
}
