// "Проанализировать": the refusals, the windows and the coloured protocol.
#include "ui/tax_rates.h"

#include "core/protocol.h"
#include "core/year_list.h"
#include "settings/register_ctrlr.h"
#include "ui/background_analysis.h"
#include "ui/protocol_writer.h"
#include "ui/subject_datasource.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>

#include <map>

namespace {

// One visual line of the protocol box and the background colour it is judged by.
struct protocol_line {
    QString text;
    QColor background;
};

class Analysis : public ui_test {
protected:
    std::unique_ptr<Tfrm_tax_rates> window;
    subject_datasource_class* debts = nullptr;
    subject_datasource_class* liabilities = nullptr;
    QPlainTextEdit* box = nullptr;

    // The limitation periods are read when the window is made.
    void open_window(std::int32_t member_large = 3, std::int32_t member_very_large = 6, std::int32_t company_large = 4,
                     std::int32_t company_very_large = 10)
    {
        // Stored before the window is built, since the window reads the periods only when it is
        // made.
        settings().save_limitations({member_large, member_very_large, company_large, company_very_large});
        window = std::make_unique<Tfrm_tax_rates>(settings(), facts());
        select_edition(*window, 2010);
        // The tables' models are the window's own data sources; filling them stands in for typing
        // into the grids.
        debts = qobject_cast<subject_datasource_class*>(child<QTableView>(*window, "cxtvDebts").model());
        liabilities = qobject_cast<subject_datasource_class*>(child<QTableView>(*window, "cxtvLiabilities").model());
        box = &child<QPlainTextEdit>(*window, "rProtocol");
    }

    void TearDown() override
    {
        // The window goes before the base teardown, because it was built on the fixture's settings
        // and facts.
        window.reset();
        ui_test::TearDown();
    }

    static void fill(subject_datasource_class& source, const std::vector<std::pair<int, double>>& entries)
    {
        // Clears the source, appends every entry as a year item and then notifies once, so the
        // view sees a single change.
        source.clear_items();
        for (auto [year, sum] : entries)
            source.append_item(std::make_shared<year_item_class>(static_cast<std::uint16_t>(year), sum));
        source.notify_data_changed();
    }

    void analyse() { child<QPushButton>(*window, "bAnalysis").click(); }

    // The lines as the box shows them, each with the background of its first
    // character; an empty line has the background of the break before it.
    // Lines break at paragraphs and at line separators.
    std::vector<protocol_line> protocol() const
    {
        std::vector<protocol_line> lines;
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
            // Starts with the block's own background, which an empty block keeps because it has no
            // fragment to take one from.
            protocol_line line{QString(), block.charFormat().background().color()};
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QColor background = fragment.fragment().charFormat().background().color();
                for (const QChar c : fragment.fragment().text()) {
                    // A line separator ends a visual line inside the block; the new line takes the
                    // background of the fragment that holds the break.
                    if (c == QChar::LineSeparator) {
                        lines.push_back(line);
                        line = {QString(), background};
                        continue;
                    }
                    // Only the first character of a line sets its colour; later characters in
                    // other colours do not change it.
                    if (line.text.isEmpty())
                        line.background = background;
                    line.text += c;
                }
            }
            lines.push_back(line);
        }
        return lines;
    }

    QStringList years_lines() const
    {
        QStringList found;
        for (const auto& line : protocol())
            if (line.text.startsWith("Расчет финансовых лет: "))
                found << line.text.mid(23);
        return found;
    }
};

} // namespace

TEST_F(Analysis, ProtocolBoxLooksAsItShould)
{
    open_window();
    // This cream is also the background that every uncoloured protocol line must show in
    // OnlyVerdictLinesAreColoured.
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 251, 240));
    // Tahoma where it is installed; any other family otherwise.
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
        EXPECT_EQ(box->font().families().value(0), "Tahoma");
    }
    EXPECT_EQ(box->font().pointSize(), 8);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(box->isReadOnly());
    EXPECT_EQ(color_from_value(255), QColor(255, 0, 0));
    EXPECT_EQ(color_from_value(16711935), QColor(255, 0, 255));
}

