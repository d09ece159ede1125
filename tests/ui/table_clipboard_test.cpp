// Paste, copy and deletion of several rows in the year tables, driven by
// the keys and menus a user has.
#include "ui/tax_rates.h"

#include "core/year_list.h"
#include "ui/subject_datasource.h"
#include "ui/table_clipboard.h"
#include "window_test_support.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Object names of one year table, its insert button and the other table. Every parameterised test
// runs once for each entry in tables.
struct table_names {
    const char* view;
    const char* insert;
    const char* other_view;
};

const table_names tables[] = {{"cxtvDebts", "bInsDebt", "cxtvLiabilities"},
                              {"cxtvLiabilities", "bInsLiab", "cxtvDebts"}};

// Lets gtest name each parameter by its view in test names and failure output.
void PrintTo(const table_names& table, std::ostream* out) { *out << table.view; }

// "year|sum" a row, in table order; the sum as its editor starts.
QStringList rows_of(const QTableView& view)
{
    QStringList rows;
    const auto* model = view.model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, subject_datasource_class::column_year).data().toString() + "|" +
                    model->index(row, subject_datasource_class::column_sum).data(Qt::EditRole).toString();
    return rows;
}

// Fixture showing the main window so that key clicks and context menus reach the chosen table
// view.
class TableClipboard : public window_test, public ::testing::WithParamInterface<table_names> {
protected:
    QTableView* view = nullptr;

    void SetUp() override
    {
        window_test::SetUp();
        window->show();
        view = &child<QTableView>(*window, GetParam().view);
    }

    // Queues a dialog script that fills in year and sum, then clicks the insert button, so the row
    // enters through the same dialog a user fills in.
    void add(const QString& year, const QString& sum)
    {
        prompts_->dialog_scripts.push_back(save_year_item(year, sum));
        child<QPushButton>(*window, GetParam().insert).click();
    }

    // Puts the text on the system clipboard and presses Ctrl+V on the given widget, or on the
    // fixture's view when none is given.
    void paste(const QString& text, QWidget* into = nullptr)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(into ? into : view, Qt::Key_V, Qt::ControlModifier);
    }

    // Clears the selection, then selects each listed row whole through its column-0 index.
    void select_rows(QTableView& grid, std::initializer_list<int> rows)
    {
        grid.clearSelection();
        for (const int row : rows)
            grid.selectionModel()->select(grid.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

} // namespace

TEST_P(TableClipboard, PasteAddsToTheRowsThroughTheListsOwnOrder)
{
    add("2019", "5");
    add("2021", "7");
    // Discards the prompts the two adds left, so only the paste's prompts are counted below.
    prompts_->take_shown();

    // Of the five text lines, only three are rows: the header and the empty line add nothing. The
    // sums read with spaces or a no-break space as digit groups and with a "руб." suffix:
    // 1500000.5, 10 and 2000.
    paste("Год\tСумма\r\n2020\t1 500 000,50\r\n2019\t10 руб.\r\n\r\n2018\t2\u00A0000\r\n");

    // Each row goes in as the dialog would have added it, a repeated year too.
    year_list_item_class one_by_one;
    // The expected order comes from year_list_item_class itself, so the test does not assume how
    // the list orders equal or new years.
    for (const auto& [year, sum] : {std::pair{2019, 5.0}, {2021, 7.0}, {2020, 1500000.5}, {2019, 10.0}, {2018, 2000.0}})
        one_by_one.add_item(std::make_shared<year_item_class>(year, sum));
    QStringList expected;
    for (const auto& item : one_by_one.get_items())
        expected << QString::number(item->get_year()) + "|" +
                        QString::number(item->get_sum(), 'g', 15).replace('.', ',');
    EXPECT_EQ(rows_of(*view), expected);
    // 2 rows added before plus 3 pasted.
    EXPECT_EQ(expected.size(), 5);
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "notice");
    EXPECT_EQ(shown[0].text, "Добавлены 3 строки.");
    EXPECT_TRUE(rows_of(child<QTableView>(*window, GetParam().other_view)).isEmpty());
    // The paste marks the document changed.
    EXPECT_TRUE(shown_title(*window).endsWith('*'));

    // Shift+Insert and the popup menu's "Вставить" paste as Ctrl+V does.
    QGuiApplication::clipboard()->setText("2030;1");
    // "2030;1" also reads with a semicolon between the columns. This paste and the menu's paste
    // each add a 2030 row, hence two below.
    QTest::keyClick(view, Qt::Key_Insert, Qt::ShiftModifier);
    // Emits the view's context-menu signal at the centre of row 0 directly, then triggers the
    // action and hides the menu so it does not stay open.
    emit view->customContextMenuRequested(view->visualRect(view->model()->index(0, 0)).center());
    child<QAction>(*window, "aPasteRows").trigger();
    child<QMenu>(*window, "ppMenu").hide();
    EXPECT_EQ(rows_of(*view).filter("2030|").size(), 2);
    EXPECT_EQ(prompts_->take_shown().back().text, "Добавлена 1 строка.");
}

