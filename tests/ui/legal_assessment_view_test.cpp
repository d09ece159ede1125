// The view "Правовая оценка": what it shows after an analysis and how the
// user's changes of the date, the due dates and the release terms reach the
// next analysis, driven by object name.
#include "ui/legal_assessment_view.h"
#include "ui/tax_rates.h"

#include "core/year_list.h"
#include "ui/subject_datasource.h"
#include "window_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>

#include <functional>

namespace {

// Fills the main window's tables through their models, runs the analysis and reads the assessment
// view, finding every widget by object name.
class LegalAssessmentView : public window_test {
protected:
    // Replaces a table's rows in its model by clearing, appending each entry, then notifying once
    // so the view updates.
    void fill(const char* table, const std::vector<std::pair<int, double>>& entries)
    {
        auto& source = *qobject_cast<subject_datasource_class*>(child<QTableView>(*window, table).model());
        source.clear_items();
        for (auto [year, sum] : entries)
            source.append_item(std::make_shared<year_item_class>(static_cast<std::uint16_t>(year), sum));
        source.notify_data_changed();
    }

    // An organisation with 140 millions payable for 2021, 2022 and 2024 and sums of 90 millions entered.
    void enter_company_case()
    {
        // Index 1 of cbxTypeSelect is the organisation type, the one for which cbGroup is enabled.
        child<QComboBox>(*window, "cbxTypeSelect").setCurrentIndex(1);
        fill("cxtvLiabilities", {{2021, 50000000}, {2022, 60000000}, {2024, 30000000}});
        fill("cxtvDebts", {{2021, 30000000}, {2022, 40000000}, {2024, 20000000}});
    }

    void analyse()
    {
        child<QPushButton>(*window, "bAnalysis").click();
        // Lets queued updates reach the assessment table and the release text before they are
        // read.
        QCoreApplication::processEvents();
    }

    QStringList row(int index) const
    {
        const auto& table = child<QTableWidget>(*window, "tblAssessment");
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            if (const auto* item = table.item(index, column))
                cells << item->text();
        return cells;
    }

    // simplified() collapses line breaks and runs of blanks, so contains() can match phrases that
    // wrap.
    QString release_text() const { return child<QTextBrowser>(*window, "txtRelease").toPlainText().simplified(); }
    // isHidden reflects only the label's own state, so the check does not depend on the window
    // being shown.
    bool stale() const { return !child<QLabel>(*window, "lAssessmentStale").isHidden(); }
};

TEST_F(LegalAssessmentView, ShowsEachWindowBesideTheProtocolAfterAnAnalysis)
{
    const auto& tabs = child<QTabWidget>(*window, "tabResults");
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Протокол"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Правовая оценка"));
    EXPECT_EQ(child<QDateEdit>(*window, "dateAssessment").date(), QDate(2026, 12, 13)); // today by default

    enter_company_case();
    analyse();
    // Row 0 has nine columns. The later checks use column 1 for the due date, 4 for the article
    // and 7 for the limitation state.
    EXPECT_EQ(row(0), (QStringList{"2021,2022,2024", "28.03.2025", "2024 - Крупный размер", "2024 - Крупный размер",
                                   "ч. 1 ст. 199 УК РФ", "небольшой тяжести", "2 года", "истекает 28.03.2027", "105"}));
    // The second row drops 2021 and starts from 2022.
    EXPECT_EQ(row(1).value(0), QStringLiteral("2022,2024"));
    EXPECT_FALSE(stale());
    const QString release = release_text();
    EXPECT_TRUE(release.contains(QStringLiteral("2021,2022,2024: освобождение при уплате по 13.12.2026")))
        << release.toStdString();
    EXPECT_TRUE(release.contains(QStringLiteral("Недоимка 50 000 000,00 руб"))) << release.toStdString();
    EXPECT_TRUE(release.contains(QStringLiteral("Штраф (40 %)"))) << release.toStdString();
    EXPECT_TRUE(release.contains(QStringLiteral("ч. 2 ст. 28.1 УПК РФ"))) << release.toStdString();
    EXPECT_TRUE(release.contains(QStringLiteral("п. 7 ч. 1 ст. 24 УПК РФ"))) << release.toStdString();
}

