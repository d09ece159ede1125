// The limitation period dialog and the window's menu "Настройки": the
// dialog driven by object name, the menu through its actions with scripted
// dialogs, both against a settings store in a temporary file.
#include "core/legal_assessment.h"
#include "ui/limitation_frm.h"
#include "ui/tax_rates.h"

#include "settings/platform_registry.h"
#include "settings/registry/registry_file.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <functional>
#include <map>

namespace {

const QString title = QStringLiteral("Velmaris - расчет по ст.ст. 198, 199 УК РФ");
// The dialog's window title; the menu test also expects it as the caption recorded when the window
// opens the dialog.
const QString caption = QStringLiteral("Указать сроки давности для физ/юр. лиц");
// Every controller these tests make is given this path, and the registration test expects it
// quoted in the open command and again in the icon entry.
const QString program_path = QStringLiteral("/opt/velmaris/velmaris");
// Key under the current user where the four periods are kept, each as a string value named in
// value_names.
const std::string limitation_key = "Software\\Korvalen\\Limitation";

// In tab order, and the value each is stored under.
const std::array<const char*, 4> edit_names = {"eLargeSizeMember", "eVeryLargeSizeMember", "eLargeSizeCompany",
                                               "eVeryLargeSizeCompany"};
// Index i of edit_names and value_names belong together: the edit at position i is saved under
// value_names[i], so lists built from either compare element by element.
const std::array<const char*, 4> value_names = {"MemberLargeSize", "MemberVeryLargeSize", "CompanyLargeSize",
                                                "CompanyVeryLargeSize"};

// Reads the edits in tab order, so the result lines up with value_names and with what stored_texts
// returns, e.g. {"2", "2", "2", "6"} against the stored {"2", "2", "2", "6"}.
QStringList edit_texts(const QWidget& dialog)
{
    QStringList texts;
    for (const char* name : edit_names)
        texts << child<QLineEdit>(dialog, name).text();
    return texts;
}

void type_periods(QWidget& dialog, const QStringList& texts)
{
    // Each edit is cleared first because keyClicks appends to the existing text; without it, typed
    // text would be joined to the periods the dialog loaded.
    for (std::size_t i = 0; i < edit_names.size(); ++i) {
        auto& edit = child<QLineEdit>(dialog, edit_names[i]);
        edit.clear();
        // QStringList::value gives an empty string past the end, so a list shorter than four
        // leaves the remaining edits empty.
        QTest::keyClicks(&edit, texts.value(static_cast<qsizetype>(i)));
    }
}

void press_enter(QWidget& dialog)
{
    // Return in the last edit goes to the dialog's default button, which the first test checks is
    // bSave, so this saves the same way a click would, unless a check refuses.
    QTest::keyClick(&child<QLineEdit>(dialog, "eVeryLargeSizeCompany"), Qt::Key_Return);
}

// Large and very large period of the individual, then of the organisation.
std::vector<int> periods_of(const limitation_periods& periods)
{
    // The order matches edit_names and value_names, so a vector such as {3, 6, 5, 10} compares
    // directly with the typed and stored texts.
    return {periods.member_large, periods.member_very_large, periods.company_large, periods.company_very_large};
}

// Adds helpers that read the store back through a provider of their own, so checks see what
// reached the file and not what the dialog or the window still holds.
class SettingsStoreTest : public ui_test {
protected:
    // The store that ui_test makes.
    QString store_file() const { return settings_folder_.filePath(QStringLiteral("settings")); }

    // Replaces settings_ with a controller on file; the tests call it before making any dialog or
    // window, so those load from the new store.
    void use_store(const QString& file) { settings_ = make_file_register_controller(file, program_path.toStdString()); }

