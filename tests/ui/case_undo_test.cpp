// Undo and redo of the changes to a case, and the case's tables as a CSV
// file, through the window's menus.
#include "ui/tax_rates.h"

#include "ui/subject_datasource.h"
#include "window_test_support.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// "year|sum" a row, in table order.
QStringList rows_of(const QWidget& window, const char* view_name)
{
    // The model is read directly, and the sum is taken in its edit role, so a pasted "100,5" comes
    // back as "100,5" rather than in the display form that shows two decimals.
    const auto* model = child<QTableView>(window, view_name).model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, subject_datasource_class::column_year).data().toString() + "|" +
                    model->index(row, subject_datasource_class::column_sum).data(Qt::EditRole).toString();
    return rows;
}

// Each test starts from a shown window; `trigger` and `paste` drive it the way the menus and
// keyboard do, and the prompt stub answers any dialog they open.
class CaseHistory : public window_test {
protected:
    void SetUp() override
    {
        window_test::SetUp();
        window->show();
    }

    // A null `file` queues no answer, so an action that needs no file dialog leaves the queue
    // untouched; an empty but non-null string is still queued.
    void trigger(const char* action, const QString& file = {})
    {
        if (!file.isNull())
            prompts_->file_answers.push_back(file);
        child<QAction>(*window, action).trigger();
    }

    // Rows are tab-separated year and sum, one per line, so "2019\t100\n" ends up as the row
    // "2019|100" in `rows_of`.
    void paste(const char* view, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&child<QTableView>(*window, view), Qt::Key_V, Qt::ControlModifier);
    }

    // A changed case is known only from the trailing '*' of the shown title.
    bool modified() const { return shown_title(*window).endsWith('*'); }
    QStringList debts() const { return rows_of(*window, "cxtvDebts"); }
    QStringList liabilities() const { return rows_of(*window, "cxtvLiabilities"); }
    QLineEdit& name() const { return child<QLineEdit>(*window, "eTypeName"); }
    QComboBox& category() const { return child<QComboBox>(*window, "cbxTypeSelect"); }
};

} // namespace

TEST_F(CaseHistory, UndoesAndRedoesEveryChangeAndKnowsTheSavedCase)
{
    auto& undo = child<QAction>(*window, "aUndo");
    auto& edition = child<QComboBox>(*window, "cbxEdition");
    const int first_edition = edition.currentIndex();
    // The next edition wraps around: with 5 editions and index 4 selected it gives 0, so it
    // differs from the first edition whenever there are at least two.
    const int other_edition = (first_edition + 1) % edition.count();
    paste("cxtvDebts", "2019\t100\n2020\t200\n");
    // An edit through the dialog, the name typed letter by letter, the category, the edition.
    child<QTableView>(*window, "cxtvDebts").selectRow(0);
    // The script answers the edit dialog opened by the button, turning the selected first row from
    // 100 into 150.
    prompts_->dialog_scripts.push_back(save_year_item("2019", "150"));
    child<QPushButton>(*window, "bUpdDebt").click();
    name().setText("И");
    name().setText("Ив");
    category().setCurrentIndex(1);
    edition.setCurrentIndex(other_edition);
    // Save as takes the queued path and clears the changed mark; the save itself is not an undo
    // step, as the later undo and redo counts show.
    trigger("aSaveFileAs", QDir(documents_folder_.path()).filePath("Дело.kvl"));
    EXPECT_FALSE(modified());

    paste("cxtvLiabilities", "2019\t1000\n");
    EXPECT_TRUE(modified());
    // Undoing the one change made after the save returns to the saved contents, so the mark goes
    // off again.
    undo.trigger();
    EXPECT_TRUE(liabilities().isEmpty());
    EXPECT_FALSE(modified()) << "back at the saved case";

    const QStringList edited{"2019|150", "2020|200"};
    // Each entry is the state after the next undo, newest change first; both `setText` calls on
    // the name are undone together, since the name goes from "Ив" straight to "".
    const struct {
        QStringList debts;
        QString name;
        int category;
        int edition;
    } after_each_undo[] = {
        {edited, "Ив", 1, first_edition}, {edited, "Ив", 0, first_edition},
        {edited, "", 0, first_edition},   {{"2019|100", "2020|200"}, "", 0, first_edition},
        {{}, "", 0, first_edition},
    };
    for (const auto& expected : after_each_undo) {
        undo.trigger();
        // The step number comes from the element's position in the array (0 to 4) and is printed
        // on a failure.
        const auto step = &expected - after_each_undo;
        EXPECT_EQ(debts(), expected.debts) << step;
        EXPECT_EQ(name().text(), expected.name) << step;
        EXPECT_EQ(category().currentIndex(), expected.category) << step;
        EXPECT_EQ(edition.currentIndex(), expected.edition) << step;
        EXPECT_TRUE(modified()) << step;
    }
    // Five undos use up the history, since the first paste was its oldest step.
    EXPECT_FALSE(undo.isEnabled());

    // Five redos walk back up to the saved state; the undone liabilities paste stays on the redo
    // side, which is why Redo is still enabled at the end.
    for (int k = 0; k < 5; ++k)
        trigger("aRedo");
    EXPECT_EQ(debts(), edited);
    EXPECT_EQ(name().text(), "Ив");
    EXPECT_EQ(category().currentIndex(), 1);
    EXPECT_EQ(edition.currentIndex(), other_edition);
    EXPECT_FALSE(modified()) << "redone up to the saved case";
    EXPECT_TRUE(child<QAction>(*window, "aRedo").isEnabled()) << "the paste after the save is still there";
}