TEST_F(Analysis, OneProtocolPerWindowOfUpToThreeNeighbours)
{
    open_window();
    // Windows run over the entries sorted by year: n entries give max(1, n − 1) windows, each
    // starting at one entry and taking up to three, so 5 entries give 4 windows and the last one
    // has two years.
    const struct {
        std::vector<std::pair<int, double>> entries;
        QStringList windows;
    } cases[] = {
        {{{2001, 0}}, {"2001"}},
        {{{2001, 0}, {2002, 0}}, {"2001,2002"}},
        {{{2001, 0}, {2002, 0}, {2003, 0}}, {"2001,2002,2003", "2002,2003"}},
        {{{2001, 0}, {2002, 0}, {2003, 0}, {2004, 0}}, {"2001,2002,2003", "2002,2003,2004", "2003,2004"}},
        {{{2001, 0}, {2002, 0}, {2003, 0}, {2004, 0}, {2005, 0}},
         {"2001,2002,2003", "2002,2003,2004", "2003,2004,2005", "2004,2005"}},
        {{{2008, 0}, {2005, 0}, {2007, 0}}, {"2005,2007,2008", "2007,2008"}}, // a gap does not split a window
    };
    for (const auto& c : cases) {
        fill(*debts, c.entries);
        analyse();
        EXPECT_EQ(years_lines(), c.windows);
        // Each protocol ends with an empty line.
        const auto lines = protocol();
        // Each window's protocol has exactly one empty line, its last, so the count of empty lines
        // equals the count of windows.
        int empty = 0;
        for (const auto& line : lines)
            empty += line.text.isEmpty() ? 1 : 0;
        EXPECT_EQ(empty, c.windows.size());
        EXPECT_TRUE(lines.back().text.isEmpty());
    }
    EXPECT_TRUE(prompts_->shown.empty());
}

TEST_F(Analysis, OnlyVerdictLinesAreColoured)
{
    open_window();
    // Five debt years make four windows, one verdict line each.
    fill(*liabilities, {{2001, 10000000}, {2004, 1000000}, {2005, 700000}});
    fill(*debts, {{2001, 0}, {2002, 0}, {2003, 0}, {2004, 950000}, {2005, 0}});
    analyse();

    const std::map<QString, QColor> verdicts = {
        {"Сумма признается как: Допустимая", QColor(192, 220, 192)},
        {"Сумма признается как: Крупный размер", QColor(255, 0, 255)},
        {"Сумма признается как: Особо крупный размер", QColor(255, 0, 0)},
    };
    const QColor cream(255, 251, 240);
    QStringList verdict_lines;
    for (const auto& line : protocol()) {
        const auto verdict = verdicts.find(line.text);
        if (verdict != verdicts.end())
            verdict_lines << line.text.mid(22);
        // Every line other than a verdict must keep the box's cream; the streamed text names the
        // line that fails.
        EXPECT_EQ(line.background, verdict != verdicts.end() ? verdict->second : cream) << line.text.toStdString();
    }
    EXPECT_EQ(verdict_lines, QStringList({"Особо крупный размер", "Допустимая", "Крупный размер", "Крупный размер"}));

    // A second run replaces the first.
    const QString first = box->toPlainText();
    analyse();
    // Same text, not twice as much: a run replaces the protocol instead of appending to it.
    EXPECT_EQ(box->toPlainText(), first);
}

TEST_F(Analysis, RefusesWithAMessageAndLeavesTheProtocol)
{
    // The individual's large period is 0 while the organisation's periods are set, so only
    // category 0 meets the missing-period refusal.
    open_window(0, 6, 4, 10);
    auto& selector = child<QComboBox>(*window, "cbxTypeSelect");
    fill(*debts, {{2005, 10}});
    box->setPlainText("предыдущий протокол");

    const struct {
        int category;
        bool with_debts;
        QString message;
    } cases[] = {
        {-1, true, "Не выбран объект из списка"},
        {0, true, "Не задан срок давности"}, // the individual's large period is 0
        {1, false, "Таблица \"Неуплаченные налоги\" не заполнена"},
    };
    for (const auto& c : cases) {
        // Index -1 leaves no category selected.
        selector.setCurrentIndex(c.category);
        fill(*debts,
             c.with_debts ? std::vector<std::pair<int, double>>{{2005, 10}} : std::vector<std::pair<int, double>>{});
        analyse();
        const auto shown = prompts_->take_shown();
        ASSERT_EQ(shown.size(), 1u) << c.message.toStdString();
        // The box of a missing period offers the way to the settings.
        EXPECT_EQ(shown[0].kind, c.message == "Не задан срок давности" ? "offer" : "notice");
        EXPECT_EQ(shown[0].caption, "Внимание");
        EXPECT_EQ(shown[0].text, c.message);
        // A refusal never touches the protocol already in the box.
        EXPECT_EQ(box->toPlainText(), "предыдущий протокол");
    }

    // The organisation's periods are set: its run goes ahead.
    fill(*debts, {{2005, 10}});
    analyse();
    EXPECT_TRUE(prompts_->shown.empty());
    EXPECT_EQ(years_lines(), QStringList({"2005"}));
}