    // A store that cannot be written until the regular file in place of its
    // folder is removed; reading it finds nothing.
    QString blocked_store()
    {
        // The file is created empty and closed when blocker goes out of scope; its path is then
        // used as a folder, so creating anything under it fails.
        QFile blocker(settings_folder_.filePath(QStringLiteral("blocker")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        // The store path has a regular file as its parent folder, e.g. ".../blocker/settings".
        return blocker.fileName() + QStringLiteral("/settings");
    }
    // Once the file is removed the folder can be created, so the next save succeeds; the
    // failed-store test uses this to show that a save on the same dialog can be retried.
    void unblock() { EXPECT_TRUE(QFile::remove(settings_folder_.filePath(QStringLiteral("blocker")))); }

    // The four stored texts, read afresh from `file`; "-" for a missing value.
    static QStringList stored_texts(const QString& file)
    {
        // A new provider on the file, independent of settings_, so the texts come from the file
        // rather than from the controller under test.
        const auto access = make_file_registry_provider(file)->open(registry_root_key::current_user);
        QStringList texts;
        // If the key cannot be opened, all four entries read "-", as on first use.
        const bool open = access->open_key(limitation_key, false);
        for (const char* name : value_names) {
            // A missing key and a missing value both give "-"; a value of any other type goes on
            // to read_string.
            if (!open || access->get_data_type(name) == registry_data_type::none)
                texts << QStringLiteral("-");
            else
                texts << QString::fromStdString(access->read_string(name));
        }
        return texts;
    }
    QStringList stored_texts() const { return stored_texts(store_file()); }

    // What a controller made afresh on the store reads.
    std::vector<int> stored_periods(const QString& file) const
    {
        // A controller made afresh reads the file as a restarted program would, turning stored
        // texts such as "3" into ints.
        return periods_of(make_file_register_controller(file, program_path.toStdString())->load_limitations());
    }

    void store(int member_large, int member_very_large, int company_large, int company_very_large)
    {
        // Seeds the store through the fixture's controller, so a test starts from periods such as
        // 1, 3, 4, 5 that differ from the defaults 2, 2, 2, 6 and make any stray write visible.
        settings().save_limitations({member_large, member_very_large, company_large, company_very_large});
    }

    static void put(const QString& file, const QByteArray& text)
    {
        QFile out(file);
        // ASSERT_TRUE in a void helper returns from put only; the calling test goes on running.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    static QByteArray contents(const QString& file)
    {
        QFile in(file);
        // An unreadable file yields a marker rather than an empty array, so it cannot pass for an
        // empty file in a comparison.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)");
    }
};

class LimitationDialog : public SettingsStoreTest {};

} // namespace

TEST_F(LimitationDialog, IsASmallToolWindowWithTheEditsInTabOrder)
{
    // Built with no parent on the fixture's store, which holds nothing yet.
    Tfrm_limitation dialog(nullptr, settings());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), caption);
    EXPECT_EQ(dialog.windowType(), Qt::Tool);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes leave the dialog at a fixed size.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "not resizable";
    EXPECT_EQ(dialog.font().families(), QApplication::font().families()) << "the program's font";

    // Both section headings must be underlined and larger than the dialog's own font.
    for (const char* heading : {"cxLabel4", "cxLabel7"}) {
        const QFont font = child<QLabel>(dialog, heading).font();
        EXPECT_TRUE(font.underline()) << heading;
        EXPECT_GT(font.pointSize(), dialog.font().pointSize()) << heading;
    }
    QStringList labels;
    for (const char* name : {"cxLabel4", "cxLabel2", "cxLabel3", "cxLabel7", "cxLabel5", "cxLabel6"})
        labels << child<QLabel>(dialog, name).text();
    EXPECT_EQ(labels, QStringList({"Физическое лицо", "Крупный размер:", "Особо крупный размер:", "Юридическое лицо",
                                   "Крупный размер:", "Особо крупный размер:"}));
    // The individual's column on the left.
    EXPECT_LT(child<QLineEdit>(dialog, "eLargeSizeMember").x(), child<QLineEdit>(dialog, "eLargeSizeCompany").x());

    auto& save = child<QPushButton>(dialog, "bSave");
    EXPECT_EQ(save.text(), "Сохранить");
    EXPECT_TRUE(save.isDefault());
    EXPECT_EQ(child<QPushButton>(dialog, "bClose").text(), "Закрыть");

