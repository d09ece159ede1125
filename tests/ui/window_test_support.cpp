/*
 * Stands in for the user in the window tests. scripted_prompts logs every prompt the code under
 * test raises into shown, together with whether an override cursor was up, and answers each prompt
 * from the front of a per-kind queue that the test fills beforehand. ui_test installs a fresh
 * scripted_prompts through set_prompts before each test; on tear-down it reports any answers still
 * queued and then removes it. window_test builds the main window on top and destroys it first. The
 * free helpers read the title as displayed, pick an edition in the selector and build scripts for
 * the year item dialog.
 */
#include "window_test_support.h"

#include "settings/platform_registry.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

void scripted_prompts::record(const QString& kind, const QString& caption, const QString& text)
{
    // The busy flag is read when the prompt is raised, so a test can tell whether the hourglass
    // was still up; file_dialog starts empty and is filled only by choose_file.
    shown.push_back({kind, caption, text, QGuiApplication::overrideCursor() != nullptr, {}});
}

void scripted_prompts::notice(QWidget*, const QString& caption, const QString& text)
{
    record(QStringLiteral("notice"), caption, text);
}

bool scripted_prompts::offer(QWidget*, const QString& caption, const QString& text, const QString&)
{
    record(QStringLiteral("offer"), caption, text);
    // An offer with no scripted answer is not a failure: false means the offered way out is not
    // taken.
    if (offer_answers.empty())
        return false;
    const bool answer = offer_answers.front();
    offer_answers.pop_front();
    return answer;
}

void scripted_prompts::error(QWidget*, const QString& text) { record(QStringLiteral("error"), {}, text); }