TEST_F(Analysis, FirstStartAnalysesUnderTodaysPeriodsAndAnUnsetPeriodLeadsToTheSettings)
{
    // Fresh settings: the periods of today's law, and a first verdict under today's edition.
    window = std::make_unique<Tfrm_tax_rates>(settings(), facts());
    auto* source = qobject_cast<subject_datasource_class*>(child<QTableView>(*window, "cxtvDebts").model());
    fill(*source, {{2024, 1000000}}); // paid: 4 000 000 of 5 000 000 unpaid
    fill(*qobject_cast<subject_datasource_class*>(child<QTableView>(*window, "cxtvLiabilities").model()),
         {{2024, 5000000}});
    child<QPushButton>(*window, "bAnalysis").click();
    EXPECT_TRUE(prompts_->take_shown().empty());
    const QString protocol = child<QPlainTextEdit>(*window, "rProtocol").toPlainText();
    EXPECT_TRUE(protocol.contains("Сумма признается как: Крупный размер")) << protocol.toStdString();

    // A period stored as 0 is unset: the refusal offers the periods dialog,
    // which opens with the stored periods.
    settings().save_limitations({0, 2, 2, 6});
    window = std::make_unique<Tfrm_tax_rates>(settings(), facts());
    source = qobject_cast<subject_datasource_class*>(child<QTableView>(*window, "cxtvDebts").model());
    fill(*source, {{2024, 4000000}});
    // Saying yes to the offer opens the periods dialog; the script reads its first field and
    // rejects it, so nothing is saved.
    prompts_->offer_answers = {true};
    QString first_period;
    prompts_->dialog_scripts.push_back([&](QDialog& dialog) {
        first_period = child<QLineEdit>(dialog, "eLargeSizeMember").text();
        return int(QDialog::Rejected);
    });
    child<QPushButton>(*window, "bAnalysis").click();
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, "offer");
    EXPECT_EQ(shown[0].text, "Не задан срок давности");
    EXPECT_EQ(shown[1].kind, "dialog");
    EXPECT_EQ(first_period, "0");
}

TEST_F(Analysis, ClosingTheWindowCancelsARunInTheBackground)
{
    open_window();
    // 3000 entries are far over this threshold of 300, so the run surely goes to the background.
    window->SetBackgroundAnalysisFrom(300);
    window->show();
    std::vector<std::pair<int, double>> entries;
    // The years cycle through 1995–2024, so many entries share a year.
    for (int k = 0; k < 3000; ++k)
        entries.emplace_back(1995 + k % 30, 1000);
    fill(*debts, entries);
    analyse();
    ASSERT_NE(window->findChild<background_analysis*>(), nullptr);
    // The filled tables count as unsaved data; answering discard lets close go through.
    prompts_->save_answers = {save_answer::discard};
    EXPECT_TRUE(window->close());
    // Waits at most 6000 × 20 ms, two minutes, for the background run to go away.
    for (int k = 0; k < 6000 && window->findChild<background_analysis*>(); ++k)
        QTest::qWait(20);
    EXPECT_EQ(window->findChild<background_analysis*>(), nullptr);
    EXPECT_EQ(box->toPlainText(), "") << "a cancelled run shows nothing";
    prompts_->take_shown();
}

