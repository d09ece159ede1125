/*
 * Tests drive subject_datasource_class as a Qt item model over a year list, checking the cells it
 * shows, the footer total it formats, which cells accept edits and how it takes over a whole list.
 * Appended items stay invisible to rowCount until notify_data_changed is called, so each test
 * calls it before reading cells, while replace_item, remove_item and clear_items show at once.
 * QAbstractItemModelTester in Fatal mode checks the model's consistency on every change, and
 * QSignalSpy records footer_changed and modelReset. footer_total_text is also tested on its own,
 * with a Russian and a C locale.
 */
#include "ui/subject_datasource.h"

#include "core/year_list.h"
#include "window_test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The expected strings take the group separator from this locale rather than spelling it out, so
// they match whatever character Qt uses for Russian.
const QLocale russian(QLocale::Russian, QLocale::Russia);

// Wraps a year and sum in a year_item_class behind the shared interface pointer that the source
// and the list accept.
std::shared_ptr<year_item_interface> item(std::uint16_t year, double sum)
{
    return std::make_shared<year_item_class>(year, sum);
}

// Collects the display text of one column for every row, in row order, so a test can compare a
// whole column with one list.
QStringList column(const subject_datasource_class& source, int column)
{
    QStringList texts;
    for (int row = 0; row < source.rowCount(); ++row)
        texts << source.data(source.index(row, column)).toString();
    return texts;
}

} // namespace

// 999.999 rounds up to 1000,00 and so gains a group separator, and -0.001 rounds to zero and shows
// no minus sign. Both infinities, as when 1E308 + 1E308 overflows, show the overflow word instead
// of digits.
TEST(FooterTotal, GroupsDigitsWithTheLocalesSeparators)
{
    const QString nbsp = russian.groupSeparator();
    const struct {
        double total;
        QString expected;
    } cases[] = {
        {0, "Общая сумма: 0,00р."},
        {12.5, "Общая сумма: 12,50р."},
        {999.999, "Общая сумма: 1" + nbsp + "000,00р."},
        {1234567.891, "Общая сумма: 1" + nbsp + "234" + nbsp + "567,89р."},
        {-1234.5, "Общая сумма: -1" + nbsp + "234,50р."},
        {-0.001, "Общая сумма: 0,00р."},
        {std::numeric_limits<double>::infinity(), "Общая сумма: переполнение"}, // 1E308 + 1E308
        {-std::numeric_limits<double>::infinity(), "Общая сумма: переполнение"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(footer_total_text(c.total, russian), c.expected) << c.total;
    // With the C locale the same total uses a comma for groups and a point for decimals, but the
    // Russian words and the "р." suffix stay.
    EXPECT_EQ(footer_total_text(-1234.5, QLocale::c()), "Общая сумма: -1,234.50р.");
}

TEST(SubjectDatasource, ShowsTheListInYearOrderWithIdsAndTotal)
{
    subject_datasource_class source(russian);
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy footer(&source, &subject_datasource_class::footer_changed);

    // Ids follow append order (2005 is 1, 2003 is 2, 2004 is 3), while rows are shown by year,
    // which gives the id column 2, 3, 1 below.
    for (auto [year, sum] : {std::pair{2005, 1.5}, {2003, 2.25}, {2004, 10.0}})
        source.append_item(item(static_cast<std::uint16_t>(year), sum));
    EXPECT_EQ(source.rowCount(), 0) << "the grid learns of new rows only when notified";
    source.notify_data_changed();

    EXPECT_EQ(column(source, subject_datasource_class::column_year), QStringList({"2003", "2004", "2005"}));
    EXPECT_EQ(column(source, subject_datasource_class::column_id), QStringList({"2", "3", "1"}));
    EXPECT_EQ(column(source, subject_datasource_class::column_sum), QStringList({"2,25", "10,00", "1,50"}));
    EXPECT_EQ(source.get_item_count(), 3);
    // 1.5 + 2.25 + 10 = 13.75.
    EXPECT_EQ(source.footer_text(), "Общая сумма: 13,75р.");
    ASSERT_FALSE(footer.isEmpty());
    EXPECT_EQ(footer.last().at(0).toString(), "Общая сумма: 13,75р.");

    // An item changed in place: its row and the total follow at once.
    const auto changed = source.get_year_list()->find_item(1);
    // Item 1 is the 2005 row, now in row 2. The total becomes 2.25 + 10 - 20 = -7.75.
    changed->set_sum(-20);
    source.replace_item(changed);
    EXPECT_EQ(source.data(source.index(2, subject_datasource_class::column_sum)).toString(), "-20,00");
    EXPECT_EQ(source.footer_text(), "Общая сумма: -7,75р.");

    // Id 3 is the 2004 row with sum 10, so the total drops to -7.75 - 10 = -17.75.
    source.remove_item(3);
    EXPECT_EQ(column(source, subject_datasource_class::column_year), QStringList({"2003", "2005"}));
    EXPECT_EQ(source.footer_text(), "Общая сумма: -17,75р.");

    source.clear_items();
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_EQ(source.footer_text(), "Общая сумма: 0,00р.");
}

TEST(SubjectDatasource, OnlyYearAndSumCellsAreEditableAndEditStartsFromTheFullSum)
{
    subject_datasource_class source(russian);
    source.append_item(item(2003, 12.345));
    source.notify_data_changed();
    EXPECT_FALSE(source.flags(source.index(0, subject_datasource_class::column_id)) & Qt::ItemIsEditable);
    EXPECT_TRUE(source.flags(source.index(0, subject_datasource_class::column_year)) & Qt::ItemIsEditable);
    EXPECT_TRUE(source.flags(source.index(0, subject_datasource_class::column_sum)) & Qt::ItemIsEditable);
    // The edit role gives all three decimals, while the display role shows two, so an edit starts
    // from the stored sum.
    EXPECT_EQ(source.data(source.index(0, subject_datasource_class::column_sum), Qt::EditRole).toString(), "12,345");
    // The year cell is flagged editable, but setData still refuses the change and the item keeps
    // 2003.
    EXPECT_FALSE(source.setData(source.index(0, subject_datasource_class::column_year), "1999"));
    EXPECT_EQ(source.get_snapshot().front()->get_year(), 2003);
}

TEST(SubjectDatasource, TakesOverAWholeListInOneStep)
{
    subject_datasource_class source(russian);
    QSignalSpy resets(&source, &QAbstractItemModel::modelReset);

    constexpr int count = 100000;
    TItemsYear items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.push_back(item(static_cast<std::uint16_t>(1990 + (i * 7919) % 40), 0.5));
    auto list = std::make_shared<year_list_item_class>();
    list->add_items(items);

    // The whole list arrives with one modelReset rather than a signal per row. The total is 100000
    // × 0.5 = 50000.
    source.set_year_list(list);

    EXPECT_EQ(source.get_year_list(), list);
    EXPECT_EQ(source.rowCount(), count);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(source.footer_text(), "Общая сумма: 50" + russian.groupSeparator() + "000,00р.");
    EXPECT_EQ(source.data(source.index(0, subject_datasource_class::column_year)).toString(), "1990");

    // A null list is accepted and leaves an empty model.
    source.set_year_list(nullptr);
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_EQ(source.get_item_count(), 0);
}
