// Adding, editing and deleting rows of both year tables of the main window.
#include "ui/tax_rates.h"

#include "ui/subject_datasource.h"
#include "ui/year_cell_delegate.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <ostream>

namespace {

// Object names of one year table's widgets; the same tests run over both tables and reach each
// view, button and footer only through these.
struct table_widgets {
    const char* view;
    const char* insert;
    const char* update;
    const char* remove;
    const char* footer;
    // The other year table, used to check that an action leaves it alone.
    const char* other_view;
};

const table_widgets liabilities{"cxtvLiabilities",       "bInsLiab", "bUpdLiab", "bDelLiab",
                                "cxtvLiabilitiesFooter", "cxtvDebts"};
const table_widgets debts{"cxtvDebts", "bInsDebt", "bUpdDebt", "bDelDebt", "cxtvDebtsFooter", "cxtvLiabilities"};

// Names the parameter in gtest output by its view name.
void PrintTo(const table_widgets& table, std::ostream* out) { *out << table.view; }

// Unlike window_test, this fixture builds the window without saving limitations, and it shows the
// window so that mouse events and focus have a real window handle.
class YearTables : public ui_test, public ::testing::WithParamInterface<table_widgets> {
protected:
    std::unique_ptr<Tfrm_tax_rates> window;
    QTableView* view = nullptr;
    subject_datasource_class* source = nullptr;

    void SetUp() override
    {
        ui_test::SetUp();
        window = std::make_unique<Tfrm_tax_rates>(settings(), facts());
        window->show();
        view = &child<QTableView>(*window, GetParam().view);
        // The helpers read rows from source, so a view whose model is not a
        // subject_datasource_class stops the test here.
        source = qobject_cast<subject_datasource_class*>(view->model());
        ASSERT_NE(source, nullptr);
    }

    void TearDown() override
    {
        window.reset();
        ui_test::TearDown();
    }

    void click(const char* button) { child<QPushButton>(*window, button).click(); }

    // The script is queued before the click because the insert button's dialog goes through
    // exec_dialog, which takes its script at that moment.
    void add(const QString& year, const QString& sum)
    {
        prompts_->dialog_scripts.push_back(save_year_item(year, sum));
        click(GetParam().insert);
    }

    // Reads through the model rather than the view, so the texts are the display values the
    // datasource gives.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < source->rowCount(); ++row)
            texts << source->data(source->index(row, column)).toString();
        return texts;
    }
    QStringList years() const { return column(subject_datasource_class::column_year); }
    QStringList ids() const { return column(subject_datasource_class::column_id); }
    QString footer() const { return child<QLabel>(*window, GetParam().footer).text(); }

    void select(int row) { view->selectRow(row); }

