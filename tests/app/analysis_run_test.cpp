/*
 * Checks run_case and run_analysis on cases built by case_of. The tests cover how entries are
 * split into windows of years, which refusal comes first when several apply, what each window's
 * protocol and comparison row say under each edition, and that totals that overflow a double are
 * refused. Every run uses the shared today value. window_years reads the years back out of each
 * protocol's first line, so the window tests rely on that line's "...: 2007,2008" form.
 */
#include "app/analysis_run.h"
#include "support/app/case_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Every run in this file gets this same comma and the year 2026.
const assessment_environment today{",", 2026};

// The years of each window a run passes on, read from its protocols'
// first lines.
std::vector<std::vector<int>> window_years(const year_sums& entries)
{
    std::vector<std::vector<int>> result;
    // Category 0, the given entries as the first table, an empty second table, and periods 2 and 5
    // for category 0 only. The callback receives each window's result as the run makes it, so
    // result keeps the order in which the run passes the windows.
    const auto outcome = run_case(case_of(0, entries, {}), periods(2, 5, 0, 0), today, [&](window_result&& window) {
        const std::string first = window.protocol->get_line(0);
        result.emplace_back();
        // Years begin two characters after ": " and sit five apart, four digits and a comma. For
        // "...: 2007,2008", at points to 2007, then to 2008, then past the end, which ends the
        // loop.
        for (std::size_t at = first.find(": ") + 2; at < first.size(); at += 5)
            result.back().push_back(std::stoi(first.substr(at, 4)));
    });
    // An empty list gives no window and is refused, so a completed run goes with a non-empty
    // input.
    EXPECT_EQ(outcome.completed(), !entries.empty());
    return result;
}

} // namespace

