#include "core/release_payment.h"
#include "core/year_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Most cases owe 100000 roubles: a day at r % and 1/300 then costs
// 100000 * r / 100 / 300 roubles, so the expectations below are written as
// A * (days * rate + ...) / 100 / 300 with the days counted by hand.
constexpr double A = 100000;

year_arrears owed(const calendar_date& due, double arrears = A) { return {2020, arrears, due}; }

std::vector<year_arrears> one_year(const calendar_date& due, double arrears = A) { return {owed(due, arrears)}; }

release_terms paid_on(const calendar_date& pay_date, int percent = 40, int divisor = 1)
{
    return {pay_date, percent, divisor, std::nullopt, std::nullopt};
}

} // namespace

TEST(ReleasePenalties, OneYearDayByDay)
{
    const struct {
        const char* what;
        face_type face;
        calendar_date due;
        calendar_date pay;
        double expected;
    } cases[] = {
        // 02.12-16.12 at 7.50, 17.12-31.12 at 7.75; paid from 27.12.2018 on, the payment day counts.
        {"two rates", face_member, make_date(1, 12, 2018), make_date(31, 12, 2018),
         A * (15 * 7.50 + 15 * 7.75) / 100 / 300},
        // Paid before 27.12.2018: 02.12-25.12, the payment day 26.12 not counted.
        {"payment day left out", face_member, make_date(1, 12, 2018), make_date(26, 12, 2018),
         A * (15 * 7.50 + 9 * 7.75) / 100 / 300},
        // Paid on 27.12.2018: 02.12-27.12, the payment day counted.
        {"payment day counted", face_member, make_date(1, 12, 2018), make_date(27, 12, 2018),
         A * (15 * 7.50 + 11 * 7.75) / 100 / 300},
        // 21.12-31.12.2015 at the refinancing rate 8.25, 01.01-09.01.2016 at the key rate 11.00.
        {"refinancing then key rate", face_member, make_date(20, 12, 2015), make_date(10, 1, 2016),
         A * (11 * 8.25 + 9 * 11.00) / 100 / 300},
        // 01.06-30.06.2010: the very first day with a rate.
        {"first rated day", face_member, make_date(31, 5, 2010), make_date(1, 7, 2010), A * (30 * 7.75) / 100 / 300},
        // Due before 01.10.2017: an organisation pays 1/300 for all 90 days, as an individual:
        // 02.06-18.06 at 9.25, 19.06-30.08 at 9.00.
        {"organisation, due before 01.10.2017", face_company, make_date(1, 6, 2017), make_date(31, 8, 2017),
         A * (17 * 9.25 + 73 * 9.00) / 100 / 300},
        {"individual, same days", face_member, make_date(1, 6, 2017), make_date(31, 8, 2017),
         A * (17 * 9.25 + 73 * 9.00) / 100 / 300},
        // Due 01.10.2017: days 1-30 (02.10-31.10) at 1/300, 28 at 8.50 and 2 at 8.25; days 31-59
        // (01.11-29.11) at 1/150 and 8.25.
        {"organisation, due 01.10.2017", face_company, make_date(1, 10, 2017), make_date(30, 11, 2017),
         A * (28 * 8.50 + 2 * 8.25 + 2 * 29 * 8.25) / 100 / 300},
        // Days 1-30 (02.11-01.12) at 6.50 and 1/300; from day 31 1/150: 02.12-15.12 at 6.50, 16.12-31.12 at 6.25.
        {"organisation, 1/150 from day 31", face_company, make_date(1, 11, 2019), make_date(31, 12, 2019),
         A * (30 * 6.50 + 2 * 14 * 6.50 + 2 * 16 * 6.25) / 100 / 300},
        {"individual, same days at 1/300", face_member, make_date(1, 11, 2019), make_date(31, 12, 2019),
         A * (30 * 6.50 + 14 * 6.50 + 16 * 6.25) / 100 / 300},
        // Days 1-30 (01.02-02.03.2022): 13 at 8.50, 14 at 9.50, 3 at 20.00; at 20.00 from day 31 1/150 for
        // 03.03-08.03, then 1/300 from 09.03 to 31.03.
        {"organisation, 1/300 from 09.03.2022", face_company, make_date(31, 1, 2022), make_date(31, 3, 2022),
         A * (13 * 8.50 + 14 * 9.50 + 3 * 20.00 + 2 * 6 * 20.00 + 23 * 20.00) / 100 / 300},
        // At 21.00: December 2024 (days 1-31) at 1/300 despite day 31, January 2025 (days 32-62) at 1/150.
        {"organisation, 1/300 to the end of 2024", face_company, make_date(30, 11, 2024), make_date(31, 1, 2025),
         A * 21.00 * (31 + 2 * 31) / 100 / 300},
        // At 21.00 in 2025: days 1-30 at 1/300, 31-90 at 1/150, 91-120 at 1/300 again.
        {"organisation, the 2025 steps", face_company, make_date(31, 12, 2024), make_date(30, 4, 2025),
         A * 21.00 * (30 + 2 * 60 + 30) / 100 / 300},
        // At the last known rate 14.00: days 1-30 (01.12-30.12.2026) at 1/300, days 31-121 (31.12.2026-31.03.2027)
        // at 1/150, since after 2026 the 1/150 no longer ends at day 90.
        {"organisation, after 2026", face_company, make_date(30, 11, 2026), make_date(31, 3, 2027),
         A * 14.00 * (30 + 2 * 91) / 100 / 300},
        // Due before the moratorium: nothing for 01.04-01.10.2022, then 02.10-31.10 at 7.50, for an organisation
        // at 1/300 too (day 185 and later, but in 2022).
        {"moratorium, individual", face_member, make_date(31, 3, 2022), make_date(31, 10, 2022),
         A * (30 * 7.50) / 100 / 300},
        {"moratorium, organisation", face_company, make_date(31, 3, 2022), make_date(31, 10, 2022),
         A * (30 * 7.50) / 100 / 300},
        // 16.03-31.03.2022 at 20.00, nothing from 01.04.
        {"moratorium begins", face_member, make_date(15, 3, 2022), make_date(15, 4, 2022),
         A * (16 * 20.00) / 100 / 300},
        // Due on 01.04.2022, not before it: no moratorium; 02.04-10.04 at 20.00, 11.04-30.04 at 17.00.
        {"due when the moratorium began", face_member, make_date(1, 4, 2022), make_date(30, 4, 2022),
         A * (9 * 20.00 + 20 * 17.00) / 100 / 300},
        {"paid on the due date", face_company, make_date(1, 4, 2022), make_date(1, 4, 2022), 0},
        {"paid before the due date", face_company, make_date(1, 4, 2022), make_date(1, 3, 2022), 0},
    };
    for (const auto& c : cases) {
        const auto penalties = year_penalties(c.face, owed(c.due), c.pay);
        ASSERT_TRUE(penalties) << c.what;
        EXPECT_NEAR(static_cast<double>(*penalties), c.expected, 1e-6) << c.what;
    }
}

