// The document commands of the window: New, Open, Save, Save as and the
// document named on the command line.
#include "ui/tax_rates.h"

#include "app/kvl_document.h"
#include "core/tax_rates_ntrf.h"
#include "support/app/case_data.h"
#include "support/app/file_names.h"
#include "ui/subject_datasource.h"
#include "window_test_support.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <ostream>
#include <utility>

namespace {

// The expected window title: it is followed by " - " and the file's base name, or by a single
// space when there is no file.
const QString title = QStringLiteral("Velmaris - расчет по ст.ст. 198, 199 УК РФ");
// The folder of the .kvl fixtures, fixed when the tests are built.
const QString data_folder = QStringLiteral(VELMARIS_TEST_DATA);
// The filter that both the open and save dialogs are expected to show.
const QString filter = QStringLiteral("Файлы Korvalen (*.kvl)");

// Everything of the window that a document command may change.
struct window_state {
    // The selector's current index, which is -1 when the selector is empty.
    int category = 0;
    QString name;
    QStringList debts; // "id|year|sum" per row, in table order
    QStringList liabilities;
    // Index 0 is the debts footer, index 1 the liabilities footer, and indexes 2 to 7 the
    // thresholds.
    QStringList labels; // the footers and the six thresholds
    QString caption;
    QString protocol;

    // The defaulted comparison checks every field, so a difference in any label, row or caption
    // fails a test.
    bool operator==(const window_state&) const = default;
};

// Google Test finds this printer by argument-dependent lookup and uses it to print a
// `window_state` when an assertion on it fails.
void PrintTo(const window_state& state, std::ostream* out)
{
    *out << "{category " << state.category << ", name \"" << state.name.toStdString() << "\", debts ["
         << state.debts.join(", ").toStdString() << "], liabilities [" << state.liabilities.join(", ").toStdString()
         << "], labels [" << state.labels.join(", ").toStdString() << "], caption \"" << state.caption.toStdString()
         << "\", protocol \"" << state.protocol.toStdString() << "\"}";
}

// Unlike the year and sum reader in the undo tests, this one joins every column in edit role, so a
// row reads as id|year|sum, for example "2|2008|2500,5".
QStringList rows_of(const QWidget& window, const char* view_name)
{
    const auto* model = child<QTableView>(window, view_name).model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data(Qt::EditRole).toString();
        rows << cells.join('|');
    }
    return rows;
}

window_state state_of(const QWidget& window)
{
    window_state state;
    state.category = child<QComboBox>(window, "cbxTypeSelect").currentIndex();
    state.name = child<QLineEdit>(window, "eTypeName").text();
    state.debts = rows_of(window, "cxtvDebts");
    state.liabilities = rows_of(window, "cxtvLiabilities");
    for (const char* label : {"cxtvDebtsFooter", "cxtvLiabilitiesFooter", "lLarge_size_sum", "lLarge_size_percent",
                              "lLarge_size_percent_sum", "lVery_large_size_sum", "lVery_large_size_percent",
                              "lVery_large_size_percent_sum"})
        state.labels << child<QLabel>(window, label).text();
    state.caption = shown_title(window);
    state.protocol = child<QPlainTextEdit>(window, "rProtocol").toPlainText();
    return state;
}