// Each change marks the document modified and the result out of date; the
// next analysis shows its effect.
TEST_F(LegalAssessmentView, ChangesReachTheNextAnalysis)
{
    // After the change and a new analysis, the cell at column of row 0 must read expected.
    struct change_case {
        const char* what;
        std::function<void(QWidget&)> change;
        int column;
        QString expected;
    };
    // The first two cases bracket the end of limitation: the day itself still reads "истекает",
    // and the day after reads "истек".
    const std::vector<change_case> cases{
        {"the day after the limitation end",
         [](QWidget& w) { child<QDateEdit>(w, "dateAssessment").setDate(QDate(2027, 3, 29)); }, 7,
         QStringLiteral("истек 28.03.2027")},
        {"the limitation end itself",
         [](QWidget& w) { child<QDateEdit>(w, "dateAssessment").setDate(QDate(2027, 3, 28)); }, 7,
         QStringLiteral("истекает 28.03.2027")},
        {"by a group", [](QWidget& w) { child<QCheckBox>(w, "cbGroup").setChecked(true); }, 4,
         QStringLiteral("ч. 2 ст. 199 УК РФ (п. \"а\")")},
        {"a due date set by hand", [](QWidget& w) { child<QDateEdit>(w, "dueDate2024").setDate(QDate(2025, 7, 1)); }, 1,
         QStringLiteral("01.07.2025")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window for each case, so one change does not carry into the next.
        window = std::make_unique<Tfrm_tax_rates>(settings(), facts());
        enter_company_case();
        analyse();
        // Straight after an analysis the window must not be both modified and stale.
        ASSERT_FALSE(shown_title(*window).endsWith(QLatin1Char('*')) && stale());
        c.change(*window);
        // Lets the change signals reach the window before the title and the label are checked.
        QCoreApplication::processEvents();
        // A trailing '*' in the title marks the document as modified.
        EXPECT_TRUE(shown_title(*window).endsWith(QLatin1Char('*')));
        EXPECT_TRUE(stale());
        analyse();
        EXPECT_FALSE(stale());
        EXPECT_EQ(row(0).value(c.column), c.expected);
    }
}

TEST_F(LegalAssessmentView, DueDateSetByHandIsMarkedAndResetsToTheRule)
{
    enter_company_case();
    auto& due = child<QDateEdit>(*window, "dueDate2022");
    // Before any edit, the date comes from the rule and the label says so.
    EXPECT_EQ(due.date(), QDate(2023, 3, 28));
    EXPECT_EQ(child<QLabel>(*window, "dueDateSet2022").text(), QStringLiteral("по правилу"));
    due.setDate(QDate(2023, 4, 25));
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QLabel>(*window, "dueDateSet2022").text(), QStringLiteral("<b>вручную</b>"));
    EXPECT_EQ(child<QDateEdit>(*window, "dueDate2022").date(), QDate(2023, 4, 25));
    child<QPushButton>(*window, "resetDueDate2022").click();
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QLabel>(*window, "dueDateSet2022").text(), QStringLiteral("по правилу"));
    EXPECT_EQ(child<QDateEdit>(*window, "dueDate2022").date(), QDate(2023, 3, 28));
    // Once the date follows the rule again, the reset button is removed.
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("resetDueDate2022")), nullptr);
}