// No real rate lets the пени reach the arrears by the end of 2022, so a rate
// of 60 % (0.2 % of the arrears a day at 1/300) stands in for them.
TEST(ReleasePenalties, CapToTheEndOf2022ForArrearsDueFrom27December2018)
{
    const std::array<rate_row, 1> sixty_percent{rate_row{make_date(1, 6, 2010), 6000}};
    const struct {
        const char* what;
        calendar_date due;
        calendar_date pay;
        double expected;
    } cases[] = {
        // 2020 and 2021 alone give 731 * 0.2 % > 100 %: capped at the arrears.
        {"capped", make_date(31, 12, 2019), make_date(31, 12, 2022), A},
        // The 31 days of January 2023 come on top of the cap.
        {"uncapped from 2023", make_date(31, 12, 2019), make_date(31, 1, 2023), A + A * 31 * 0.002},
        // Due on 27.12.2018: 28.12.2018-31.03.2022 alone is 1190 days, capped too.
        {"due when the cap began", make_date(27, 12, 2018), make_date(31, 1, 2023), A + A * 31 * 0.002},
        // Due the day before: no cap. 27.12.2018-31.03.2022 is 5 + 365 + 366 + 365 + 90 = 1191 days, the
        // moratorium is skipped, 02.10-31.12.2022 is 91 days, January 2023 31 days.
        {"due before the cap", make_date(26, 12, 2018), make_date(31, 1, 2023), A * (1191 + 91 + 31) * 0.002},
    };
    for (const auto& c : cases) {
        const auto penalties = year_penalties(face_member, owed(c.due), c.pay, sixty_percent);
        ASSERT_TRUE(penalties) << c.what;
        EXPECT_NEAR(static_cast<double>(*penalties), c.expected, 1e-6) << c.what;
    }
}