// Each window starts at an entry and holds it and up to two entries after it. The last window
// always holds the final two entries, so n entries (n ≥ 2) give n − 1 windows, and a single entry
// gives one. Entries are sorted by year (2005, 2008, 2007 becomes 2005, 2007, 2008). A gap between
// years does not split a window, and a repeated year is kept twice.
TEST(AnalysisRun, WindowsOfUpToThreeNeighbours)
{
    using windows = std::vector<std::vector<int>>;
    const struct {
        std::vector<std::pair<std::uint16_t, double>> entries;
        windows expected;
    } cases[] = {
        {{}, {}},
        {{{2001, 0}}, {{2001}}},
        {{{2001, 0}, {2002, 0}}, {{2001, 2002}}},
        {{{2001, 0}, {2002, 0}, {2003, 0}}, {{2001, 2002, 2003}, {2002, 2003}}},
        {{{2001, 0}, {2002, 0}, {2003, 0}, {2004, 0}}, {{2001, 2002, 2003}, {2002, 2003, 2004}, {2003, 2004}}},
        {{{2001, 0}, {2002, 0}, {2003, 0}, {2004, 0}, {2005, 0}},
         {{2001, 2002, 2003}, {2002, 2003, 2004}, {2003, 2004, 2005}, {2004, 2005}}},
        {{{2005, 0}, {2008, 0}, {2007, 0}}, {{2005, 2007, 2008}, {2007, 2008}}},
        {{{2003, 0}, {2003, 0}}, {{2003, 2003}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_years(c.entries), c.expected);
}

// The cases show the order of checks: first the category (−1 and 2 are refused even where the
// periods would be too), then that category's periods, then the first table. Category 0 reads the
// first two periods and category 1 the last two, so periods(0, 0, 2, 5) is refused for 0 and
// passes for 1. A null pointer counts as unset periods, and −1, −1 passes for category 0.
TEST(AnalysisRun, RefusesInOrder)
{
    const auto debts = list_of({{2008, 1}});
    const auto liabilities = list_of({{2008, 10}});
    const auto empty = list_of({});
    const struct {
        std::shared_ptr<limitation_faces_interface> limitations;
        int category;
        std::shared_ptr<year_list_item_interface> debts;
        const char* refusal;
    } cases[] = {
        {periods(2, 5, 2, 5), -1, empty, "Не выбран объект из списка"},
        {periods(2, 5, 2, 5), 2, debts, "Не выбран объект из списка"},
        {nullptr, 0, debts, "Не задан срок давности"},
        {nullptr, -1, debts, "Не выбран объект из списка"},
        {std::make_shared<limitation_faces_class>(), 1, debts, "Не выбран объект из списка"},
        {periods(0, 5, 2, 5), 0, empty, "Не задан срок давности"},
        {periods(2, 0, 2, 5), 0, debts, "Не задан срок давности"},
        {periods(0, 0, 2, 5), 1, empty, "Таблица \"Неуплаченные налоги\" не заполнена"},
        {periods(-1, -1, 0, 0), 0, debts, ""},
        {periods(0, 0, 2, 5), 1, debts, ""},
    };
    for (const auto& c : cases) {
        const auto outcome = run_analysis({face_of_index(c.category), {}, c.debts, liabilities}, c.limitations, today);
        EXPECT_EQ(outcome.refusal, c.refusal) << c.category;
        // Protocols are made only when the refusal is empty, so the two never come together.
        EXPECT_EQ(outcome.protocols.empty(), !std::string(c.refusal).empty());
    }
}

TEST(AnalysisRun, OneProtocolPerWindow)
{
    const auto subject = case_of(0, {{2007, 100000}, {2008, 100000}, {2009, 100000}},
                                 {{2007, 1000000}, {2008, 1000000}, {2009, 1000000}});
    const auto outcome = run_analysis(subject, periods(2, 5, 0, 0), today);
    ASSERT_EQ(outcome.protocols.size(), 2u);
    EXPECT_EQ(outcome.protocols[0]->get_line(0), "Расчет финансовых лет: 2007,2008,2009");
    EXPECT_EQ(outcome.protocols[0]->get_line(5), "Сумма признается как: Крупный размер");
    EXPECT_EQ(outcome.protocols[0]->get_line_color(5), 16711935);
    EXPECT_EQ(outcome.protocols[1]->get_line(0), "Расчет финансовых лет: 2008,2009");
    EXPECT_EQ(outcome.protocols[1]->get_lines().back(), "");
}

TEST(AnalysisRun, AnEditionOtherThanTheDefaultOpensTheFirstProtocol)
{
    auto subject = case_of(0, {{2007, 100000}, {2008, 100000}, {2009, 100000}},
                           {{2007, 1000000}, {2008, 1000000}, {2009, 1000000}});
    const auto by_default = run_analysis(subject, periods(2, 5, 0, 0), today);

    subject.edition = 2024;
    const auto outcome = run_analysis(subject, periods(2, 5, 0, 0), today);
    ASSERT_EQ(outcome.protocols.size(), 2u);
    const auto& first = outcome.protocols[0]->get_lines();
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first[0], "Редакция ст.ст. 198, 199 УК РФ: с 17.04.2024 (Федеральный закон от 06.04.2024 № 79-ФЗ)");
    EXPECT_EQ(outcome.protocols[0]->get_line_color(0), color_undetermined);
    EXPECT_EQ(first[1], "Расчет финансовых лет: 2007,2008,2009");
    EXPECT_EQ(first[6], "Сумма признается как: Допустимая");
    EXPECT_EQ(outcome.protocols[0]->get_line_color(6), color_permissible);
    // Only once, before the first window.
    EXPECT_EQ(outcome.protocols[1]->get_line(0), "Расчет финансовых лет: 2008,2009");
    // The second protocol has no edition line and comes out one line shorter than under the
    // default.
    EXPECT_EQ(outcome.protocols[1]->get_lines().size(), by_default.protocols[1]->get_lines().size() - 1);

    // Naming 2010 outright changes nothing, so it adds no edition line.
    subject.edition = 2010;
    EXPECT_EQ(run_analysis(subject, periods(2, 5, 0, 0), today).protocols[0]->get_lines(),
              by_default.protocols[0]->get_lines());
}

TEST(AnalysisRun, RefusesAnUnknownEdition)
{
    auto subject = case_of(0, {{2008, 1}}, {{2008, 10}});
    subject.edition = 2015;
    // A year outside 2010, 2016, 2017, 2020 and 2024 is refused before any window, leaving no
    // protocol and no comparison row.
    const auto outcome = run_analysis(subject, periods(2, 5, 0, 0), today);
    EXPECT_EQ(outcome.refusal,
              "Неизвестная редакция ст.ст. 198, 199 УК РФ: 2015 (известны редакции 2010, 2016, 2017, 2020, 2024)");
    EXPECT_TRUE(outcome.protocols.empty());
    EXPECT_TRUE(outcome.comparison.empty());
}

// The example with periods of 2 and 6 years: 2 700 000 is large until 2020
// and not more than the 2 700 000 of the later editions.
TEST(AnalysisRun, ComparesTheEditionsPerWindow)
{
    const auto subject = case_of(0, {{2007, 100000}, {2008, 100000}, {2009, 100000}},
                                 {{2007, 1000000}, {2008, 1000000}, {2009, 1000000}});
    // comparison holds one row per window, and each row lists the five editions in order with
    // their verdicts and whether the limitation period has run out.
    const auto outcome = run_analysis(subject, periods(2, 6, 2, 6), today);
    std::vector<std::string> lines;
    for (const auto& row : outcome.comparison)
        lines.push_back(comparison_line(row));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "2007,2008,2009: 2010 - Крупный размер, срок давности истек; 2016 - Крупный размер, срок "
                         "давности истек; 2017 - Крупный размер, срок давности истек; 2020 - Допустимая; 2024 - "
                         "Допустимая",
                         "2008,2009: 2010 - Крупный размер, срок давности истек; 2016 - Крупный размер, срок давности "
                         "истек; 2017 - Крупный размер, срок давности истек; 2020 - Допустимая; 2024 - Допустимая",
                     }));

    // An especially large sum under one edition and a large one under
    // another, each against its own period: 6 years have not run out since
    // 2021 by 2026, 2 have.
    const auto company = case_of(1, {{2021, 0}}, {{2021, 46000000}});
    // One year gives one window, so the row taken here is the only one.
    const auto row = run_analysis(company, periods(2, 6, 2, 6), today).comparison.at(0);
    EXPECT_EQ(comparison_line(row), "2021: 2010 - Особо крупный размер; 2016 - Особо крупный размер; 2017 - Особо "
                                    "крупный размер; 2020 - Особо крупный размер; 2024 - Крупный размер, срок "
                                    "давности истек");
}

