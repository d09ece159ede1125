// The window in Russian and by keyboard alone: Qt's own texts translated,
// the main path of a case driven by key events only, and the layout.
#include "ui/tax_rates.h"

#include "app/kvl_document.h"
#include "ui/user_prompts.h"
#include "ui/velmaris_application.h"
#include "window_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>

namespace {

// The texts of the buttons of the message box `show` opens with the real
// prompts, which is then closed with Escape.
QStringList button_texts(const std::function<void()>& show)
{
    // Filled by the timer callback while show() runs its modal loop.
    QStringList texts;
    // A zero timer fires only once an event loop runs, which here is the modal loop started by
    // show(), so the box is then the active modal widget. If no box is modal, texts stays empty.
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The '&' mnemonic markers are stripped so comparisons see the plain label.
        for (auto* button : box->buttons())
            texts << button->text().remove('&');
        // Rejecting closes the box so that show() returns.
        box->reject();
    });
    show();
    return texts;
}

} // namespace

TEST(RussianTexts, MessageBoxesShowQtsOwnButtonsInRussian)
{
    // Installs Qt's Russian catalogue on the application; a null result means it was not found.
    QTranslator* translator = load_qt_translations(*qApp, QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_NE(translator, nullptr) << "Qt's Russian catalogue (qt6-translations-l10n) is missing";
    // set_prompts returns the prompts it replaces, which are kept so they can be put back
    // afterwards.
    auto real = set_prompts(nullptr); // the Qt widgets, not the scripted answers

    const QStringList save = button_texts([] { prompts().ask_save(nullptr, "Сохранить изменения в документе?"); });
    const QStringList confirm = button_texts([] { prompts().confirm(nullptr, "Вы действительно хотите удалить?"); });
    const QStringList notice = button_texts([] { prompts().notice(nullptr, "Внимание", "Не задан срок давности"); });
    set_prompts(std::move(real));
    // The translator is removed from the application before it is deleted, so later tests run
    // without it and nothing points at freed memory.
    QCoreApplication::removeTranslator(translator);
    delete translator;

    EXPECT_TRUE(save.contains("Да") && save.contains("Нет") && save.contains("Отмена")) << save.join('|').toStdString();
    EXPECT_TRUE(confirm.contains("Да") && confirm.contains("Отмена")) << confirm.join('|').toStdString();
    EXPECT_EQ(notice, QStringList{"OK"}) << "Qt's Russian for OK";
    // Apart from Qt's own "OK", no button speaks English.
    for (const QString& text : save + confirm + notice)
        EXPECT_TRUE(text == "OK" || !text.contains(QRegularExpression("^[A-Za-z ]+$"))) << text.toStdString();
}

// Shows and activates the main window, then sends keys to its window handle. Focus and shortcuts
// are therefore routed as they would be for real typing.
class KeyboardOnly : public window_test {
protected:
    void SetUp() override
    {
        window_test::SetUp();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The scripted dialogs are shown without a modal loop; the window
        // takes the keys again once it is active.
        if (!window->isActiveWindow()) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        // Sending to the window handle lets the window pick the target by focus, instead of the
        // test choosing a widget.
        QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    }

    QString focused() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : ""; }

    // Tab until the widget has the focus; false when it never gets it.
    bool tab_to(const QString& name)
    {
        // At most 40 presses, so a widget outside the tab chain fails the check instead of looping
        // forever.
        for (int k = 0; k < 40 && focused() != name; ++k)
            key(Qt::Key_Tab);
        return focused() == name;
    }

    // The edit dialog typed into by keys only: the year replaces the
    // selected one, Tab goes to the sum, Enter saves.
    static scripted_prompts::dialog_script type_year_item(const QString& year, const QString& sum)
    {
        // The script runs on the dialog the scripted prompts open, and its return value becomes
        // that dialog's answer.
        return [year, sum](QDialog& dialog) {
            auto typing = [&dialog](const QString& text) { QTest::keyClicks(dialog.focusWidget(), text); };
            EXPECT_EQ(dialog.focusWidget()->objectName(), "eTaxRateYear");
            typing(year);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
            // Selecting all makes the typed sum replace the field's initial text.
            static_cast<QLineEdit*>(dialog.focusWidget())->selectAll();
            typing(sum);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            return dialog.result();
        };
    }
};