// An empty path or a file that cannot be opened gives an empty array, so a cancelled dialog and a
// missing file both compare as unchanged before and after.
QByteArray bytes_of(const QString& path)
{
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every test works in its own temporary folder, so documents written by one test never reach
// another.
class DocumentCommands : public ui_test {
protected:
    QTemporaryDir files_;
    QString folder_; // a folder with a name in Cyrillic and beyond the BMP

    void SetUp() override
    {
        ui_test::SetUp();
        ASSERT_TRUE(files_.isValid());
        // The folder name mixes Cyrillic with a character beyond the BMP, so paths must survive
        // UTF-16 surrogate pairs.
        folder_ = files_.filePath(QStringLiteral("Папка 😀"));
        ASSERT_TRUE(QDir().mkpath(folder_));
    }

    // The folder that the open and save dialogs are expected to start in until the user picks
    // another.
    QString program_folder() const { return documents_folder_.filePath(QStringLiteral("Korvalen")); }

    // A copy, so that a wrong save could never touch the fixtures themselves.
    QString copy_of_fixture(const QString& name) const
    {
        const QString copy = QDir(folder_).filePath(name);
        // An old copy is removed first because `QFile::copy` will not overwrite an existing file.
        QFile::remove(copy);
        // `EXPECT` and not `ASSERT`, because an `ASSERT` cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(QFile::copy(QDir(data_folder).filePath(name), copy)) << name.toStdString();
        return copy;
    }

    // The document most tests start from: an organisation and both tables filled.
    QString previous_document() const
    {
        const QString path = QDir(folder_).filePath(QStringLiteral("Прежний.kvl"));
        write_kvl_document(path,
                           document_of(face_company, QStringLiteral("Прежний"), items_of({{2010, 5}, {2008, 7}}),
                                       items_of({{2009, 1.5}})),
                           QStringLiteral(","));
        return path;
    }

    // Runs a document command; `file` answers its file dialog (empty: cancel).
    std::vector<shown_prompt> run(QWidget& window, const char* action, const QString& file = {})
    {
        // Only this one answer is queued, replacing any left from earlier steps.
        prompts_->file_answers = {file};
        child<QAction>(window, action).trigger();
        // Clearing the queue keeps an answer that went unused from being taken by the next
        // command.
        prompts_->file_answers.clear(); // not every command shows a dialog
        return prompts_->take_shown();
    }
};

// Reduces prompts to their kinds, in the order they were shown, for comparing whole sequences.
QStringList kinds_of(const std::vector<shown_prompt>& shown)
{
    QStringList kinds;
    for (const auto& prompt : shown)
        kinds << prompt.kind;
    return kinds;
}

} // namespace

TEST_F(DocumentCommands, OpenReadsTheWholeDocumentIntoTheWindow)
{
    Tfrm_tax_rates window(settings(), facts());
    const auto shown = run(window, "aLoadFromXML", copy_of_fixture(QStringLiteral("Indented.kvl")));

    ASSERT_EQ(kinds_of(shown), QStringList{"open"});
    // Until the dialog has been used it starts in the program's documents folder.
    EXPECT_EQ(shown[0].file_dialog.folder, program_folder());
    EXPECT_EQ(shown[0].file_dialog.filter, filter);
    EXPECT_EQ(shown[0].file_dialog.default_suffix, "kvl");

    const auto state = state_of(window);
    EXPECT_EQ(state.category, face_company);
    EXPECT_EQ(state.name, "ООО «Ромашка»");
    // Ids follow the pairs of the file, rows the years.
    EXPECT_EQ(state.debts, QStringList({"2|2008|2500,5", "1|2009|100000"}));
    EXPECT_EQ(state.liabilities, QStringList({"1|2008|3000000"}));
    // The footer is the sum of both debts, 2500,5 + 100000 = 102500,50, grouped with the Russian
    // locale's separator.
    EXPECT_EQ(state.labels[0], "Общая сумма: 102" + QLocale(QLocale::Russian).groupSeparator() + "500,50р.");
    EXPECT_EQ(state.labels[2], "2000000,00 руб") << "the thresholds of an organisation";
    // The caption uses the file's base name without ".kvl".
    EXPECT_EQ(state.caption, title + " - Indented");
}

