/*
 * Drives the year-and-sum edit dialog in add mode (no item given) and update mode (an existing
 * item). Each test builds a dialog_under_test, which shows the dialog and holds references to its
 * year and sum fields. The test types into those fields with key events, then saves with bSave or
 * Return, or cancels with Escape. It reads the outcome back through result(), GetItem() and the
 * item's getters. Refusals are read through the scripted prompts that the ui_test fixture records
 * and take_shown() drains.
 */
#include "ui/edit_year_item_frm.h"

#include "core/year_list.h"
#include "window_test_support.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The caption every title starts with; each mode appends its own suffix.
const QString title = QStringLiteral("Velmaris - расчет по ст.ст. 198, 199 УК РФ");

struct dialog_under_test {
    // dialog is declared before year and sum, so it is built first and the child lookups in the
    // initializer list find its widgets.
    Tfrm_edit_year_item dialog;
    QLineEdit& year;
    QLineEdit& sum;

    // A null item opens add mode. The "," is the decimal separator handed to the dialog, which is
    // why sums are shown as "12,50".
    explicit dialog_under_test(std::shared_ptr<year_item_interface> item = nullptr)
        : dialog(nullptr, QStringLiteral(","), std::move(item)), year(child<QLineEdit>(dialog, "eTaxRateYear")),
          sum(child<QLineEdit>(dialog, "eTaxRateSum"))
    {
        // Shown so key events reach the fields and isVisible can tell a refused save from a closed
        // dialog.
        dialog.show();
    }

    void type(QLineEdit& edit, const QString& text)
    {
        // Clearing first makes keyClicks replace the whole text instead of inserting at the cursor
        // beside the initial value.
        edit.clear();
        QTest::keyClicks(&edit, text);
    }

    void save() { child<QPushButton>(dialog, "bSave").click(); }
};

// Refusals are shown through the scripted prompts.
class EditYearItemDialog : public ui_test {};

} // namespace

TEST_F(EditYearItemDialog, AddModeMakesANewItemFromTheInitialTexts)
{
    dialog_under_test add;
    EXPECT_EQ(add.dialog.windowTitle(), title + " - добавить даные");
    // The long caption fits a title bar in the system's title font, bold.
    QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title_font.setBold(true);
    add.dialog.layout()->activate();
    EXPECT_GT(add.dialog.width(), QFontMetrics(title_font).horizontalAdvance(add.dialog.windowTitle()));
    EXPECT_EQ(add.year.text(), "2000");
    EXPECT_EQ(add.sum.text(), "0");
    // In add mode no item exists until a save succeeds.
    EXPECT_EQ(add.dialog.GetItem(), nullptr);

    add.save();
    EXPECT_EQ(add.dialog.result(), QDialog::Accepted);
    const auto item = add.dialog.GetItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->get_year(), 2000);
    EXPECT_EQ(item->get_sum(), 0);
    // A newly made item carries id 0.
    EXPECT_EQ(item->get_id(), 0);
}