    // Through the window system, so that the view tells a double click from two clicks.
    void double_click(int row, int column)
    {
        // The cell centre is mapped from viewport to window coordinates because the events are
        // sent to the window handle.
        const QPoint at = view->viewport()->mapTo(window.get(), view->visualRect(source->index(row, column)).center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }

    // Types into the cell as a user does and presses Enter.
    void edit_cell(int row, int column, const QString& text)
    {
        const QModelIndex index = source->index(row, column);
        // The index is made current before edit() so that the editor opens on that cell.
        view->setCurrentIndex(index);
        view->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
        ASSERT_NE(editor, nullptr);
        // Selecting everything first makes the typed text replace the old value.
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace); // cleared by the user
        else
            QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over on the next turn of the event loop.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_P(YearTables, AddsRowsInYearOrderWithTheirIds)
{
    // Rows are sorted by year on insert, while ids follow the order of adding: 2005 gets id 1,
    // 2003 id 2 and 2004 id 3. The sum is 100 + 20,5 + 0,25 = 120,75, accepted with either decimal
    // separator.
    add("2005", "100");
    add("2003", "20,5");
    add("2004", "0.25");
    EXPECT_EQ(years(), QStringList({"2003", "2004", "2005"}));
    EXPECT_EQ(ids(), QStringList({"2", "3", "1"}));
    EXPECT_EQ(footer(), "Общая сумма: 120,75р.");

    // A repeated year is accepted next to the other 2004; the total of 1120,75 uses the Russian
    // group separator, taken from QLocale rather than written out.
    add("2004", "1000");
    EXPECT_EQ(years(), QStringList({"2003", "2004", "2004", "2005"}));
    EXPECT_EQ(footer(), "Общая сумма: 1" + QLocale(QLocale::Russian).groupSeparator() + "120,75р.");

    // Four dialogs were shown, one for each add.
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown[0].caption.endsWith(" - добавить даные"));

    // The other table is untouched.
    EXPECT_EQ(child<QTableView>(*window, GetParam().other_view).model()->rowCount(), 0);
}

TEST_P(YearTables, ButtonsShowTheirHints)
{
    const struct {
        const char* button;
        const char* text;
        const char* hint;
    } buttons[] = {{GetParam().insert, "+", "Добавить"},
                   {GetParam().update, "/", "Редактировать"},
                   {GetParam().remove, "X", "Удалить"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(child<QPushButton>(*window, b.button).text(), b.text);
        EXPECT_EQ(child<QPushButton>(*window, b.button).toolTip(), b.hint);
    }
}

TEST_P(YearTables, CancelledAddLeavesTheTable)
{
    // Close leaves both the view's rows and the datasource's item count at zero.
    prompts_->dialog_scripts.push_back(close_year_item());
    click(GetParam().insert);
    EXPECT_EQ(source->rowCount(), 0);
    EXPECT_EQ(source->get_item_count(), 0);
}

TEST_P(YearTables, EditsTheSelectedRowThroughTheDialogWithoutResorting)
{
    add("2003", "12,5");
    add("2005", "1");
    select(1);

    QString shown_year, shown_sum;
    // The script first reads what the dialog opened with, then saves new values through
    // save_year_item.
    prompts_->dialog_scripts.push_back([&](QDialog& dialog) {
        shown_year = child<QLineEdit>(dialog, "eTaxRateYear").text();
        shown_sum = child<QLineEdit>(dialog, "eTaxRateSum").text();
        return save_year_item("2001", "7")(dialog);
    });
    click(GetParam().update);
    EXPECT_EQ(shown_year, "2005");
    // A sum of 1 is shown as 1,00 in the dialog.
    EXPECT_EQ(shown_sum, "1,00");
    // Row 1 changes from 2005 to 2001 but stays below 2003; the total is 12,5 + 7 = 19,50.
    EXPECT_EQ(years(), QStringList({"2003", "2001"})) << "an edited row keeps its place";
    EXPECT_EQ(footer(), "Общая сумма: 19,50р.");

    // A double click edits too; Close changes nothing.
    prompts_->dialog_scripts.push_back(save_year_item("1999", "0"));
    double_click(0, subject_datasource_class::column_year);
    // Waiting past the double-click interval gives a cell editor time to open, so the check that
    // none did means something.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(view->indexWidget(source->index(0, subject_datasource_class::column_year)), nullptr)
        << "a double click opens the dialog, not the cell editor";
    EXPECT_EQ(years(), QStringList({"1999", "2001"}));
    // Row 0 now holds 1999 with 0, so the total is 0 + 7 = 7,00.
    EXPECT_EQ(footer(), "Общая сумма: 7,00р.");
    select(1);
    prompts_->dialog_scripts.push_back(close_year_item());
    click(GetParam().update);
    EXPECT_EQ(years(), QStringList({"1999", "2001"}));

    // The next row added puts every row in year order again.
    add("2000", "0");
    EXPECT_EQ(years(), QStringList({"1999", "2000", "2001"}));
}

TEST_P(YearTables, EditAndDeleteDoNothingWithoutASelectedRow)
{
    // No script or answer is queued, so any prompt raised here fails the test through ADD_FAILURE.
    click(GetParam().update); // empty table: no dialog
    click(GetParam().remove); // no question
    add("2003", "1");
    view->clearSelection();
    click(GetParam().update);
    click(GetParam().remove);
    EXPECT_EQ(years(), QStringList({"2003"}));
}

TEST_P(YearTables, DeletesTheSelectedRowAfterYes)
{
    add("2003", "1");
    add("2004", "2");
    add("2005", "4");
    select(1);
    // Drops the three add dialogs from the log, so the two entries read below are the two delete
    // questions.
    prompts_->take_shown();

    // With no as the answer, all rows remain; with yes, the selected 2004 row goes and the total
    // is 1 + 4 = 5,00.
    prompts_->confirm_answers.push_back(false);
    click(GetParam().remove);
    EXPECT_EQ(years(), QStringList({"2003", "2004", "2005"}));

    prompts_->confirm_answers.push_back(true);
    click(GetParam().remove);
    EXPECT_EQ(years(), QStringList({"2003", "2005"}));
    EXPECT_EQ(footer(), "Общая сумма: 5,00р.");
    EXPECT_EQ(view->currentIndex().row(), 0) << "the focus moves to the first row";

    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].kind, "confirm");
    EXPECT_EQ(shown[1].text, "Вы действительно хотите удалить?");
}

TEST_P(YearTables, PopupDeleteActsOnTheGridItWasOpenedOn)
{
    auto& other = child<QTableView>(*window, GetParam().other_view);
    add("2003", "1");
    add("2004", "2");
    // A row in the other table, selected too.
    prompts_->dialog_scripts.push_back(save_year_item("2010", "5"));
    // The other table's own insert button, chosen by its view's name.
    child<QPushButton>(*window, GetParam().other_view == std::string("cxtvDebts") ? "bInsDebt" : "bInsLiab").click();
    other.selectRow(0);
    select(1);

    // The signal is emitted directly with a point on row 1, in place of a right click on that row.
    emit view->customContextMenuRequested(view->visualRect(source->index(1, 0)).center());
    auto& menu = child<QMenu>(*window, "ppMenu");
    EXPECT_TRUE(menu.isVisible());
    prompts_->confirm_answers.push_back(true);
    // The other table also has a selected row, so this checks that the action deletes only in the
    // table whose menu was requested.
    child<QAction>(*window, "aDelFaceItem").trigger();
    menu.hide();

    EXPECT_EQ(years(), QStringList({"2003"}));
    EXPECT_EQ(other.model()->rowCount(), 1);
}