// A category without text keeps what the window shows; a category other than
// 0 or 1 leaves the selector empty and the thresholds as they were. A name
// element is the document's name, even when empty: the previous document's
// name never stays to be saved into this one.
TEST_F(DocumentCommands, OpenTellsWhichValuesWereReadAsZero)
{
    Tfrm_tax_rates window(settings(), facts());
    const QString file = QDir(folder_).filePath("нули.kvl");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The year "20x9" is not a number; the sum and count are.
        out.write("<xml><definition_object><type>0</type><name>n</name><debts><count_debt_items>1"
                  "</count_debt_items><year>20x9</year><sum_taxrate>5</sum_taxrate></debts><liabilities>"
                  "<count_liabilit_items>0</count_liabilit_items></liabilities></definition_object></xml>");
    }
    const auto shown = run(window, "aLoadFromXML", file);
    // The file still opens, and a notice follows the file dialog to name the value that was read
    // as 0.
    ASSERT_EQ(kinds_of(shown), QStringList({"open", "notice"}));
    EXPECT_EQ(shown[1].text, "В документе «" + QDir::toNativeSeparators(file) +
                                 "» есть значения, которые не читаются как числа; они прочитаны как 0:\n"
                                 "— «Неуплаченные налоги», запись 1: год «20x9»");
    // The unreadable year becomes 0 in the row with id 1.
    EXPECT_EQ(state_of(window).debts, QStringList{"1|0|5"}) << "opened as before";
}

TEST_F(DocumentCommands, OpenKeepsWhatTheFileDoesNotGive)
{
    const struct {
        const char* head; // the first two children of definition_object
        int category;
        QString name;
    } cases[] = {
        {"<type/><name/>", face_company, ""},
        {"<type>5</type><name>Новое имя</name>", -1, "Новое имя"},
        {"<type>x</type><name>Иное</name>", -1, "Иное"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        Tfrm_tax_rates window(settings(), facts());
        // A filled document is opened first, so the test can see what the second open keeps.
        run(window, "aLoadFromXML", previous_document());
        const auto before = state_of(window);
        const QString file = QDir(folder_).filePath("Без имени.kvl");
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QByteArray("<xml><definition_object>") + c.head +
                      "<debts><count_debt_items>0</count_debt_items></debts><liabilities><count_liabilit_items>1"
                      "</count_liabilit_items><year>2011</year><sum_taxrate>3</sum_taxrate></liabilities>"
                      "</definition_object></xml>");
        }

        EXPECT_EQ(kinds_of(run(window, "aLoadFromXML", file)), QStringList{"open"});
        const auto state = state_of(window);
        EXPECT_EQ(state.category, c.category);
        EXPECT_EQ(state.name, c.name);
        // Labels from index 2 on are the thresholds; the three cases expect them unchanged.
        EXPECT_EQ(state.labels.mid(2), before.labels.mid(2));
        EXPECT_TRUE(state.debts.isEmpty());
        EXPECT_EQ(state.liabilities, QStringList{"1|2011|3"});
        EXPECT_EQ(state.caption, title + " - Без имени");
    }
}

TEST_F(DocumentCommands, NewEmptiesTablesAndProtocolAndForgetsTheFile)
{
    Tfrm_tax_rates window(settings(), facts());
    run(window, "aLoadFromXML", previous_document());
    // The protocol is filled by hand; this does not mark the document as changed, since New below
    // asks nothing.
    child<QPlainTextEdit>(window, "rProtocol").setPlainText("Протокол прежнего документа");

    EXPECT_TRUE(run(window, "aCreateNewItems").empty());
    const auto state = state_of(window);
    EXPECT_EQ(state.category, face_company) << "category and name stay";
    EXPECT_EQ(state.name, "Прежний");
    EXPECT_TRUE(state.debts.isEmpty());
    EXPECT_TRUE(state.liabilities.isEmpty());
    EXPECT_EQ(state.labels[0], "Общая сумма: 0,00р.");
    EXPECT_EQ(state.protocol, "");
    EXPECT_EQ(state.caption, title + " - Новый документ");

    // No file any more: Save asks where, in the documents folder, named after the name box.
    const auto shown = run(window, "aSaveToXML");
    ASSERT_EQ(kinds_of(shown), QStringList{"save"});
    EXPECT_EQ(shown[0].file_dialog.folder, program_folder());
    EXPECT_EQ(shown[0].file_dialog.file_name, "Прежний.kvl");
    EXPECT_EQ(shown[0].file_dialog.filter, filter);
    EXPECT_EQ(shown[0].file_dialog.default_suffix, "kvl");
    // The dialog was cancelled (the queued answer was empty), so the caption still shows no file.
    EXPECT_EQ(shown_title(window), title + " - Новый документ");
}