    // Walks the focus chain once around from the first edit, keeping only widgets that take Tab
    // focus, so the labels drop out of the order.
    QStringList chain;
    QWidget* widget = &child<QLineEdit>(dialog, "eLargeSizeMember");
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget && widget->objectName() != "eLargeSizeMember");
    EXPECT_EQ(chain, QStringList({"eLargeSizeMember", "eVeryLargeSizeMember", "eLargeSizeCompany",
                                  "eVeryLargeSizeCompany", "bDefaults", "bSave", "bClose"}));
    // Building and showing the dialog on an empty store raises no prompt.
    EXPECT_TRUE(prompts_->shown.empty());
}

TEST_F(LimitationDialog, FirstUseShowsTodaysPeriodsAndSavingStoresThem)
{
    Tfrm_limitation dialog(nullptr, settings());
    dialog.show();
    // With nothing stored, the edits start at 2, 2, 2, 6, the same periods the defaults button
    // fills in.
    EXPECT_EQ(edit_texts(dialog), QStringList({"2", "2", "2", "6"}));
    // Loading leaves no override cursor set.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Showing the dialog writes nothing to the store.
    EXPECT_EQ(stored_texts(), QStringList({"-", "-", "-", "-"}));

    child<QPushButton>(dialog, "bSave").click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stored_texts(), QStringList({"2", "2", "2", "6"}));
    // GetLimitationPeriods hands over the periods that were just saved.
    EXPECT_EQ(periods_of(dialog.GetLimitationPeriods()), std::vector<int>({2, 2, 2, 6}));
    EXPECT_TRUE(prompts_->shown.empty());
}

TEST_F(LimitationDialog, StoresTheTypedPeriodsAndShowsThemNextTime)
{
    // Each case gives the typed texts, the stored texts and the ints expected; the second shows
    // that a leading space and a plus sign are accepted and stored without them: " 4" becomes "4"
    // and "+2" becomes "2".
    const struct {
        QStringList typed;
        QStringList stored;
        std::vector<int> periods;
    } cases[] = {
        {{"3", "6", "5", "10"}, {"3", "6", "5", "10"}, {3, 6, 5, 10}},
        {{" 4", "1", "30", "+2"}, {"4", "1", "30", "2"}, {4, 1, 30, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.join('|').toStdString());
        {
            // The dialog is destroyed at the end of this block, before the store is read, so the
            // checks below do not depend on it being alive.
            Tfrm_limitation dialog(nullptr, settings());
            dialog.show();
            type_periods(dialog, c.typed);
            press_enter(dialog);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(periods_of(dialog.GetLimitationPeriods()), c.periods);
        }
        EXPECT_EQ(stored_texts(), c.stored);
        // A new controller reads the same ints back from the normalised texts.
        EXPECT_EQ(stored_periods(store_file()), c.periods);

        // Not shown: the edits already hold the stored texts, so loading happens when the dialog
        // is constructed.
        Tfrm_limitation next(nullptr, settings());
        EXPECT_EQ(edit_texts(next), c.stored);
        EXPECT_TRUE(prompts_->shown.empty());
    }
}

TEST_F(LimitationDialog, RefusesWhatIsNoWholeNumberOfYearsFromOneToThirty)
{
    // Distinct stored values, so a partial or wrong write would show in the comparison below.
    store(1, 3, 4, 5);
    // Letters, zero, a negative, values above 30, a fraction, trailing text, and a number just
    // past the 32-bit int range are all refused.
    const QStringList refused = {"abc", "0", "-5", "31", "99", "1.5", "12 y", "2147483648"};
    for (const QString& typed : refused) {
        SCOPED_TRACE(typed.toStdString());
        Tfrm_limitation dialog(nullptr, settings());
        dialog.show();
        // Only the third edit is bad and the other three are valid, so the one message must come
        // from that edit.
        type_periods(dialog, {"2", "2", typed, "6"});
        press_enter(dialog);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        // Focus is moved to the edit whose text was refused.
        EXPECT_EQ(dialog.focusWidget(), &child<QLineEdit>(dialog, "eLargeSizeCompany"));
        const auto shown = prompts_->take_shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Срок давности должен быть целым числом лет от 1 до 30");
        // The refused save leaves the earlier stored values untouched.
        EXPECT_EQ(stored_texts(), QStringList({"1", "3", "4", "5"}));
    }
}

TEST_F(LimitationDialog, DefaultsFillTheLawsPeriodsAndOnlySaveStoresThem)
{
    store(1, 3, 4, 5);
    {
        Tfrm_limitation dialog(nullptr, settings());
        dialog.show();
        auto& defaults = child<QPushButton>(dialog, "bDefaults");
        EXPECT_EQ(defaults.text(), "По умолчанию");
        // Defaults only fills the edits; the store keeps 1, 3, 4, 5 until Save is pressed.
        defaults.click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(edit_texts(dialog), QStringList({"2", "2", "2", "6"}));
        EXPECT_EQ(stored_texts(), QStringList({"1", "3", "4", "5"}));
        // Closing after Defaults stores nothing either.
        child<QPushButton>(dialog, "bClose").click();
        EXPECT_EQ(stored_texts(), QStringList({"1", "3", "4", "5"}));
    }
    Tfrm_limitation dialog(nullptr, settings());
    dialog.show();
    // The empty and non-numeric texts are overwritten by Defaults, so the following Save passes
    // without a prompt.
    type_periods(dialog, {"", "x", "7", "7"});
    child<QPushButton>(dialog, "bDefaults").click();
    child<QPushButton>(dialog, "bSave").click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored_texts(), QStringList({"2", "2", "2", "6"}));
    EXPECT_EQ(periods_of(dialog.GetLimitationPeriods()), std::vector<int>({2, 2, 2, 6}));
    EXPECT_TRUE(prompts_->shown.empty());
}