TEST_F(EditYearItemDialog, UpdateModeShowsTheItemAndChangesItOnlyOnSave)
{
    const auto item = std::make_shared<year_item_class>(2003, 12.5);
    {
        dialog_under_test update(item);
        EXPECT_EQ(update.dialog.windowTitle(), title + " - обновить даные");
        EXPECT_EQ(update.year.text(), "2003");
        EXPECT_EQ(update.sum.text(), "12,50");
        update.type(update.year, "2010");
        update.type(update.sum, "99");
        // Escape rejects the dialog. The typed values must not reach the item, which is checked
        // after the dialog is destroyed at the end of the block.
        QTest::keyClick(&update.dialog, Qt::Key_Escape);
        EXPECT_EQ(update.dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(item->get_year(), 2003);
    EXPECT_EQ(item->get_sum(), 12.5);

    dialog_under_test update(item);
    update.type(update.year, "2010");
    update.type(update.sum, "99,75");
    // Return in the sum field saves just as bSave does.
    QTest::keyClick(&update.sum, Qt::Key_Return);
    EXPECT_EQ(update.dialog.result(), QDialog::Accepted);
    // Update mode hands back the same shared item, changed in place.
    EXPECT_EQ(update.dialog.GetItem(), item);
    EXPECT_EQ(item->get_year(), 2010);
    EXPECT_EQ(item->get_sum(), 99.75);
}

TEST_F(EditYearItemDialog, SavingUntouchedKeepsTheItemsOwnSum)
{
    const auto item = std::make_shared<year_item_class>(2003, 7.125);
    dialog_under_test update(item);
    // 7.125 is shown rounded to two decimals as "7,12". Saving untouched must keep 7.125 rather
    // than parse the shown text back.
    EXPECT_EQ(update.sum.text(), "7,12");
    update.save();
    EXPECT_EQ(update.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(item->get_sum(), 7.125) << "a sum left as shown keeps its decimals";
    EXPECT_EQ(item->get_year(), 2003);

    // A document may hold what cannot be typed: left as shown, it is kept.
    const auto old = std::make_shared<year_item_class>(1980, -5);
    // Year 1980 and sum -5 would both be refused if typed, yet an untouched save keeps them and
    // shows no prompt.
    dialog_under_test keep(old);
    keep.save();
    EXPECT_EQ(keep.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(old->get_year(), 1980);
    EXPECT_EQ(old->get_sum(), -5);
    EXPECT_TRUE(prompts_->take_shown().empty());
}

TEST_F(EditYearItemDialog, ConvertsTypedTextAndRefusesWhatCannotBeEntered)
{
    const QString not_a_year = "Год должен быть целым числом от 1992 до 2100";
    const QString not_a_sum = "Сумма должна быть числом, например 1 500,00";
    const struct {
        QString year;
        QString sum;
        int expected_year; // -1: refused with `refusal`
        double expected_sum;
        QString refusal;
    } cases[] = {
        {"2005", "1500,5", 2005, 1500.5, {}},
        {"2005", "1500.5", 2005, 1500.5, {}}, // the separator the regional settings do not use
        {"2005", ",5", 2005, 0.5, {}},
        {"2100", "1 500,00", 2100, 1500, {}},                     // sums typed as the tables show them
        {"1992", "1\u00a0500\u00a0000,25", 1992, 1500000.25, {}}, // with the no-break blank of the locale
        {"2005", "123456789012345", 2005, 123456789012345.0, {}}, // 15 digits are kept
        {"2005", "-0", 2005, 0, {}},
        {"", "1", -1, 0, not_a_year},
        {"65536", "1", -1, 0, not_a_year},
        {"1991", "1", -1, 0, "Год должен быть от 1992 до 2100"},
        {"2101", "1", -1, 0, "Год должен быть от 1992 до 2100"},
        {"2005", "", -1, 0, not_a_sum},
        {"2005", "1,5.2", -1, 0, not_a_sum},
        {"2005", "1,,5", -1, 0, not_a_sum},
        {"2005", ",", -1, 0, not_a_sum},
        {"2005", "-5", -1, 0, "Сумма не может быть отрицательной"},
        {"2005", "12 345 678 901 234,56", -1, 0, "В сумме больше 15 значащих цифр"},
    };
    // Each case gets a fresh add dialog, so a refusal that leaves one open cannot affect the next
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year.toStdString() + " / " + c.sum.toStdString());
        dialog_under_test add;
        add.type(add.year, c.year);
        add.sum.setText(c.sum); // pasted: the filter lets the blanks through too
        add.save();
        // A refused case must leave the dialog open and unaccepted, give no item, and show exactly
        // one notice with the expected text.
        if (c.expected_year < 0) {
            EXPECT_NE(add.dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(add.dialog.isVisible()) << "the dialog stays open";
            EXPECT_EQ(add.dialog.GetItem(), nullptr);
            const auto shown = prompts_->take_shown();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].kind, "notice");
            EXPECT_EQ(shown[0].text, c.refusal);
            continue;
        }
        EXPECT_EQ(add.dialog.result(), QDialog::Accepted);
        const auto item = add.dialog.GetItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->get_year(), c.expected_year);
        EXPECT_EQ(item->get_sum(), c.expected_sum);
        // An accepted case shows no prompt at all.
        EXPECT_TRUE(prompts_->take_shown().empty());
    }
}

TEST_F(EditYearItemDialog, KeepsOnlyDigitsAndSeparatorsTyped)
{
    dialog_under_test add;
    EXPECT_EQ(add.year.selectedText(), "2000") << "typing replaces the year";
    add.type(add.year, "2a0-0 591");
    // From "2a0-0 591" the letter, the sign and the blank are dropped, giving 2,0,0,5,9. The final
    // 1 would be a sixth digit and is dropped too.
    EXPECT_EQ(add.year.text(), "20059") << "letters, signs and a sixth digit do not appear";
    add.type(add.sum, "1 2a3,4.5e-");
    // From "1 2a3,4.5e-" only 'a', 'e' and '-' are dropped; blanks, the comma and the dot stay,
    // even though "1,5.2" is later refused on save.
    EXPECT_EQ(add.sum.text(), "1 23,4.5");
    QTest::keyClick(&add.sum, Qt::Key_Backspace);
    EXPECT_EQ(add.sum.text(), "1 23,4.");

    // A negative sum from a cell is shown, and the filter still holds after it.
    dialog_under_test update(std::make_shared<year_item_class>(2003, -3));
    EXPECT_EQ(update.sum.text(), "-3,00");
    // end(false) moves the cursor to the end without selecting, so the keys that follow append
    // instead of replacing the text.
    update.sum.end(false);
    QTest::keyClicks(&update.sum, "x-");
    // Neither the letter nor the sign gets in, even after a negative value.
    EXPECT_EQ(update.sum.text(), "-3,00");
}