// A failed or cancelled open leaves everything as it was, the file that
// Save writes to included.
TEST_F(DocumentCommands, AFailedOrCancelledOpenChangesNothing)
{
    const struct {
        const char* file; // a fixture; "" cancels the dialog
        bool exists;
    } cases[] = {
        {"", true},
        {"DoesNotExist.kvl", false},
        {"EmptyFile.kvl", true},
        {"NotWellFormed.kvl", true},
        {"MissingDefinitionObject.kvl", true},
        {"DefinitionObjectWithOneChild.kvl", true},
        {"MissingDebts.kvl", true},
        {"MissingLiabilities.kvl", true},
        {"EmptyDebts.kvl", true},
        {"EmptyCountElement.kvl", true},
        {"FewerPairsThanCount.kvl", true},
        {"YearWithoutSum.kvl", true},
        {"FewerLiabilityPairsThanCount.kvl", true},
        {"CountFarAboveThePairs.kvl", true},
    };
    Tfrm_tax_rates window(settings(), facts());
    const QString previous = previous_document();
    run(window, "aLoadFromXML", previous);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        // An empty name gives a null path, which cancels the dialog; a listed file that does not
        // exist is a path in the test folder with no file behind it.
        const QString file = name.isEmpty() ? QString()
                             : c.exists     ? copy_of_fixture(name)
                                            : QDir(folder_).filePath(name);
        // Read before the open, to prove that a failed open never rewrites the file it read.
        const QByteArray content = bytes_of(file);
        const auto before = state_of(window);

        const auto shown = run(window, "aLoadFromXML", file);
        if (file.isEmpty()) {
            EXPECT_EQ(kinds_of(shown), QStringList{"open"});
        } else {
            ASSERT_EQ(kinds_of(shown), QStringList({"open", "error"}));
            // The error names the file in its native form, between guillemets.
            EXPECT_TRUE(shown[1].text.contains("«" + QDir::toNativeSeparators(file) + "»"))
                << shown[1].text.toStdString();
            // The busy cursor must already be gone when the error box is shown.
            EXPECT_FALSE(shown[1].busy_cursor);
        }
        EXPECT_EQ(state_of(window), before);

        // Save still writes to the document that was open, without a dialog.
        child<QLineEdit>(window, "eTypeName").setText(name);
        EXPECT_TRUE(run(window, "aSaveToXML").empty());
        EXPECT_EQ(read_kvl_document(previous, QStringLiteral(",")).content.name, name);
        EXPECT_EQ(bytes_of(file), content);
    }
    // No override cursor may be left behind after all the failures.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Sums go out with the regional decimal separator.