TEST_P(YearTables, CellEditsConvertTheTextAndRefuseWhatCannotBeEntered)
{
    add("2003", "1");
    add("2004", "2");
    const struct {
        int column;
        QString typed;
        QString shown; // empty: refused, the editor stays open
    } cases[] = {
        {subject_datasource_class::column_year, "abcd", ""},
        {subject_datasource_class::column_year, "", ""},
        {subject_datasource_class::column_year, "65536", ""},
        {subject_datasource_class::column_year, "1991", ""}, // years the law's checks do not know
        {subject_datasource_class::column_year, "20070", ""},
        {subject_datasource_class::column_year, "2100", "2100"},
        {subject_datasource_class::column_year, "2007", "2007"},
        {subject_datasource_class::column_sum, "12.5", "12,50"}, // either separator
        {subject_datasource_class::column_sum, "7,25", "7,25"},
        {subject_datasource_class::column_sum, "1 500,00", "1" + QLocale(QLocale::Russian).groupSeparator() + "500,00"},
        {subject_datasource_class::column_sum, "1,2,3", ""},
        {subject_datasource_class::column_sum, "12a", ""},
        {subject_datasource_class::column_sum, "", ""},
        {subject_datasource_class::column_sum, "-3", ""},
        {subject_datasource_class::column_sum, "1234567890123456", ""}, // more digits than a document keeps
    };
    // Clears the add dialogs from the log so that each case sees only its own prompts.
    prompts_->take_shown();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The cell's text before the edit, used to check that a refused value changes nothing.
        const QString before = source->data(source->index(0, c.column)).toString();
        edit_cell(0, c.column, c.typed);
        auto* editor = view->indexWidget(source->index(0, c.column));
        const auto shown = prompts_->take_shown();
        // A refused value gives exactly one notice, leaves the editor open and keeps the old text;
        // Escape then closes the editor before the next case.
        if (c.shown.isEmpty()) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].kind, "notice");
            EXPECT_NE(editor, nullptr) << "the editor stays open";
            EXPECT_EQ(source->data(source->index(0, c.column)).toString(), before);
            ASSERT_NE(editor, nullptr);
            QTest::keyClick(editor, Qt::Key_Escape);
            QCoreApplication::processEvents();
        } else {
            // An accepted value raises no prompt and is shown in its formatted form, for example
            // 12.5 as 12,50.
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(source->data(source->index(0, c.column)).toString(), c.shown);
        }
    }
    // Row 0 ends with 2007 and 1500,00, and row 1 still holds 2, so the total is 1502,00.
    EXPECT_EQ(footer(), "Общая сумма: 1" + QLocale(QLocale::Russian).groupSeparator() + "502,00р.");
    // The last accepted year reaches the stored item, not only the display.
    EXPECT_EQ(source->get_snapshot()[0]->get_year(), 2007);

    // A smaller year stays in its row until the next row is added.
    edit_cell(1, subject_datasource_class::column_year, "1995");
    // 1995 in row 1 stays below 2007 until the add that follows sorts the rows again.
    EXPECT_EQ(years(), QStringList({"2007", "1995"}));
    add("2020", "0");
    EXPECT_EQ(years(), QStringList({"1995", "2007", "2020"}));
}

TEST_P(YearTables, TheCurrentCellIsFramedInTheSelectedRow)
{
    add("2003", "1");
    const QModelIndex cell = source->index(0, subject_datasource_class::column_sum);
    // The frame is checked with the window active and the view focused, on the sum cell made
    // current.
    view->setCurrentIndex(cell);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    view->setFocus();
    const QImage shown = view->viewport()->grab().toImage();
    const QRect rect = view->visualRect(cell);
    // One pixel inside the left edge, at mid height, must be the frame colour in the current cell
    // and a different colour in the year cell of the same row.
    EXPECT_EQ(shown.pixelColor(rect.left() + 1, rect.center().y()), current_cell_frame);
    const QRect other = view->visualRect(source->index(0, subject_datasource_class::column_year));
    EXPECT_NE(shown.pixelColor(other.left() + 1, other.center().y()), current_cell_frame) << "only the current cell";
}

TEST_P(YearTables, ACellLeftAsItWasKeepsTheFullSum)
{
    // 1,005 has three decimals; the editor opens showing all of them, and Enter without typing
    // must keep 1.005 rather than a rounded sum.
    add("2003", "1,005");
    const QModelIndex index = source->index(0, subject_datasource_class::column_sum);
    view->setCurrentIndex(index);
    view->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "1,005");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(source->get_snapshot()[0]->get_sum(), 1.005);
}

// Each test runs for both tables and is named after the view's object name.
INSTANTIATE_TEST_SUITE_P(BothTables, YearTables, ::testing::Values(liabilities, debts),
                         [](const auto& test) { return std::string(test.param.view); });
