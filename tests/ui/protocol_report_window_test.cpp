// The report of the last analysis: saved as HTML and PDF, printed.
#include "ui/tax_rates.h"

#include "app/protocol_report.h"

#include "core/year_list.h"
#include "settings/register_ctrlr.h"
#include "ui/subject_datasource.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTextCursor>

namespace {

// Fixture on window_test, which provides window, prompts_ and documents_folder_.
class ProtocolReportWindow : public window_test {
protected:
    void analyse_example()
    {
        // Appends 2007, 2008 and 2009 with the same sum to one table's model, then notifies once.
        const auto fill = [this](const char* view, double sum) {
            auto* source = qobject_cast<subject_datasource_class*>(child<QTableView>(*window, view).model());
            for (int year : {2007, 2008, 2009})
                source->append_item(std::make_shared<year_item_class>(static_cast<std::uint16_t>(year), sum));
            source->notify_data_changed();
        };
        // The edition for 2010 is chosen before the tables are filled.
        select_edition(*window, 2010);
        fill("cxtvLiabilities", 1000000);
        fill("cxtvDebts", 100000);
        // A name with HTML special characters, which the saved page must escape.
        child<QLineEdit>(*window, "eTypeName").setText(QStringLiteral("<Иванов> & Ко"));
        child<QPushButton>(*window, "bAnalysis").click();
    }

    void trigger(const char* action) { child<QAction>(*window, action).trigger(); }