TEST_F(CaseHistory, ADeletionOfSeveralRowsComesBackWithItsIdsInOneStep)
{
    // Two rows share the year 2019 and differ only in sum and id, so the restored rows must keep
    // their ids and not just their years.
    paste("cxtvDebts", "2019\t1\n2019\t2\n2018\t3\n2020\t4\n");
    auto& view = child<QTableView>(*window, "cxtvDebts");
    const auto ids = [&view] {
        QStringList shown;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            shown << view.model()->index(row, subject_datasource_class::column_id).data().toString();
        return shown;
    };
    const QStringList rows_before = debts();
    const QStringList ids_before = ids();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selects every row, then the first row in table order is deselected, so three of the
    // four rows are deleted.
    view.selectionModel()->select(view.model()->index(0, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // The deletion asks for confirmation, so the answer must be queued before Delete is pressed.
    prompts_->confirm_answers.push_back(true);
    QTest::keyClick(&view, Qt::Key_Delete);
    ASSERT_EQ(debts().size(), 1);

    trigger("aUndo");
    EXPECT_EQ(debts(), rows_before);
    EXPECT_EQ(ids(), ids_before);
    // The three rows came back in a single undo, so the next undo removes the paste.
    trigger("aUndo");
    EXPECT_TRUE(debts().isEmpty()) << "the paste before it was the previous step";
}

TEST_F(CaseHistory, NewAndOpenStartAFreshHistory)
{
    const QString file = QDir(documents_folder_.path()).filePath("Дело.kvl");
    paste("cxtvDebts", "2019\t100\n");
    trigger("aSaveFileAs", file);
    paste("cxtvDebts", "2020\t100\n");
    // The second paste changes the saved case, so the open first asks about saving; discarding
    // lets it go on.
    prompts_->save_answers.push_back(save_answer::discard);
    trigger("aLoadFromXML", file);
    // Opening a file empties the history even though the earlier pastes were undoable.
    EXPECT_FALSE(child<QAction>(*window, "aUndo").isEnabled());
    EXPECT_EQ(debts(), QStringList({"2019|100"}));

    paste("cxtvDebts", "2020\t100\n");
    prompts_->save_answers.push_back(save_answer::discard);
    trigger("aCreateNewItems");
    EXPECT_FALSE(child<QAction>(*window, "aUndo").isEnabled());
    EXPECT_FALSE(modified());
}

TEST_F(CaseHistory, TablesGoToACsvFileAndComeBackAsOneStep)
{
    // A comma decimal and a sum grouped with spaces; the CSV carries "100,5" and "1000000".
    paste("cxtvDebts", "2019\t100,5\n2020\t200\n");
    paste("cxtvLiabilities", "2019\t1 000 000\n");
    const QDir folder(documents_folder_.path());
    // The folder and file names contain Cyrillic, spaces and dots, so the export has to handle
    // such paths.
    ASSERT_TRUE(folder.mkdir("Дела за 2020 год"));
    const QString file = folder.filePath("Дела за 2020 год/Иванов И. И.csv");
    trigger("aExportCsv", file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The liabilities rows are written before the debts rows, and each row is written as
    // table;year;sum.
    EXPECT_EQ(written.readAll().toStdString(), "\xEF\xBB\xBFТаблица;Год;Сумма\n"
                                               "должны были быть уплачены;2019;1000000\n"
                                               "неуплаченные;2019;100,5\n"
                                               "неуплаченные;2020;200\n");

    prompts_->save_answers.push_back(save_answer::discard);
    trigger("aCreateNewItems");
    // This drops the question and dialog shown by New, so `kinds` below lists only what the import
    // showed.
    prompts_->take_shown();
    trigger("aImportCsv", file);
    EXPECT_EQ(debts(), QStringList({"2019|100,5", "2020|200"}));
    EXPECT_EQ(liabilities(), QStringList({"2019|1000000"}));
    EXPECT_TRUE(modified());
    EXPECT_EQ(prompts_->kinds(), std::vector<QString>({"open"})) << "an unchanged case is replaced without a question";

    // One undo clears both tables, so the import is a single step, and the case returns to the
    // unchanged state left by New.
    trigger("aUndo");
    EXPECT_TRUE(debts().isEmpty());
    EXPECT_TRUE(liabilities().isEmpty());
    EXPECT_FALSE(modified());
}

TEST_F(CaseHistory, AnImportThatFailsChangesNothing)
{
    paste("cxtvDebts", "2019\t100\n");
    const QDir folder(documents_folder_.path());
    const QString bad = folder.filePath("плохой.csv");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Таблица;Год;Сумма\nнеуплаченные;2019;1\nнеуплаченное;2020;2\nнеуплаченные;2021;1,2,3\n");
    file.close();

    const struct {
        QString file;
        QString message_start;
    } cases[] = {
        {bad, "Данные не загружены: в файле есть строки, которые не удалось прочитать.\n"
              "Строка 3: «неуплаченное» — неизвестная таблица (нужна «должны были быть уплачены» или "
              "«неуплаченные»)\n"
              "Строка 4: «1,2,3» — не сумма"},
        {folder.filePath("нет такого.csv"),
         "Не удалось открыть файл «" + QDir::toNativeSeparators(folder.filePath("нет такого.csv")) + "»: "},
    };
    for (const auto& c : cases) {
        prompts_->take_shown();
        prompts_->save_answers.push_back(save_answer::discard);
        trigger("aImportCsv", c.file);
        const auto shown = prompts_->take_shown();
        // For each case the prompts are the save question, one more prompt, and then the error.
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].kind, "ask_save");
        EXPECT_EQ(shown[2].kind, "error");
        EXPECT_TRUE(shown[2].text.startsWith(c.message_start)) << shown[2].text.toStdString();
        // Discard was answered, yet the failed import leaves the case and its changed mark as they
        // were.
        EXPECT_EQ(debts(), QStringList({"2019|100"}));
        EXPECT_TRUE(modified());
    }

    // Cancelled at the question, the file is not even asked for.
    prompts_->save_answers.push_back(save_answer::cancel);
    // No file answer is queued, and none is needed, because Cancel stops before the file dialog.
    trigger("aImportCsv");
    EXPECT_EQ(prompts_->kinds(), std::vector<QString>({"ask_save"}));
}