TEST_F(KeyboardOnly, AddTwoRowsAnalyseAndSave)
{
    // Insert is pressed while the debts table has focus; each press opens an add dialog that the
    // next pushed script fills in.
    ASSERT_TRUE(tab_to("cxtvDebts"));
    for (const auto& [year, sum] : {std::pair{"2008", "100000"}, std::pair{"2009", "250000"}}) {
        prompts_->dialog_scripts.push_back(type_year_item(year, sum));
        key(Qt::Key_Insert);
    }
    auto& debts = child<QTableView>(*window, "cxtvDebts");
    ASSERT_EQ(debts.model()->rowCount(), 2);
    // Column 2 shows the sum with the Russian group separator and a comma before the decimals.
    EXPECT_EQ(debts.model()->index(1, 2).data().toString(),
              "250" + QLocale(QLocale::Russian).groupSeparator() + "000,00");

    // Enter opens the selected row in the dialog, Delete asks first.
    debts.setCurrentIndex(debts.model()->index(0, 0));
    prompts_->dialog_scripts.push_back(type_year_item("2007", "100000"));
    // Return opens the current first row, and the script changes its year to 2007.
    key(Qt::Key_Return);
    EXPECT_EQ(debts.model()->index(0, 1).data().toString(), "2007");
    // The false answer refuses the deletion, so both rows remain.
    prompts_->confirm_answers.push_back(false);
    key(Qt::Key_Delete);
    EXPECT_EQ(debts.model()->rowCount(), 2);

    key(Qt::Key_F9);
    // A button's shortcut clicks it a moment later, as the click is animated.
    auto& box = child<QPlainTextEdit>(*window, "rProtocol");
    // The protocol is polled for up to 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&box] { return !box.toPlainText().isEmpty(); }, 2000));
    // The protocol names the edited year 2007, not the 2008 first entered.
    EXPECT_TRUE(
        child<QPlainTextEdit>(*window, "rProtocol").toPlainText().contains("\nРасчет финансовых лет: 2007,2009"))
        << child<QPlainTextEdit>(*window, "rProtocol").toPlainText().left(80).toStdString();

    const QString file = documents_folder_.filePath("по клавишам.kvl");
    // The path the save dialog would have returned.
    prompts_->file_answers = {file};
    key(Qt::Key_S, Qt::ControlModifier);
    // The file is read back with the same "," separator; both rows were saved.
    EXPECT_EQ(read_kvl_document(file, ",").content.debts->get_count(), 2);
    prompts_->take_shown();
}

TEST_F(KeyboardOnly, TabNeverStaysInATableOrTheProtocol)
{
    // Each widget must be reachable by Tab, and one more Tab must leave it.
    for (const char* name : {"cxtvLiabilities", "cxtvDebts", "rProtocol"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(tab_to(name));
        key(Qt::Key_Tab);
        EXPECT_NE(focused(), name);
    }
    // Text in the protocol here would mean a Tab was taken as input.
    EXPECT_TRUE(child<QPlainTextEdit>(*window, "rProtocol").toPlainText().isEmpty())
        << "no tab typed into the protocol";
}

TEST_F(KeyboardOnly, TablesAndProtocolShareTheHeight)
{
    auto& tables = child<QGroupBox>(*window, "gbDebts");
    auto& report = child<QGroupBox>(*window, "gpReportAnalysis");
    auto& name = child<QLineEdit>(*window, "eTypeName");
    EXPECT_GE(window->minimumWidth(), 770);
    const auto& view = child<QTableView>(*window, "cxtvDebts");
    EXPECT_GE(view.viewport()->height(), 8 * view.verticalHeader()->defaultSectionSize())
        << "the default size shows eight rows";

    const int tables_before = tables.height();
    const int report_before = report.height();
    const int name_before = name.width();
    // Growing the window by 200 in each direction; processEvents lets the layouts apply the new
    // size.
    window->resize(window->width() + 200, window->height() + 200);
    QCoreApplication::processEvents();
    const int tables_grew = tables.height() - tables_before;
    const int report_grew = report.height() - report_before;
    EXPECT_GT(tables_grew, 0);
    EXPECT_GE(report_grew, tables_grew) << "the protocol grows at least as much as the tables";
    EXPECT_GT(name.width(), name_before) << "the name field stretches";
}

TEST_F(KeyboardOnly, PasteDeleteUndoAndRedoByKeys)
{
    // Two rows of year and sum, separated by tabs and ended by newlines, as spreadsheet cells are
    // copied.
    QGuiApplication::clipboard()->setText("2019\t100\n2020\t200\n");
    ASSERT_TRUE(tab_to("cxtvDebts"));
    const auto& rows = *child<QTableView>(*window, "cxtvDebts").model();
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rows.rowCount(), 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows.rowCount(), 0);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(rows.rowCount(), 2);

    // Ctrl+A selects every row, and Delete asks first; the pushed true answer accepts.
    key(Qt::Key_A, Qt::ControlModifier);
    prompts_->confirm_answers.push_back(true);
    key(Qt::Key_Delete);
    EXPECT_EQ(rows.rowCount(), 0);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows.rowCount(), 2);
    // The confirmation names how many rows it will delete.
    EXPECT_EQ(prompts_->take_shown().back().text, "Удалить 2 строки?");
}