TEST(ReleasePenalties, NotComputedWhenADayBeforeJune2010IsNeeded)
{
    EXPECT_FALSE(year_penalties(face_member, owed(make_date(30, 5, 2010)), make_date(1, 7, 2010)));
    // Nothing owed needs no rates.
    EXPECT_EQ(year_penalties(face_member, owed(make_date(30, 5, 2009), 0), make_date(1, 7, 2010)), 0.0L);

    // One such year leaves the whole window without пени.
    const std::vector<year_arrears> years{owed(make_date(15, 7, 2010)), owed(make_date(15, 4, 2009), 50000)};
    const auto terms = paid_on(make_date(1, 7, 2011));
    const auto amount = compute_release(face_member, years, terms);
    EXPECT_FALSE(amount.penalties_computed);
    EXPECT_TRUE(std::isnan(amount.penalties));
    EXPECT_TRUE(std::isnan(amount.total));
    EXPECT_EQ(release_line(amount, terms, ","),
              "  освобождение при уплате по 01.07.2011: недоимка 150000,00 руб; пени не рассчитаны (нет ставок до "
              "01.06.2010)");
}

TEST(ReleaseAmount, FineByRateAndDivisor)
{
    const struct {
        double arrears;
        int percent;
        int divisor;
        double fine;
        double total;
    } cases[] = {
        {123456.78, 40, 1, 49382.71, 172839.49}, // 49382.712
        {123456.78, 20, 1, 24691.36, 148148.14}, // 24691.356
        {123456.78, 0, 1, 0, 123456.78},
        {123456.78, 40, 3, 16460.90, 139917.68}, // 16460.904
        {1.25, 20, 2, 0.13, 1.38},               // 0.125 exactly: half a kopeck away from zero
    };
    const auto day = make_date(31, 12, 2020);
    for (const auto& c : cases) {
        // Paid on the due date: no пени.
        const auto amount = compute_release(face_member, one_year(day, c.arrears), paid_on(day, c.percent, c.divisor));
        EXPECT_DOUBLE_EQ(amount.fine, c.fine) << c.percent << " / " << c.divisor;
        EXPECT_DOUBLE_EQ(amount.total, c.total) << c.percent << " / " << c.divisor;
    }
    for (const auto& [percent, divisor] : {std::pair{30, 1}, std::pair{40, 0}, std::pair{-20, 1}})
        EXPECT_THROW(compute_release(face_member, one_year(day), paid_on(day, percent, divisor)),
                     std::invalid_argument);
}

TEST(ReleaseAmount, RoundsTheWindowsPenaltiesOnce)
{
    // Each year: A * (17 * 9.25 + 73 * 9.00) / 100 / 300 = 2714.1666...; rounded per year they would make
    // 5428.34, rounded once 5428.33.
    const std::vector<year_arrears> years{{2016, A, make_date(1, 6, 2017)}, {2017, A, make_date(1, 6, 2017)}};
    const auto amount = compute_release(face_company, years, paid_on(make_date(31, 8, 2017)));
    EXPECT_DOUBLE_EQ(amount.arrears, 200000.00);
    EXPECT_DOUBLE_EQ(amount.penalties, 5428.33);
    EXPECT_DOUBLE_EQ(amount.fine, 80000.00);
    EXPECT_DOUBLE_EQ(amount.total, 285428.33);
}