    // An empty array when the file cannot be read, so a missing file fails the startsWith and
    // contents checks.
    QByteArray saved(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(ProtocolReportWindow, SavesTheLastAnalysisAsHtmlAndPdf)
{
    analyse_example();
    const QString html = documents_folder_.filePath(QStringLiteral("протокол.html"));
    const QString pdf = documents_folder_.filePath(QStringLiteral("протокол.pdf"));
    // File dialogs take these answers in order: the HTML save gets html, the PDF save gets pdf.
    prompts_->file_answers = {html, pdf};
    trigger("aSaveProtocol");
    trigger("aSaveProtocolPdf");
    // The dialogs propose a name made of the document's and the date.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 2u);
    // The proposed name is the document's name, here "Без имени", then the date and the format's
    // extension.
    EXPECT_EQ(shown[0].file_dialog.file_name, "Без имени - протокол " + today + ".html");
    EXPECT_EQ(shown[1].file_dialog.file_name, "Без имени - протокол " + today + ".pdf");

    const QString page = QString::fromUtf8(saved(html));
    // This example's page has exactly two cells in this colour; the count is used again below to
    // show the report did not change.
    EXPECT_EQ(page.count(QStringLiteral("bgcolor=\"#ff00ff\"")), 2);
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;Иванов&gt; &amp; Ко")));
    const QByteArray document = saved(pdf);
    // A PDF begins with "%PDF".
    EXPECT_TRUE(document.startsWith("%PDF")) << document.left(16).toStdString();
    EXPECT_GT(document.size(), 1000);

    // Editing the tables afterwards does not change the report already made.
    auto* debts = qobject_cast<subject_datasource_class*>(child<QTableView>(*window, "cxtvDebts").model());
    // Clearing the debts changes the data, so saving asks first.
    debts->clear_items();
    prompts_->save_answers = {save_answer::discard}; // asked first: the last analysis, not a new one
    prompts_->file_answers = {html};
    trigger("aSaveProtocol");
    // Still two: the page is built from the last analysis, not from the cleared table.
    EXPECT_EQ(QString::fromUtf8(saved(html)).count(QStringLiteral("bgcolor=\"#ff00ff\"")), 2);
}

TEST_F(ProtocolReportWindow, WithoutAnAnalysisOrAFileNothingIsWritten)
{
    // With no analysis, both commands give a notice instead of a file or print dialog.
    trigger("aSaveProtocol");
    trigger("aPrintProtocol");
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, QStringLiteral("notice"));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Внимание"));

    analyse_example();
    // An empty answer stands for a cancelled file dialog.
    prompts_->file_answers = {QString()}; // cancelled
    trigger("aSaveProtocolPdf");
    // The print dialog is rejected.
    prompts_->dialog_scripts.push_back([](QDialog&) { return int(QDialog::Rejected); });
    trigger("aPrintProtocol");
    // Neither the cancelled save nor the rejected print wrote any file.
    EXPECT_TRUE(QDir(documents_folder_.path()).entryList(QDir::Files).isEmpty());
}

// The print module is loaded on the first print; the page goes to the
// printer chosen in its dialog, here one that prints into a file.
TEST_F(ProtocolReportWindow, PrintsTheLastAnalysisOnThePrinterChosen)
{
    analyse_example();
    const QString pdf = documents_folder_.filePath(QStringLiteral("печать.pdf"));
    // Two prints in a row, so the second uses the already loaded module.
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        // Removed first, so the check below sees only this round's output.
        QFile::remove(pdf);
        // Captures pdf by reference; the script runs during trigger, while pdf is alive.
        prompts_->dialog_scripts.push_back([&](QDialog& dialog) {
            auto* print_dialog = qobject_cast<QPrintDialog*>(&dialog);
            // Any other dialog is rejected.
            if (!print_dialog)
                return int(QDialog::Rejected);
            print_dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            print_dialog->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
        prompts_->take_shown();
        trigger("aPrintProtocol");
        // The print dialog is the only prompt; no error is shown.
        EXPECT_EQ(prompts_->kinds(), std::vector<QString>{QStringLiteral("dialog")});
        const QByteArray document = saved(pdf);
        EXPECT_TRUE(document.startsWith("%PDF")) << document.left(16).toStdString();
    }
}

TEST_F(ProtocolReportWindow, AMissingPrintModuleIsShown)
{
    platform_facts facts = this->facts();
    // A path inside a folder that does not exist, so loading the module fails.
    facts.print_module = documents_folder_.filePath(QStringLiteral("нет/velmaris_print.so"));
    // Replaces the fixture's window with one made with these facts.
    window = std::make_unique<Tfrm_tax_rates>(settings(), facts);
    analyse_example();
    prompts_->take_shown();
    trigger("aPrintProtocol");
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(shown[0].text, "Печать недоступна: не удалось загрузить модуль печати «" +
                                 QDir::toNativeSeparators(facts.print_module) + "»");
}

TEST_F(ProtocolReportWindow, AFailedSaveIsShown)
{
    analyse_example();
    const QString blocker = documents_folder_.filePath(QStringLiteral("file"));
    // A regular file where the save expects a folder.
    QFile(blocker).open(QIODevice::WriteOnly);
    prompts_->file_answers = {blocker + QStringLiteral("/протокол.pdf")};
    prompts_->take_shown();
    trigger("aSaveProtocolPdf");
    const auto shown = prompts_->take_shown();
    // The error is the last prompt; others may come before it.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, QStringLiteral("error"));
    EXPECT_EQ(shown.back().text, "Не удалось записать протокол в файл «" +
                                     QDir::toNativeSeparators(blocker + QStringLiteral("/протокол.pdf")) +
                                     "»: папка «" + QDir::toNativeSeparators(blocker) + "» не найдена");
}

TEST_F(ProtocolReportWindow, NewAndOpenForgetTheLastProtocol)
{
    const QString document = documents_folder_.filePath(QStringLiteral("другой.kvl"));
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A minimal document with no debts and no liabilities.
        file.write("<xml><definition_object><type>0</type><name>Другой</name><debts><count_debt_items>0"
                   "</count_debt_items></debts><liabilities><count_liabilit_items>0</count_liabilit_items>"
                   "</liabilities></definition_object></xml>");
    }
    auto& box = child<QPlainTextEdit>(*window, "rProtocol");
    for (const char* command : {"aCreateNewItems", "aLoadFromXML"}) {
        SCOPED_TRACE(command);
        analyse_example();
        ASSERT_FALSE(box.toPlainText().isEmpty());
        prompts_->take_shown();
        // Discard answers the unsaved-changes question; the file answer is there for the open
        // dialog.
        prompts_->save_answers = {save_answer::discard};
        prompts_->file_answers = {document};
        trigger(command);
        // Cleared so the answer cannot reach a later file dialog.
        prompts_->file_answers.clear();
        // Both commands leave the protocol box empty.
        EXPECT_TRUE(box.toPlainText().isEmpty());

        prompts_->take_shown();
        trigger("aSaveProtocol");
        trigger("aPrintProtocol");
        const auto shown = prompts_->take_shown();
        ASSERT_EQ(shown.size(), 2u);
        for (const auto& prompt : shown)
            EXPECT_EQ(prompt.text, QStringLiteral("Протокол пуст: сначала нажмите «Проанализировать»"));
    }
}

TEST_F(ProtocolReportWindow, MarksAStaleOrHandEditedProtocolAndTheReportSaysWhatItHolds)
{
    analyse_example();
    auto& state = child<QLabel>(*window, "lProtocolState");
    auto& box = child<QPlainTextEdit>(*window, "rProtocol");
    EXPECT_EQ(state.text(), "");

    // Edited by hand: marked, and the report holds the computed protocol with a note.
    QTextCursor cursor(box.document());
    // Text typed into the protocol counts as a hand edit.
    cursor.insertText(QStringLiteral("Правка: "));
    EXPECT_EQ(state.text(), "Протокол изменен вручную");
    const QString html = documents_folder_.filePath(QStringLiteral("протокол.html"));
    prompts_->file_answers = {html};
    trigger("aSaveProtocol");
    const QString page = QString::fromUtf8(saved(html));
    EXPECT_TRUE(page.contains(QString::fromUtf8(protocol_edited_by_hand_note)));
    // The page holds the computed protocol with a note, not the hand-typed text.
    EXPECT_FALSE(page.contains(QStringLiteral("Правка: ")));

    // Changed data: marked; saving asks first and, on Yes, analyses again.
    child<QLineEdit>(*window, "eTypeName").setText(QStringLiteral("Петров"));
    // Both marks are shown, joined with "; ".
    EXPECT_EQ(state.text(), "Данные изменены после анализа; Протокол изменен вручную");
    prompts_->take_shown();
    prompts_->save_answers = {save_answer::save};
    prompts_->file_answers = {html};
    trigger("aSaveProtocol");
    // The unsaved-changes question comes before the file dialog; Yes analyses again before saving.
    EXPECT_EQ(prompts_->kinds(), std::vector<QString>({"ask_save", "save"}));
    EXPECT_EQ(state.text(), "") << "a new analysis, as computed";
    const QString again = QString::fromUtf8(saved(html));
    EXPECT_TRUE(again.contains(QStringLiteral("Петров")));
    EXPECT_FALSE(again.contains(QString::fromUtf8(protocol_edited_by_hand_note)));

    // Cancel writes nothing.
    child<QLineEdit>(*window, "eTypeName").setText(QStringLiteral("Сидоров"));
    prompts_->take_shown();
    prompts_->save_answers = {save_answer::cancel};
    trigger("aPrintProtocol");
    // Cancel stops before any print dialog.
    EXPECT_EQ(prompts_->kinds(), std::vector<QString>({"ask_save"}));
}

TEST_F(ProtocolReportWindow, TheFocusStaysWhereItWasAfterAnAnalysis)
{
    window->show();
    // The window must be active for focusWidget to follow the focus.
    QApplication::setActiveWindow(window.get());
    auto& name = child<QLineEdit>(*window, "eTypeName");
    name.setFocus();
    analyse_example();
    // The analysis leaves the focus on the name edit.
    EXPECT_EQ(window->focusWidget(), &name);
}