TEST_F(LimitationDialog, AnEmptyFieldIsRefusedAndNothingIsStored)
{
    store(1, 2, 3, 4);
    // Each edit is left empty in turn while the other three hold a valid 9.
    for (std::size_t empty = 0; empty < edit_names.size(); ++empty) {
        SCOPED_TRACE(edit_names[empty]);
        Tfrm_limitation dialog(nullptr, settings());
        dialog.show();
        QStringList typed = {"9", "9", "9", "9"};
        typed[static_cast<qsizetype>(empty)].clear();
        type_periods(dialog, typed);
        // An empty edit gets its own notice, with the main window's caption, rather than the
        // whole-number message.
        press_enter(dialog);

        const auto shown = prompts_->take_shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, "notice");
        EXPECT_EQ(shown[0].caption, title);
        EXPECT_EQ(shown[0].text, "Необходимо заполнить все поля");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // The typed texts stay in place for correction.
        EXPECT_EQ(edit_texts(dialog), typed);
        EXPECT_EQ(stored_texts(), QStringList({"1", "2", "3", "4"}));

        // Filled in, it saves.
        QTest::keyClicks(&child<QLineEdit>(dialog, edit_names[empty]), "8");
        child<QPushButton>(dialog, "bSave").click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        typed[static_cast<qsizetype>(empty)] = "8";
        EXPECT_EQ(stored_texts(), typed);
        // Resets the store for the next round, because this round saved.
        store(1, 2, 3, 4);
    }
}