TEST_F(Analysis, ProtocolShowsItsEndAndCopiesAsLines)
{
    open_window();
    window->show();
    std::vector<std::pair<int, double>> entries;
    // 40 years, 1990–2029, give 39 windows, which the last expectation checks.
    for (int year = 1990; year < 2030; ++year)
        entries.emplace_back(year, 1000000);
    fill(*debts, entries);
    analyse();
    QCoreApplication::processEvents();

    // After a run the caret is at the end and the end is in view.
    EXPECT_EQ(box->textCursor().position(), box->document()->characterCount() - 1);
    auto* scroll = box->verticalScrollBar();
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
    EXPECT_TRUE(box->viewport()->rect().contains(box->cursorRect()));

    // Ctrl+A, Ctrl+C: the lines as plain text, one per line.
    QApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QStringList expected;
    for (const auto& line : protocol())
        expected << line.text;
    // Copied and plain text both turn the line separators into '\n', one protocol line per text
    // line.
    EXPECT_EQ(QApplication::clipboard()->text(), expected.join(QLatin1Char('\n')));
    EXPECT_EQ(box->toPlainText(), expected.join(QLatin1Char('\n')));
    EXPECT_EQ(years_lines().size(), 39);
}

// Large cases run behind a busy dialog: the result arrives later, and a
// cancel leaves the box and the last report as they were.
TEST_F(Analysis, LargeCasesRunInTheBackgroundAndCanBeCancelled)
{
    open_window();
    // A threshold of a few hundred entries keeps the test quick; the path
    // is the same as for the program's own.
    constexpr int background_from = 300;
    window->SetBackgroundAnalysisFrom(background_from);
    window->show();
    fill(*debts, {{2005, 10}});
    analyse();
    const QString small_protocol = box->toPlainText();
    const QString report = documents_folder_.filePath(QStringLiteral("report.html"));
    const auto saved_report = [&] {
        QFile::remove(report);
        prompts_->file_answers = {report};
        child<QAction>(*window, "aSaveProtocol").trigger();
        QFile file(report);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString small_report = saved_report();
    ASSERT_TRUE(small_report.contains(QStringLiteral("2005")));

    std::vector<std::pair<int, double>> entries;
    // Exactly the threshold, the smallest count that runs in the background.
    for (int k = 0; k < background_from; ++k)
        entries.emplace_back(1990 + k % 50, 1000);
    fill(*debts, entries);
    const auto running = [&] { return window->findChild<background_analysis*>() != nullptr; };
    const auto wait_until_done = [&] {
        // Waits at most two minutes; ASSERT_FALSE inside the lambda only leaves the lambda, and
        // the test goes on.
        for (int k = 0; k < 6000 && running(); ++k)
            QTest::qWait(20);
        ASSERT_FALSE(running());
    };

    analyse();
    auto* progress = window->findChild<QProgressDialog*>(QStringLiteral("dlgAnalysisProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    // While the run is busy the box still shows the earlier protocol.
    EXPECT_EQ(box->toPlainText(), small_protocol);
    progress->findChild<QPushButton*>()->click();
    wait_until_done();
    EXPECT_EQ(box->toPlainText(), small_protocol);
    EXPECT_EQ(child<QLabel>(*window, "lProtocolState").text(), "Данные изменены после анализа");
    prompts_->save_answers = {save_answer::discard}; // the last analysis, not a new one
    EXPECT_EQ(saved_report(), small_report);
    // The first save is the report written before the large run; the cancelled run adds only the
    // question and the second save.
    EXPECT_EQ(prompts_->kinds(), std::vector<QString>({"save", "ask_save", "save"})) << "no other message";
    prompts_->take_shown();

    // Cancelled after a change of edition, the protocol of the other edition goes.
    select_edition(*window, 2024);
    analyse();
    window->findChild<QProgressDialog*>(QStringLiteral("dlgAnalysisProgress"))->findChild<QPushButton*>()->click();
    wait_until_done();
    // A protocol made under the other edition no longer matches the chosen one, so after the
    // cancel it is cleared instead of kept.
    EXPECT_EQ(box->toPlainText(), "");
    select_edition(*window, 2010);

    analyse();
    wait_until_done();
    EXPECT_EQ(window->findChild<QProgressDialog*>(), nullptr);
    // Windows count entries, not distinct years: 300 entries over 50 repeated years still give 299
    // years lines.
    EXPECT_EQ(years_lines().size(), background_from - 1);
    EXPECT_NE(saved_report(), small_report);
}