TEST_F(LegalAssessmentView, ReleaseTermsAndTypedFiguresReachTheAmount)
{
    enter_company_case();
    child<QComboBox>(*window, "cbxFinePercent").setCurrentIndex(1); // 20 %
    child<QSpinBox>(*window, "spnFineDivisor").setValue(2);
    auto& penalties = child<QLineEdit>(*window, "ePenaltiesTyped");
    penalties.setText(QStringLiteral("1234,5"));
    // setText alone does not emit editingFinished, so the commit signal is sent by hand.
    emit penalties.editingFinished();
    child<QDateEdit>(*window, "datePay").setDate(QDate(2026, 12, 31));
    analyse();
    const QString release = release_text();
    EXPECT_TRUE(release.contains(QStringLiteral("освобождение при уплате по 31.12.2026"))) << release.toStdString();
    EXPECT_TRUE(release.contains(QStringLiteral("1 234,50 руб (по расчету налогового органа)")))
        << release.toStdString();
    // 50 000 000 × 20 % / 2
    EXPECT_TRUE(release.contains(QStringLiteral("Штраф (20 % / 2) 5 000 000,00 руб"))) << release.toStdString();

    // A figure still being typed counts for an analysis started by its key.
    auto& fine = child<QLineEdit>(*window, "eFineTyped");
    // The focused field gets its text without editingFinished, and the analysis must still use
    // that text.
    fine.setFocus();
    fine.setText(QStringLiteral("100"));
    analyse();
    EXPECT_TRUE(release_text().contains(QStringLiteral("Штраф 100,00 руб (по расчету налогового органа)")))
        << release_text().toStdString();

    // What is not a sum is refused and leaves the figure as it was.
    penalties.setText(QStringLiteral("abc"));
    emit penalties.editingFinished();
    analyse();
    EXPECT_TRUE(release_text().contains(QStringLiteral("1 234,50 руб (по расчету налогового органа)")));
}

TEST_F(LegalAssessmentView, GroupFlagOnlyForOrganisations)
{
    // The first type disables the group flag and the organisation type enables it.
    child<QComboBox>(*window, "cbxTypeSelect").setCurrentIndex(0);
    EXPECT_FALSE(child<QCheckBox>(*window, "cbGroup").isEnabled());
    child<QComboBox>(*window, "cbxTypeSelect").setCurrentIndex(1);
    EXPECT_TRUE(child<QCheckBox>(*window, "cbGroup").isEnabled());
}

// What the user set is saved with the document and shown again on opening;
// a document with a damaged value leaves the window as it was.
TEST_F(LegalAssessmentView, SettingsTravelWithTheDocument)
{
    enter_company_case();
    child<QCheckBox>(*window, "cbGroup").setChecked(true);
    child<QDateEdit>(*window, "dateAssessment").setDate(QDate(2027, 1, 15));
    child<QDateEdit>(*window, "dueDate2024").setDate(QDate(2025, 4, 28));
    child<QSpinBox>(*window, "spnFineDivisor").setValue(3);
    QCoreApplication::processEvents();
    const QString file = documents_folder_.filePath(QStringLiteral("case.kvl"));
    prompts_->file_answers = {file};
    // Save As takes its path from file_answers; afterwards the title loses its '*'.
    child<QAction>(*window, "aSaveFileAs").trigger();
    ASSERT_FALSE(shown_title(*window).endsWith(QLatin1Char('*')));

    // A new window opens the saved file, so every value checked below comes from the document.
    window = std::make_unique<Tfrm_tax_rates>(settings(), facts());
    prompts_->file_answers = {file};
    child<QAction>(*window, "aLoadFromXML").trigger();
    EXPECT_TRUE(child<QCheckBox>(*window, "cbGroup").isChecked());
    EXPECT_EQ(child<QDateEdit>(*window, "dateAssessment").date(), QDate(2027, 1, 15));
    EXPECT_EQ(child<QDateEdit>(*window, "datePay").date(), QDate(2027, 1, 15)); // follows the assessment date
    EXPECT_EQ(child<QDateEdit>(*window, "dueDate2024").date(), QDate(2025, 4, 28));
    EXPECT_EQ(child<QLabel>(*window, "dueDateSet2024").text(), QStringLiteral("<b>вручную</b>"));
    EXPECT_EQ(child<QSpinBox>(*window, "spnFineDivisor").value(), 3);
    EXPECT_FALSE(shown_title(*window).endsWith(QLatin1Char('*')));

    // A damaged file brings an error prompt and leaves the values loaded before unchanged.
    prompts_->file_answers = {QStringLiteral(VELMARIS_TEST_DATA "/legal/FineDivisorZero.kvl")};
    child<QAction>(*window, "aLoadFromXML").trigger();
    EXPECT_EQ(prompts_->kinds().back(), QStringLiteral("error"));
    EXPECT_EQ(child<QSpinBox>(*window, "spnFineDivisor").value(), 3);
    EXPECT_TRUE(child<QCheckBox>(*window, "cbGroup").isChecked());
}

} // namespace