bool scripted_prompts::confirm(QWidget*, const QString& text)
{
    record(QStringLiteral("confirm"), {}, text);
    // A question the test did not queue an answer for fails the test, but it still returns false,
    // so the code under test goes on as after a no.
    if (confirm_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool answer = confirm_answers.front();
    confirm_answers.pop_front();
    return answer;
}

save_answer scripted_prompts::ask_save(QWidget*, const QString& text)
{
    record(QStringLiteral("ask_save"), {}, text);
    // Without a scripted answer the test fails and cancel is returned.
    if (save_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return save_answer::cancel;
    }
    const save_answer answer = save_answers.front();
    save_answers.pop_front();
    return answer;
}

std::vector<QString> scripted_prompts::kinds() const
{
    std::vector<QString> result;
    for (const auto& prompt : shown)
        result.push_back(prompt.kind);
    return result;
}

int scripted_prompts::exec_dialog(QDialog& dialog)
{
    record(QStringLiteral("dialog"), dialog.windowTitle(), {});
    // An unscripted dialog fails the test and is reported as rejected without ever being shown.
    if (dialog_scripts.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << dialog.windowTitle().toStdString();
        return QDialog::Rejected;
    }
    // The script is moved out and popped before it runs, so a dialog opened from inside the script
    // takes the next script in the queue.
    const auto script = std::move(dialog_scripts.front());
    dialog_scripts.pop_front();
    // The dialog is visible only while its script drives it, so clicks and key events reach its
    // widgets; whatever the script returns is what exec_dialog reports.
    dialog.show();
    const int result = script(dialog);
    dialog.hide();
    return result;
}

void scripted_prompts::about(QWidget*, const QString& caption, const QString& text)
{
    record(QStringLiteral("about"), caption, text);
}

QString scripted_prompts::choose_file(const QString& kind, const QString& caption, const file_dialog_setup& setup)
{
    // The starting folder is logged as the text, and the whole setup is attached to the record
    // just pushed.
    record(kind, caption, setup.folder);
    shown.back().file_dialog = setup;
    if (file_answers.empty())
        return {};
    const QString answer = file_answers.front();
    file_answers.pop_front();
    return answer;
}

QString scripted_prompts::open_file_name(QWidget*, const QString& caption, const file_dialog_setup& setup)
{
    return choose_file(QStringLiteral("open"), caption, setup);
}

QString scripted_prompts::save_file_name(QWidget*, const QString& caption, const file_dialog_setup& setup)
{
    return choose_file(QStringLiteral("save"), caption, setup);
}

// Hands over the log and leaves it empty, so a test can check only the prompts raised after a
// given point.
std::vector<shown_prompt> scripted_prompts::take_shown() { return std::exchange(shown, {}); }

QString shown_title(const QWidget& window)
{
    QString title = window.windowTitle();
    // For example, a modified window titled "Ставки[*]" is shown as "Ставки*", and an unmodified
    // one as "Ставки".
    return title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
}

void select_edition(QWidget& window, int edition)
{
    auto& editions = child<QComboBox>(window, "cbxEdition");
    // findData looks the edition up by its item data, not by position; an edition missing from the
    // list gives index -1, which clears the selection.
    editions.setCurrentIndex(editions.findData(edition));
}

scripted_prompts::dialog_script save_year_item(const QString& year, const QString& sum)
{
    return [year, sum](QDialog& dialog) {
        // Year first, then sum; each field is cleared so that the typed text replaces what the
        // dialog opened with.
        for (const auto& [name, text] : {std::pair{"eTaxRateYear", year}, std::pair{"eTaxRateSum", sum}}) {
            auto& edit = child<QLineEdit>(dialog, name);
            edit.clear();
            QTest::keyClicks(&edit, text);
        }
        // Returning dialog.result() makes exec_dialog report the outcome the button actually left
        // on the dialog.
        child<QPushButton>(dialog, "bSave").click();
        return dialog.result();
    };
}

scripted_prompts::dialog_script close_year_item()
{
    return [](QDialog& dialog) {
        child<QPushButton>(dialog, "bClose").click();
        return dialog.result();
    };
}

void ui_test::SetUp()
{
    // An ASSERT in SetUp stops the test if a temporary folder could not be made.
    ASSERT_TRUE(settings_folder_.isValid());
    ASSERT_TRUE(documents_folder_.isValid());
    // The fixture keeps a raw pointer for queueing answers while set_prompts takes ownership;
    // TearDown clears the pointer when it uninstalls the prompts.
    auto scripted = std::make_unique<scripted_prompts>();
    prompts_ = scripted.get();
    set_prompts(std::move(scripted));
    // Settings go to a file in this test's own temporary folder, so no test sees another's.
    settings_ =
        make_file_register_controller(settings_folder_.filePath(QStringLiteral("settings")), "/opt/velmaris/velmaris");
}

void ui_test::TearDown()
{
    // Any queued answer that the code never asked for fails the test, so a question that was
    // expected but did not come is caught.
    EXPECT_TRUE(prompts_->confirm_answers.empty()) << "unused answers to questions";
    EXPECT_TRUE(prompts_->save_answers.empty()) << "unused answers to the save question";
    EXPECT_TRUE(prompts_->dialog_scripts.empty()) << "dialogs that were not shown";
    EXPECT_TRUE(prompts_->file_answers.empty()) << "file dialogs that were not shown";
    set_prompts(nullptr);
    prompts_ = nullptr;
}

void window_test::SetUp()
{
    ui_test::SetUp();
    // The limitations are saved before the window is built, so the window has them from
    // construction.
    settings().save_limitations({2, 5, 2, 5});
    window = std::make_unique<Tfrm_tax_rates>(settings(), facts());
}

void window_test::TearDown()
{
    // The window goes first, so prompts it raises while closing still reach the scripted prompts
    // and are covered by the checks that follow.
    window.reset();
    ui_test::TearDown();
}

platform_facts ui_test::facts() const
{
    platform_facts facts;
    // A fixed locale and date keep formatted numbers and "today" the same on every machine.
    facts.locale = QLocale(QLocale::Russian, QLocale::Russia);
    facts.today = QDate(2026, 12, 13);
    facts.documents_folder = documents_folder_.path();
    facts.print_module = QStringLiteral(VELMARIS_PRINT_MODULE);
    return facts;
}