TEST_F(DocumentCommands, SaveWritesTheWindowToItsFileWithoutADialog)
{
    const struct {
        QLocale locale;
        const char* sum;
    } cases[] = {
        {QLocale(QLocale::Russian, QLocale::Russia), "1,5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sum);
        auto regional = facts();
        // Only the locale differs between the cases; it decides the decimal separator written into
        // the sums.
        regional.locale = c.locale;
        Tfrm_tax_rates window(settings(), regional);
        const QString file = previous_document();
        run(window, "aLoadFromXML", file);
        // Selecting this category is written back as type 0 in the expected XML.
        child<QComboBox>(window, "cbxTypeSelect").setCurrentIndex(face_member);
        child<QLineEdit>(window, "eTypeName").setText("Иванов 😀");
        const QString caption = shown_title(window);

        EXPECT_TRUE(run(window, "aSaveToXML").empty());
        // The caption before the save ended in '*', and only that mark is removed.
        EXPECT_EQ(shown_title(window) + "*", caption) << "saving clears the mark of a changed document";
        // The debts go out sorted by year, 2008 then 2010, each as a year and sum pair after the
        // count, with no whitespace.
        EXPECT_EQ(bytes_of(file), "<xml><definition_object><type>0</type><name>Иванов 😀</name>"
                                  "<debts><count_debt_items>2</count_debt_items><year>2008</year>"
                                  "<sum_taxrate>7</sum_taxrate><year>2010</year><sum_taxrate>5</sum_taxrate>"
                                  "</debts><liabilities><count_liabilit_items>1</count_liabilit_items>"
                                  "<year>2009</year><sum_taxrate>" +
                                      QByteArray(c.sum) + "</sum_taxrate></liabilities></definition_object></xml>");
    }
}

TEST_F(DocumentCommands, SaveAsStartsInTheDocumentsFolderAndOpenGoesOnFromItsChoice)
{
    Tfrm_tax_rates window(settings(), facts());
    child<QLineEdit>(window, "eTypeName").setText("Иванов 😀");
    const QString chosen = QDir(folder_).filePath("Отчет.2010.kvl");

    // Save as proposes the name box's text plus ".kvl" and starts in the documents folder.
    auto shown = run(window, "aSaveFileAs", chosen);
    ASSERT_EQ(kinds_of(shown), QStringList{"save"});
    EXPECT_EQ(shown[0].file_dialog.folder, program_folder());
    EXPECT_EQ(shown[0].file_dialog.file_name, "Иванов 😀.kvl");
    // Only the last suffix is dropped from the caption, so "Отчет.2010.kvl" shows as "Отчет.2010".
    EXPECT_EQ(shown_title(window), title + " - Отчет.2010");
    EXPECT_EQ(read_kvl_document(chosen, QStringLiteral(",")).content.name, "Иванов 😀");

    shown = run(window, "aLoadFromXML");
    ASSERT_EQ(kinds_of(shown), QStringList{"open"});
    // Open starts in the folder last chosen and proposes the file chosen there.
    EXPECT_EQ(shown[0].file_dialog.folder, folder_);
    EXPECT_EQ(shown[0].file_dialog.file_name, "Отчет.2010.kvl");

    // Save as starts in the documents folder again; an empty name gives "Без имени.kvl".
    // Choosing an existing file replaces it without a question.
    child<QLineEdit>(window, "eTypeName").clear();
    shown = run(window, "aSaveFileAs", chosen);
    ASSERT_EQ(kinds_of(shown), QStringList{"save"});
    EXPECT_EQ(shown[0].file_dialog.folder, program_folder());
    EXPECT_EQ(shown[0].file_dialog.file_name, "Без имени.kvl");
    // The existing file was overwritten and now holds the empty name.
    EXPECT_EQ(read_kvl_document(chosen, QStringLiteral(",")).content.name, "");
}

TEST_F(DocumentCommands, AFailedSaveIsShownAndKeepsTheOldFile)
{
    Tfrm_tax_rates window(settings(), facts());
    const QString previous = previous_document();
    run(window, "aLoadFromXML", previous);
    const QByteArray before = bytes_of(previous);

    // A name that XML cannot carry: refused before the file is touched.
    child<QLineEdit>(window, "eTypeName").setText("Иванов\u0001");
    auto shown = run(window, "aSaveToXML");
    ASSERT_EQ(kinds_of(shown), QStringList{"error"});
    EXPECT_TRUE(shown[0].text.startsWith("Не удалось сохранить документ «" + QDir::toNativeSeparators(previous) + "»"))
        << shown[0].text.toStdString();
    EXPECT_EQ(bytes_of(previous), before);
    // The failed save keeps the changed mark and the old file.
    EXPECT_EQ(shown_title(window), title + " - Прежний*") << "still changed, still the old file";

    // A regular file where the folder should be: Save as fails and leaves the
    // document's file and caption as they were, so Save writes the old file.
    child<QLineEdit>(window, "eTypeName").setText("Иванов");
    // An empty regular file takes the place of a folder, so no file can be created beneath it.
    const QString not_a_folder = QDir(folder_).filePath("файл");
    {
        QFile file(not_a_folder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString below = not_a_folder + "/Новый.kvl";
    shown = run(window, "aSaveFileAs", below);
    ASSERT_EQ(kinds_of(shown), QStringList({"save", "error"}));
    EXPECT_TRUE(shown.back().text.startsWith("Не удалось сохранить документ «" + QDir::toNativeSeparators(below)))
        << shown.back().text.toStdString();
    EXPECT_EQ(shown_title(window), title + " - Прежний*");
    EXPECT_EQ(bytes_of(previous), before);

    // After the failed Save as, Save writes the old file without a dialog and clears the mark.
    EXPECT_TRUE(run(window, "aSaveToXML").empty());
    EXPECT_EQ(read_kvl_document(previous, QStringLiteral(",")).content.name, "Иванов");
    EXPECT_EQ(shown_title(window), title + " - Прежний");
}

// Save as under a name longer than a file system takes, or onto a read-only
// file: the message gives that cause. A name of 250 bytes is saved, and saved
// again over itself.
TEST_F(DocumentCommands, ASaveNamesTheCauseOfItsFailure)
{
    Tfrm_tax_rates window(settings(), facts());
    child<QLineEdit>(window, "eTypeName").setText("Иванов");
    // Each "ж" is two bytes in UTF-8, so 127 of them plus the four bytes of ".kvl" make the 258.
    const QString too_long = QDir(folder_).filePath(QString(127, QChar(u'ж')) + ".kvl"); // 258 bytes
    auto shown = run(window, "aSaveFileAs", too_long);
    ASSERT_EQ(kinds_of(shown), QStringList({"save", "error"}));
    EXPECT_EQ(shown.back().text,
              "Не удалось сохранить документ «" + QDir::toNativeSeparators(too_long) + "»: имя файла слишком длинное");

    const QString longest = QDir(folder_).filePath(QString(123, QChar(u'ж')) + ".kvl"); // 250 bytes
    // Where even 250 bytes are refused, the rest of the test cannot run.
    if (!file_system_takes(longest))
        GTEST_SKIP() << "the file system here takes no name of this length";
    EXPECT_EQ(kinds_of(run(window, "aSaveFileAs", longest)), QStringList{"save"});
    child<QLineEdit>(window, "eTypeName").setText("Петров");
    // Saving again over the same long name must work too.
    EXPECT_TRUE(run(window, "aSaveToXML").empty());
    EXPECT_EQ(read_kvl_document(longest, QStringLiteral(",")).content.name, "Петров");

    // Read permission only, so the next save should meet a read-only file.
    ASSERT_TRUE(QFile::setPermissions(longest, QFile::ReadOwner | QFile::ReadUser));
    if (QFileInfo(longest).isWritable())
        GTEST_SKIP() << "permissions do not stop this user";
    child<QLineEdit>(window, "eTypeName").setText("Сидоров");
    shown = run(window, "aSaveToXML");
    ASSERT_EQ(kinds_of(shown), QStringList{"error"});
    EXPECT_EQ(shown.back().text,
              "Не удалось сохранить документ «" + QDir::toNativeSeparators(longest) + "»: файл только для чтения");
    // The refused save left the last saved name in the file.
    EXPECT_EQ(read_kvl_document(longest, QStringLiteral(",")).content.name, "Петров");
}

// How the caption follows the document file.
TEST_F(DocumentCommands, CaptionFollowsTheFile)
{
    Tfrm_tax_rates window(settings(), facts());
    const QString report = QDir(folder_).filePath("Отчет.2010.kvl");
    write_kvl_document(report, document_of(face_member, QStringLiteral("Отчет"), {}, {}), QStringLiteral(","));
    const QString broken = copy_of_fixture(QStringLiteral("FewerPairsThanCount.kvl"));
    const QString total = QDir(folder_).filePath("Итог.kvl");
    // A null path, which cancels any dialog a step opens.
    const QString none;

    const struct {
        const char* event;
        const char* action;
        QString file;
        QStringList prompts;
        QString caption;
    } steps[] = {
        {"Open, cancelled", "aLoadFromXML", none, {"open"}, title + " "},
        {"Open, completed", "aLoadFromXML", report, {"open"}, title + " - Отчет.2010"},
        {"Open, failed", "aLoadFromXML", broken, {"open", "error"}, title + " - Отчет.2010"},
        {"Save with a file name", "aSaveToXML", none, {}, title + " - Отчет.2010"},
        {"Save as, cancelled", "aSaveFileAs", none, {"save"}, title + " - Отчет.2010"},
        {"Save as, confirmed", "aSaveFileAs", total, {"save"}, title + " - Итог"},
        {"New", "aCreateNewItems", none, {}, title + " - Новый документ"},
        {"Save after New", "aSaveToXML", none, {"save"}, title + " - Новый документ"},
    };
    // At start no file is open, so the caption is the title and a space.
    EXPECT_EQ(shown_title(window), title + " ");
    for (const auto& step : steps) {
        EXPECT_EQ(kinds_of(run(window, step.action, step.file)), step.prompts) << step.event;
        EXPECT_EQ(shown_title(window), step.caption) << step.event;
    }
    // The confirmed Save as really wrote the file.
    EXPECT_TRUE(QFile::exists(total));
}

TEST_F(DocumentCommands, StartUpOpensTheCommandLineFile)
{
    const struct {
        const char* file;
        bool loads;
    } cases[] = {
        {"Indented.kvl", true},
        {"FewerLiabilityPairsThanCount.kvl", false},
        {"DoesNotExist.kvl", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        // A fixture is copied when it exists; otherwise the path points to nothing in the test
        // folder.
        const QString file =
            QFile::exists(QDir(data_folder).filePath(name)) ? copy_of_fixture(name) : QDir(folder_).filePath(name);
        // The third argument is opened while the window is being built, so its prompts are already
        // recorded when the constructor returns.
        Tfrm_tax_rates window(settings(), facts(), file);
        const auto shown = prompts_->take_shown();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        const auto state = state_of(window);
        if (c.loads) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(state.caption, title + " - Indented");
            EXPECT_EQ(state.name, "ООО «Ромашка»");
            EXPECT_EQ(state.debts.size(), 2);
            // A loaded file needs none of the failure checks below.
            continue;
        }
        ASSERT_EQ(kinds_of(shown), QStringList{"error"});
        EXPECT_TRUE(shown[0].text.contains("«" + QDir::toNativeSeparators(file) + "»")) << shown[0].text.toStdString();
        EXPECT_FALSE(shown[0].busy_cursor) << "the hourglass is gone before the error box";
        EXPECT_EQ(state.caption, title + " ");
        EXPECT_EQ(state.name, "");
        EXPECT_TRUE(state.debts.isEmpty());

        // The window works, and has no file to save to.
        prompts_->dialog_scripts.push_back(save_year_item("2005", "10"));
        child<QPushButton>(window, "bInsDebt").click();
        EXPECT_EQ(rows_of(window, "cxtvDebts"), QStringList{"1|2005|10"});
        // Drops the insert dialog's prompt, so only Save's prompts are checked next.
        prompts_->take_shown();
        // With no file behind the window, Save has to ask for one.
        EXPECT_EQ(kinds_of(run(window, "aSaveToXML")), QStringList{"save"});
    }
}

TEST_F(DocumentCommands, AChangedDocumentIsOfferedForSavingBeforeItIsReplaced)
{
    Tfrm_tax_rates window(settings(), facts());
    const QString previous = previous_document();
    run(window, "aLoadFromXML", previous);
    EXPECT_EQ(shown_title(window), title + " - Прежний");
    auto& name = child<QLineEdit>(window, "eTypeName");
    name.setText("Иванов");
    // Any edit of the name adds the changed mark to the caption at once.
    EXPECT_EQ(shown_title(window), title + " - Прежний*");

    // Cancel keeps everything as it was.
    prompts_->save_answers = {save_answer::cancel};
    auto shown = run(window, "aCreateNewItems");
    ASSERT_EQ(kinds_of(shown), QStringList{"ask_save"});
    EXPECT_EQ(shown[0].text, "Сохранить изменения в документе?");
    EXPECT_EQ(name.text(), "Иванов");
    EXPECT_EQ(child<QTableView>(window, "cxtvDebts").model()->rowCount(), 2);
    EXPECT_EQ(shown_title(window), title + " - Прежний*");

    // Yes saves first, then the other document opens.
    const QString other = copy_of_fixture(QStringLiteral("Indented.kvl"));
    prompts_->save_answers = {save_answer::save};
    // The previous document already has a file, so saving it needs no dialog and the prompts are
    // only the question and the open.
    shown = run(window, "aLoadFromXML", other);
    EXPECT_EQ(kinds_of(shown), QStringList({"ask_save", "open"}));
    EXPECT_EQ(read_kvl_document(previous, QStringLiteral(",")).content.name, "Иванов");
    EXPECT_EQ(shown_title(window), title + " - Indented");

    // No drops the change.
    child<QComboBox>(window, "cbxTypeSelect").setCurrentIndex(face_member);
    prompts_->save_answers = {save_answer::discard};
    shown = run(window, "aCreateNewItems");
    EXPECT_EQ(kinds_of(shown), QStringList{"ask_save"});
    EXPECT_EQ(shown_title(window), title + " - Новый документ");
    EXPECT_EQ(child<QTableView>(window, "cxtvDebts").model()->rowCount(), 0);

    // Closing asks too, and stays when the save it asked for did not happen.
    window.show();
    name.setText("Петров");
    prompts_->save_answers = {save_answer::save};
    prompts_->file_answers = {QString()}; // Save as cancelled
    // The question was answered Save, but the save was cancelled, so the close is refused and the
    // window stays.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(kinds_of(prompts_->take_shown()), QStringList({"ask_save", "save"}));
    prompts_->save_answers = {save_answer::discard};
    EXPECT_TRUE(window.close());
    prompts_->take_shown();
}

TEST_F(DocumentCommands, AnOpenCellEditorIsStoredBeforeTheCommand)
{
    Tfrm_tax_rates window(settings(), facts());
    window.show();
    const QString previous = previous_document();
    run(window, "aLoadFromXML", previous);
    auto& view = child<QTableView>(window, "cxtvDebts");
    // Opens an editor on the first row's sum and types into it without pressing Enter, so the text
    // is not yet stored in the model.
    const auto type_without_enter = [&](const QString& text) {
        const QModelIndex sum = view.model()->index(0, subject_datasource_class::column_sum);
        view.setCurrentIndex(sum);
        view.edit(sum);
        auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(sum));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    };

    type_without_enter("55555");
    // Save stores the open editor's text first, so the file gets 55555 and the editor is closed.
    EXPECT_TRUE(run(window, "aSaveToXML").empty());
    const auto saved = read_kvl_document(previous, QStringLiteral(","));
    EXPECT_EQ(saved.content.debts->get_item(0)->get_sum(), 55555);
    EXPECT_EQ(view.indexWidget(view.model()->index(0, subject_datasource_class::column_sum)), nullptr);

    // A typed change makes the document changed before New asks about it.
    type_without_enter("7");
    prompts_->save_answers = {save_answer::cancel};
    EXPECT_EQ(kinds_of(run(window, "aCreateNewItems")), QStringList{"ask_save"});
    // The typed value is now in the model, shown with two decimals and a comma.
    EXPECT_EQ(view.model()->index(0, subject_datasource_class::column_sum).data().toString(), "7,00");

    // Text that is no number stops the command and keeps the editor open.
    type_without_enter("x");
    const auto shown = run(window, "aSaveToXML");
    // Save only shows a notice: it writes nothing and opens no dialog.
    ASSERT_EQ(kinds_of(shown), QStringList{"notice"});
    EXPECT_NE(view.indexWidget(view.model()->index(0, subject_datasource_class::column_sum)), nullptr);
    // The file still holds the value from the earlier save.
    EXPECT_EQ(read_kvl_document(previous, QStringLiteral(",")).content.debts->get_item(0)->get_sum(), 55555);
}