TEST(ReleaseAmount, TypedFiguresReplaceTheComputedOnes)
{
    // Due in 2009: without the typed пени there would be none to show.
    auto terms = paid_on(make_date(1, 7, 2011));
    terms.typed_penalties = 5000.50;
    terms.typed_fine = 1234.56;
    const auto amount = compute_release(face_member, one_year(make_date(15, 4, 2009)), terms);
    EXPECT_TRUE(amount.penalties_computed);
    EXPECT_TRUE(amount.penalties_typed);
    EXPECT_TRUE(amount.fine_typed);
    EXPECT_DOUBLE_EQ(amount.total, 106235.06);
    EXPECT_EQ(release_line(amount, terms, ","),
              "  освобождение при уплате по 01.07.2011: недоимка 100000,00 руб, пени 5000,50 руб (по расчету "
              "налогового органа), штраф 1234,56 руб (по расчету налогового органа), итого 106235,06 руб");

    // Only the fine typed: the пени are computed, 02.12-16.12.2018 at 7.50 and 17.12-31.12 at 7.75 = 762.50.
    auto fine_only = paid_on(make_date(31, 12, 2018));
    fine_only.typed_fine = 0;
    const auto computed = compute_release(face_member, one_year(make_date(1, 12, 2018)), fine_only);
    EXPECT_FALSE(computed.penalties_typed);
    EXPECT_EQ(release_line(computed, fine_only, ","),
              "  освобождение при уплате по 31.12.2018: недоимка 100000,00 руб, пени 762,50 руб, штраф 0,00 руб (по "
              "расчету налогового органа), итого 100762,50 руб");
}

TEST(ReleaseLine, ExactText)
{
    // 100000 * 14.00 * (30 + 2 * 91) / 100 / 300 = 9893.333... (see "organisation, after 2026"); fine 40 %.
    const auto late = paid_on(make_date(31, 3, 2027));
    EXPECT_EQ(release_line(compute_release(face_company, one_year(make_date(30, 11, 2026)), late), late, ","),
              "  освобождение при уплате по 31.03.2027: недоимка 100000,00 руб, пени 9893,33 руб, штраф 40000,00 руб "
              "(40 %), итого 149893,33 руб; ставки известны по 27.07.2026");

    // 762.50 of пени (see "two rates"); 20 % halved is 10000.
    const auto halved = paid_on(make_date(31, 12, 2018), 20, 2);
    EXPECT_EQ(release_line(compute_release(face_member, one_year(make_date(1, 12, 2018)), halved), halved, "."),
              "  освобождение при уплате по 31.12.2018: недоимка 100000.00 руб, пени 762.50 руб, штраф 10000.00 руб "
              "(20 % / 2), итого 110762.50 руб");
}

TEST(ReleaseAmount, RatesKnownToTheLastRow)
{
    const auto on = [](const calendar_date& pay) {
        return compute_release(face_member, one_year(make_date(1, 7, 2026)), paid_on(pay));
    };
    EXPECT_FALSE(on(make_date(27, 7, 2026)).pay_date_after_known_rates);
    EXPECT_TRUE(on(make_date(28, 7, 2026)).pay_date_after_known_rates);
    EXPECT_EQ(on(make_date(28, 7, 2026)).rates_known_until, make_date(27, 7, 2026));
}

TEST(WindowArrears, EachYearOnceInWindowOrderAndNoneBelowZero)
{
    year_list_item_class liabilities;
    for (const auto& [year, sum] : {std::pair{2019, 500000.0}, {2020, 300000.0}, {2021, 200000.0}, {2022, 999.0}})
        liabilities.add_item(std::make_shared<year_item_class>(static_cast<std::uint16_t>(year), sum));
    const TItemsYear window{
        std::make_shared<year_item_class>(2020, 100000),
        std::make_shared<year_item_class>(2019, 50000),
        nullptr,
        std::make_shared<year_item_class>(2020, 50000),
        std::make_shared<year_item_class>(2021, 250000),
        std::make_shared<year_item_class>(2023, 10), // no liabilities at all
    };
    const auto due = [](std::uint16_t year) { return make_date(15, 7, year + 1); };
    const auto years = window_arrears(liabilities, window, due);

    const struct {
        std::uint16_t year;
        double arrears;
    } expected[] = {{2020, 300000 - 100000 - 50000}, {2019, 500000 - 50000}, {2021, 0}, {2023, 0}};
    ASSERT_EQ(years.size(), std::size(expected));
    for (std::size_t k = 0; k < years.size(); ++k) {
        EXPECT_EQ(years[k].year, expected[k].year);
        EXPECT_DOUBLE_EQ(years[k].arrears, expected[k].arrears) << expected[k].year;
        EXPECT_EQ(years[k].due_date, due(expected[k].year));
    }
}
