// The comparison dialog built from a run of the example case, read through
// its widgets by object name.
#include "ui/compare_editions_frm.h"

#include "app/analysis_run.h"
#include "support/app/case_data.h"
#include "window_test_support.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

TEST(CompareEditionsDialog, ShowsAVerdictPerWindowAndEditionInItsColour)
{
    const auto subject = case_of(0, {{2007, 100000}, {2008, 100000}, {2009, 100000}},
                                 {{2007, 1000000}, {2008, 1000000}, {2009, 1000000}});
    // The arguments to `case_of`, `periods` and the run options are fixed inputs whose expected
    // results are given in the table checks below.
    const auto outcome = run_analysis(subject, periods(2, 6, 2, 6), {",", 2026});
    Tfrm_compare_editions dialog(nullptr, outcome.comparison);
    dialog.show();

    auto& table = child<QTableWidget>(dialog, "tblEditions");
    // One row for each window of years and one column for each edition; the row headers list each
    // window's years.
    ASSERT_EQ(table.rowCount(), 2);
    ASSERT_EQ(table.columnCount(), 5);
    QStringList columns;
    for (int column = 0; column < table.columnCount(); ++column)
        columns << table.horizontalHeaderItem(column)->text();
    EXPECT_EQ(columns, QStringList({"с 01.01.2010 (383-ФЗ)", "с 15.07.2016 (325-ФЗ)", "с 10.08.2017 (250-ФЗ)",
                                    "с 12.04.2020 (73-ФЗ)", "с 17.04.2024 (79-ФЗ)"}));
    EXPECT_EQ(table.verticalHeaderItem(0)->text(), "2007,2008,2009");
    EXPECT_EQ(table.verticalHeaderItem(1)->text(), "2008,2009");

    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 5; ++column) {
            // The first three editions give the large-size verdict and the later two give the
            // permitted one, each with its own background.
            const bool large = column < 3;
            const auto* cell = table.item(row, column);
            EXPECT_EQ(cell->text(), large ? "Крупный размер\nсрок давности истек" : "Допустимая") << row << column;
            EXPECT_EQ(cell->background().color(), large ? QColor(255, 0, 255) : QColor(192, 220, 192)) << row << column;
            // Every verdict cell is read-only.
            EXPECT_FALSE(cell->flags() & Qt::ItemIsEditable);
        }
    }
    EXPECT_TRUE(child<QLabel>(dialog, "lNote").text().contains("обратную силу (ст. 10 УК РФ)"));

    // Close hides the dialog instead of leaving it open.
    child<QPushButton>(dialog, "bClose").click();
    EXPECT_FALSE(dialog.isVisible());
}