// Sums near the largest double add up to infinity: no verdict is given for
// them, where "inf руб" and "Допустимая" were printed before.
TEST(AnalysisRun, RefusesTotalsThatAreNotFinite)
{
    // Two of these add up to infinity, and −huge divided by 1e-300 overflows too, so each case
    // below reaches a non-finite figure by a different route.
    const double huge = std::numeric_limits<double>::max();
    const struct {
        const char* what;
        tax_case subject;
    } cases[] = {
        {"payable total", case_of(0, {{2007, 1}, {2008, 1}}, {{2007, huge}, {2008, huge}})},
        {"paid total", case_of(0, {{2007, huge}, {2008, huge}}, {{2007, 1}})},
        {"share", case_of(0, {{2007, -huge}}, {{2007, 1e-300}})},
        {"a sum", case_of(0, {{2007, std::numeric_limits<double>::infinity()}}, {{2007, 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = run_analysis(c.subject, periods(2, 5, 0, 0), today);
        // rfind from position 0 matches only at the start, so this tests that the refusal begins
        // with the prefix.
        EXPECT_EQ(outcome.refusal.rfind("Анализ не проведен: ", 0), 0u) << outcome.refusal;
        EXPECT_TRUE(outcome.protocols.empty());
    }
    // Large but finite figures are assessed as always.
    EXPECT_EQ(run_analysis(case_of(0, {{2007, 1e300}}, {{2007, 1e300}}), periods(2, 5, 0, 0), today).refusal, "");
}