TEST_F(LimitationDialog, EveryOtherWayOfClosingStoresNothing)
{
    store(1, 2, 3, 4);
    // A std::map iterates in key order; each way starts from a fresh dialog.
    const std::map<std::string, std::function<void(Tfrm_limitation&)>> ways = {
        {"Закрыть", [](Tfrm_limitation& dialog) { child<QPushButton>(dialog, "bClose").click(); }},
        {"Esc", [](Tfrm_limitation& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"close box", [](Tfrm_limitation& dialog) { dialog.close(); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        Tfrm_limitation dialog(nullptr, settings());
        dialog.show();
        // Texts that a save would refuse; since no prompt appears, closing runs no check.
        type_periods(dialog, {"9", "", "x", "9"});
        close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        // The result must be Rejected, not just something other than Accepted.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(stored_texts(), QStringList({"1", "2", "3", "4"}));
        EXPECT_TRUE(prompts_->shown.empty()) << "no check on the way out";
    }
}

TEST_F(LimitationDialog, AFailedStoreKeepsTheInputAndTheNextSaveHandsOverWhatItStored)
{
    const QString file = blocked_store();
    use_store(file);
    Tfrm_limitation dialog(nullptr, settings());
    // Loading from the blocked store fails at construction, giving one error whose text names the
    // blocking file.
    dialog.show();
    // The store's own message, naming what is in the way.
    const QString blocker = QDir::toNativeSeparators(settings_folder_.filePath(QStringLiteral("blocker")));
    auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    EXPECT_TRUE(shown[0].text.contains("«" + blocker + "» — это файл, а не папка")) << shown[0].text.toStdString();
    // After a failed load the edits are empty rather than filled with the defaults.
    EXPECT_EQ(edit_texts(dialog), QStringList({"", "", "", ""}));
    type_periods(dialog, {"3", "6", "5", "10"});
    press_enter(dialog);

    shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    // The failed save prefixes its own text to the store's message, which names the blocker.
    EXPECT_TRUE(shown[0].text.startsWith("Ошибка регистрации сроков давности: ")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(blocker)) << shown[0].text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The typed periods stay in the edits after the failure.
    EXPECT_EQ(edit_texts(dialog), QStringList({"3", "6", "5", "10"}));

    unblock();
    // After unblocking, a second save on the same dialog succeeds without reopening it.
    type_periods(dialog, {"7", "8", "9", "11"});
    child<QPushButton>(dialog, "bSave").click();
    EXPECT_TRUE(prompts_->shown.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(periods_of(dialog.GetLimitationPeriods()), std::vector<int>({7, 8, 9, 11}));
    // Read from file, because this store is not store_file().
    EXPECT_EQ(stored_texts(file), QStringList({"7", "8", "9", "11"}));
}

TEST_F(LimitationDialog, ADamagedStoreIsReplacedOnlyWhenTheUserAgreesAndIsKeptBeside)
{
    const QString file = settings_folder_.filePath(QStringLiteral("registry.reg"));
    // The value on the fourth line opens a quote that is never closed.
    const QByteArray damaged = "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Korvalen\\Limitation]\n"
                               "\"MemberLargeSize\"=\"5\n";
    const QByteArray older_damage = "kept from an earlier repair";
    // An earlier backup already takes ".damaged", so the new backup must take ".damaged.2".
    put(file + ".damaged", older_damage);
    put(file, damaged);
    use_store(file);

    Tfrm_limitation dialog(nullptr, settings());
    dialog.show();
    auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    // The load error names the damaged file.
    EXPECT_TRUE(shown[0].text.contains(QDir::toNativeSeparators(file))) << shown[0].text.toStdString();
    type_periods(dialog, {"3", "6", "5", "10"});

    // Cancel: nothing changes, and the dialog stays for another try.
    prompts_->confirm_answers.push_back(false);
    press_enter(dialog);
    shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "confirm");
    EXPECT_TRUE(shown[0].text.startsWith("Файл настроек «" + QDir::toNativeSeparators(file) + "» повреждён"))
        << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("строка 4: не закрыта кавычка")) << shown[0].text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Declining leaves the damaged file unchanged and makes no backup.
    EXPECT_EQ(contents(file), damaged);
    EXPECT_FALSE(QFile::exists(file + ".damaged.2"));

    // Yes: the damaged file goes beside under a free name, then the periods are stored.
    prompts_->confirm_answers.push_back(true);
    child<QPushButton>(dialog, "bSave").click();
    // Only the confirmation appears this time; the load error is not repeated.
    EXPECT_EQ(prompts_->kinds(), std::vector<QString>({"confirm"}));
    prompts_->take_shown();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(contents(file + ".damaged.2"), damaged);
    EXPECT_EQ(contents(file + ".damaged"), older_damage);
    EXPECT_EQ(stored_texts(file), QStringList({"3", "6", "5", "10"}));
    EXPECT_EQ(periods_of(dialog.GetLimitationPeriods()), std::vector<int>({3, 6, 5, 10}));

    // A new dialog loads the replaced file without any prompt.
    Tfrm_limitation next(nullptr, settings());
    EXPECT_TRUE(prompts_->shown.empty());
    EXPECT_EQ(edit_texts(next), QStringList({"3", "6", "5", "10"}));
}

TEST_F(LimitationDialog, AReadErrorIsShownAndTheDialogOpensEmptyAndStoresAllTheSame)
{
    const QString file = settings_folder_.filePath(QStringLiteral("number-value.reg"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // MemberLargeSize is stored as a dword instead of a string; CompanyLargeSize is a valid
    // string.
    out.write("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Korvalen\\Limitation]\n"
              "\"MemberLargeSize\"=dword:00000003\n"
              "\"CompanyLargeSize\"=\"5\"\n");
    out.close();
    use_store(file);

    // Constructing alone loads and reports; the dialog is not shown yet.
    Tfrm_limitation dialog(nullptr, settings());
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    // The error names the value of the wrong type.
    EXPECT_TRUE(shown[0].text.contains("MemberLargeSize")) << shown[0].text.toStdString();
    EXPECT_FALSE(shown[0].busy_cursor) << "the hourglass is gone before the error box";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    dialog.show();
    // Even the readable CompanyLargeSize "5" is not shown: one bad value leaves all four edits
    // empty.
    EXPECT_EQ(edit_texts(dialog), QStringList({"", "", "", ""}));
    type_periods(dialog, {"1", "2", "3", "4"});
    press_enter(dialog);
    EXPECT_TRUE(prompts_->shown.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(periods_of(dialog.GetLimitationPeriods()), std::vector<int>({1, 2, 3, 4}));
    // The save writes strings over the dword, so a new controller reads all four.
    EXPECT_EQ(stored_periods(file), std::vector<int>({1, 2, 3, 4}));
}

namespace {

// The main window on the same store; menu commands are QActions found by name, and the dialogs
// they open are run by scripts queued in prompts_->dialog_scripts.
class SettingsMenu : public SettingsStoreTest {
protected:
    // Held here so TearDown can destroy it before the base fixture's own teardown.
    std::unique_ptr<Tfrm_tax_rates> window;

    void open_window() { window = std::make_unique<Tfrm_tax_rates>(settings(), facts()); }

    void TearDown() override
    {
        // The window goes first, while what the base fixture set up is still in place.
        window.reset();
        SettingsStoreTest::TearDown();
    }

    void trigger(const char* action) { child<QAction>(*window, action).trigger(); }

    // Runs the analysis for the category; its refusal, or empty when it ran
    // and wrote a protocol.
    QString analyse(int category)
    {
        child<QComboBox>(*window, "cbxTypeSelect").setCurrentIndex(category);
        // Cleared first, so an empty box afterwards means this run wrote nothing.
        child<QPlainTextEdit>(*window, "rProtocol").clear();
        child<QPushButton>(*window, "bAnalysis").click();
        const auto shown = prompts_->take_shown();
        // A prompt means the analysis refused; its first text is returned.
        if (!shown.empty())
            return shown[0].text;
        // No prompt and no text give "no protocol", which differs from the empty string of
        // success.
        return child<QPlainTextEdit>(*window, "rProtocol").toPlainText().isEmpty() ? QStringLiteral("no protocol")
                                                                                   : QString();
    }

    // Key path -> default value of everything under HKEY_CLASSES_ROOT that a
    // registration writes.
    std::map<std::string, std::string> file_type_keys() const
    {
        // Reads HKEY_CLASSES_ROOT of the same file; a key that cannot be opened is left out, so
        // the map is empty after unregistering.
        const auto access = make_file_registry_provider(store_file())->open(registry_root_key::classes_root);
        std::map<std::string, std::string> keys;
        for (const char* path : {".kvl", "Korvalen", "Korvalen\\Shell\\Open\\Command", "Korvalen\\DefaultIcon"}) {
            if (access->open_key(path, false))
                keys[path] = access->read_string("");
        }
        return keys;
    }
};

} // namespace

TEST_F(SettingsMenu, ConfirmedPeriodsAreStoredAndUsedByTheAnalysis)
{
    open_window();
    // A year item for 2020 with 1000, added through the bInsDebt dialog, gives the analysis data.
    prompts_->dialog_scripts.push_back(save_year_item("2020", "1000"));
    child<QPushButton>(*window, "bInsDebt").click();
    prompts_->take_shown();
    // An empty result means the analysis ran and wrote a protocol.
    EXPECT_EQ(analyse(face_member), "") << "today's periods before any are stored";
    EXPECT_EQ(analyse(face_company), "");

    QStringList shown_at_start;
    // The script records the edits as the dialog opens, saves 3, 6, 5, 10 with Return, and returns
    // the dialog's result to the window.
    prompts_->dialog_scripts.push_back([&shown_at_start](QDialog& dialog) {
        shown_at_start = edit_texts(dialog);
        type_periods(dialog, {"3", "6", "5", "10"});
        press_enter(dialog);
        return dialog.result();
    });
    trigger("aLimitation");
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    // The opened dialog is recorded as one prompt of kind "dialog" with the dialog's title as
    // caption.
    EXPECT_EQ(shown[0].kind, "dialog");
    EXPECT_EQ(shown[0].caption, caption);
    EXPECT_EQ(shown_at_start, QStringList({"2", "2", "2", "6"}));

    EXPECT_EQ(stored_texts(), QStringList({"3", "6", "5", "10"}));
    EXPECT_EQ(stored_periods(store_file()), std::vector<int>({3, 6, 5, 10}));
    // Both analyses still run with the stored periods.
    EXPECT_EQ(analyse(face_member), "");
    EXPECT_EQ(analyse(face_company), "");

    QStringList shown_next;
    // Reopening shows the stored periods; Esc then closes without storing.
    prompts_->dialog_scripts.push_back([&shown_next](QDialog& dialog) {
        shown_next = edit_texts(dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result();
    });
    trigger("aLimitation");
    prompts_->take_shown();
    EXPECT_EQ(shown_next, QStringList({"3", "6", "5", "10"}));
}

TEST_F(SettingsMenu, CancelKeepsTheWindowsPeriodsAndTheStore)
{
    store(3, 6, 5, 10);
    open_window();
    prompts_->dialog_scripts.push_back(save_year_item("2020", "1000"));
    child<QPushButton>(*window, "bInsDebt").click();

    // Periods of 0 would make the analysis refuse, had the window taken them.
    prompts_->dialog_scripts.push_back([](QDialog& dialog) {
        type_periods(dialog, {"0", "0", "0", "0"});
        child<QPushButton>(dialog, "bClose").click();
        return dialog.result();
    });
    trigger("aLimitation");
    prompts_->take_shown();
    EXPECT_EQ(stored_texts(), QStringList({"3", "6", "5", "10"}));
    // Both analyses still run after the cancelled dialog.
    EXPECT_EQ(analyse(face_member), "");
    EXPECT_EQ(analyse(face_company), "");
}

TEST_F(SettingsMenu, RegistrationCommandsWriteAndRemoveTheFileTypeAndSaySo)
{
    open_window();
    // The extension points to the type, the type's default value is the title, the open command
    // quotes the program and the document, and the icon is the program at index 0.
    const std::map<std::string, std::string> registered = {
        {".kvl", "Korvalen"},
        {"Korvalen", title.toStdString()},
        {"Korvalen\\Shell\\Open\\Command", "\"/opt/velmaris/velmaris\" \"%1\""},
        {"Korvalen\\DefaultIcon", "/opt/velmaris/velmaris, 0"},
    };
    // Registering a second time writes the same keys and reports success again.
    for (int round = 0; round < 2; ++round) {
        trigger("aRegisterAssigned");
        EXPECT_EQ(file_type_keys(), registered);
        const auto shown = prompts_->take_shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, "notice");
        EXPECT_EQ(shown[0].caption, title);
        EXPECT_EQ(shown[0].text, "Расширение .kvl зарегистрировано: документы открываются в Velmaris");
    }
    // The second unregister finds no keys and still gives the notice.
    for (int round = 0; round < 2; ++round) {
        trigger("aUnRegisterAssigned");
        EXPECT_TRUE(file_type_keys().empty());
        const auto shown = prompts_->take_shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, "notice");
        EXPECT_EQ(shown[0].text, "Регистрация расширения .kvl удалена");
    }
}

TEST_F(SettingsMenu, AnUnusableStoreIsNamedAtStart)
{
    use_store(blocked_store());
    open_window();
    // The store's own message names what is in the way, instead of a later
    // "Не задан срок давности" with no hint why.
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    EXPECT_TRUE(shown[0].text.contains("«" +
                                       QDir::toNativeSeparators(settings_folder_.filePath(QStringLiteral("blocker"))) +
                                       "» — это файл, а не папка"))
        << shown[0].text.toStdString();
}

TEST_F(SettingsMenu, AFailedRegistrationIsShown)
{
    // A store that reads but cannot be written: its lock is a folder.
    const QString file = settings_folder_.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(file + ".lock"));
    use_store(file);
    open_window();
    // Opening the window reads this store without a prompt.
    EXPECT_TRUE(prompts_->take_shown().empty());
    trigger("aRegisterAssigned");
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    // The command's prefix is followed by the store's own message.
    EXPECT_TRUE(shown[0].text.startsWith("Ошибка при регистрации расширения: ")) << shown[0].text.toStdString();

    // Keys that cannot be deleted pass without an error.
    trigger("aUnRegisterAssigned");
    // Unregistering the unwritable store raises no error prompt.
    for (const auto& prompt : prompts_->take_shown())
        EXPECT_NE(prompt.kind, "error") << prompt.text.toStdString();
}

// "По умолчанию" gives the periods the legal assessment uses on today's date
// for 198 ч. 1, 198 ч. 2, 199 ч. 1 and 199 ч. 2, the dialog's order.
TEST_F(LimitationDialog, DefaultsAgreeWithTheLegalAssessmentToday)
{
    // The date the fixture's facts give, rather than the system clock.
    const QDate today = facts().today;
    const calendar_date assessed_on = make_date(today.day(), today.month(), today.year());
    const struct {
        face_type face;
        size_category verdict;
    } parts[] = {{face_member, size_large},
                 {face_member, size_very_large},
                 {face_company, size_large},
                 {face_company, size_very_large}};
    QStringList assessed;
    for (const auto& part : parts) {
        std::vector<edition_category> verdicts;
        // The same verdict is given for every law edition, so whichever edition applies on the
        // date yields it.
        for (const auto& edition : law_editions())
            verdicts.push_back({edition.id, part.verdict});
        // A single tax year three years before today is assessed.
        const std::uint16_t year = static_cast<std::uint16_t>(today.year() - 3);
        const auto assessment = assess_window({part.face, false, assessed_on, {}}, std::span(&year, 1), verdicts);
        ASSERT_TRUE(assessment.liability.has_value());
        // The liability's period_years is what the dialog must show for this part.
        assessed << QString::number(assessment.liability->period_years);
    }

    Tfrm_limitation dialog(nullptr, settings());
    dialog.show();
    child<QPushButton>(dialog, "bDefaults").click();
    EXPECT_EQ(edit_texts(dialog), assessed);
    // The values are pinned as well, so a change in the assessment fails here and not only as a
    // mismatch.
    EXPECT_EQ(assessed, QStringList({"2", "2", "2", "6"}));
}