TEST_P(TableClipboard, APasteThatDoesNotReadAddsNothingAndSaysWhy)
{
    add("2019", "5");
    prompts_->take_shown();
    const struct {
        QString text;
        QString message; // the whole message, or its lines after the heading
    } cases[] = {
        {"2019\t1\n20x9\t2\n2021\t-3\n", "Данные не вставлены: в тексте есть строки, которые не удалось прочитать.\n"
                                         "Строка 2: «20x9» — не год\n"
                                         "Строка 3: «-3» — сумма не может быть отрицательной"},
        {"2019\n2020\n", "Данные не вставлены: в буфере обмена один столбец, а нужны два — год и сумма. "
                         "Выделите в электронной таблице оба столбца и скопируйте их."},
        {"2019\t1\t2\n2020\t3\t4\n",
         "Данные не вставлены: в буфере обмена 3 столбца, а таблица принимает два — год и сумму. "
         "Скопируйте только эти два столбца; обе таблицы дела загружает «Файл → Импорт из CSV…»."},
        {" \n", "В буфере обмена нет строк для вставки. Нужны строки из двух столбцов — год и сумма, "
                "например скопированные из электронной таблицы."},
    };
    // After each refused paste, exactly one error shows and the table still holds just the row
    // added first.
    for (const auto& c : cases) {
        paste(c.text);
        const auto shown = prompts_->take_shown();
        ASSERT_EQ(shown.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(shown[0].kind, "error");
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(rows_of(*view), QStringList({"2019|5"})) << c.text.toStdString();
    }
    // A refused paste is no step: the one undone is the row added before.
    child<QAction>(*window, "aUndo").trigger();
    EXPECT_TRUE(rows_of(*view).isEmpty());
}

TEST_P(TableClipboard, CopiedRowsPasteBackIntoTheOtherTable)
{
    // Sums keep their comma decimals, such as 1500000,5 and 0,125.
    add("2003", "1500000,5");
    add("2004", "2");
    add("2005", "0,125");
    // Rows 0 and 2 are the 2003 and 2005 rows, since rows are ordered by year.
    select_rows(*view, {0, 2});
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), "2003\t1500000,5\n2005\t0,125\n") << "no digit groups, the locale's comma";
    // The copy also carries an HTML table of the same rows, one cell per value.
    EXPECT_EQ(copied->html(),
              "<table><tr><td>2003</td><td>1500000,5</td></tr><tr><td>2005</td><td>0,125</td></tr></table>");

    prompts_->take_shown();
    auto& other = child<QTableView>(*window, GetParam().other_view);
    // Presses Ctrl+V directly instead of using paste(), so the clipboard keeps what the copy put
    // there.
    QTest::keyClick(&other, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rows_of(other), QStringList({"2003|1500000,5", "2005|0,125"}));
}

TEST_P(TableClipboard, DeleteRemovesEverySelectedRowAfterOneQuestion)
{
    for (const char* year : {"2001", "2002", "2003", "2004", "2005"})
        add(year, "1");
    prompts_->take_shown();

    // Rows 0, 2 and 3 are 2001, 2003 and 2004. The first Delete is declined and removes nothing.
    // The second, accepted, leaves 2002 and 2005.
    select_rows(*view, {0, 2, 3});
    prompts_->confirm_answers.push_back(false);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(rows_of(*view).size(), 5) << "declined";
    prompts_->confirm_answers.push_back(true);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(rows_of(*view), QStringList({"2002|1", "2005|1"}));

    // Ctrl+A selects both remaining rows, so the last question counts 2.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    prompts_->confirm_answers.push_back(true);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(rows_of(*view).isEmpty());

    QStringList questions;
    for (const auto& shown : prompts_->take_shown())
        questions << shown.text;
    // Each Delete asks once, counting the selected rows, whatever the answer.
    EXPECT_EQ(questions, QStringList({"Удалить 3 строки?", "Удалить 3 строки?", "Удалить 2 строки?"}));
}

INSTANTIATE_TEST_SUITE_P(BothTables, TableClipboard, ::testing::ValuesIn(tables));

// Russian counts take three forms. Numbers ending in 1 (1, 21) take the singular, those ending in
// 2 to 4 (2, 22) the few form, and the rest (5, 10000) the many form. Endings 11 to 14 (11, 14,
// 111) always take the many form. A single row is asked about with no count at all.
TEST(TableClipboardTexts, CountRowsInTheirRussianForms)
{
    const struct {
        int rows;
        QString added;
        QString question;
    } cases[] = {
        {1, "Добавлена 1 строка.", "Вы действительно хотите удалить?"},
        {2, "Добавлены 2 строки.", "Удалить 2 строки?"},
        {5, "Добавлено 5 строк.", "Удалить 5 строк?"},
        {11, "Добавлено 11 строк.", "Удалить 11 строк?"},
        {14, "Добавлено 14 строк.", "Удалить 14 строк?"},
        {21, "Добавлена 21 строка.", "Удалить 21 строку?"},
        {22, "Добавлены 22 строки.", "Удалить 22 строки?"},
        {111, "Добавлено 111 строк.", "Удалить 111 строк?"},
        {10000, "Добавлено 10000 строк.", "Удалить 10000 строк?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rows_added_message(c.rows), c.added);
        EXPECT_EQ(delete_rows_question(c.rows), c.question);
    }
}
