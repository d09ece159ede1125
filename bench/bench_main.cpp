// Benchmarks of Velmaris on generated data. Not a test: it prints figures.
//   velmaris-bench [--quick] [core|assessment|documents|cli|pdf|window|paste|startup ...]
// --quick leaves out the largest sizes; named sections run alone
// ("large-window" is the 100,000-entry window run in a process of its own).
#include "app/analysis_run.h"
#include "app/kvl_document.h"
#include "bench_util.h"
#include "settings/platform_registry.h"
#include "settings/register_ctrlr.h"

#include "app/platform_facts.h"
#include "app/protocol_report.h"
#include "ui/background_analysis.h"
#include "ui/protocol_print.h"
#include "ui/subject_datasource.h"
#include "ui/table_clipboard.h"
#include "ui/tax_rates.h"
#include "ui/user_prompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <chrono>
#include <cstdio>

namespace {

// Times run_analysis at 1,000, 10,000 and, without --quick, 100,000 debt entries against 30
// liabilities, each size the best of seven runs, then one best-of-three run with as many
// liabilities as entries.
void bench_core(bool quick)
{
    std::puts("== analysis core: all windows of the second table, 30 liabilities");
    // The same four periods that the cli section passes as --periods and that window_bench saves,
    // so the sections analyse alike.
    const auto limitations = make_limitation_faces({2, 5, 0, 0});
    tax_case subject;
    // Thirty liabilities cover only the years 1990 to 2019, so most entries of the larger lists
    // fall in years whose liability lookup finds nothing.
    subject.liabilities = generated_list(30, 1000000);
    // Zero until the first size is timed, so the first line prints no ratio.
    double previous = 0;
    for (int n : {1000, 10000, 100000}) {
        // Sizes rise, so leaving the loop here skips every larger size.
        if (quick && n > 10000)
            break;
        subject.debts = generated_list(n, 100000);
        const double took = best_seconds(7, [&] {
            // A comma as the decimal separator and 2026 as the current year.
            const auto outcome = run_analysis(subject, limitations, {",", 2026});
            // Checked inside the timed work: n entries must give n - 1 protocols, e.g. 999 for
            // 1,000; any other count aborts instead of printing a figure.
            if (outcome.protocols.size() != static_cast<std::size_t>(n - 1))
                std::abort();
        });
        report_line("analysis, " + format_int(n) + " entries", took,
                    previous > 0 ? "(" + ratio_text(took, previous) + " the previous size)" : "");
        previous = took;
    }

    // As many liabilities as entries: a window's payable sum is looked up,
    // not summed over the whole list again.
    const int n = quick ? 10000 : 100000;
    // Both lists start at 1990 and have the same length, so every entry's year has a liability to
    // look up.
    subject.debts = generated_list(n, 100000);
    subject.liabilities = generated_list(n, 1000000);
    report_line(
        "analysis, " + format_int(n) + " entries + " + format_int(n) + " liabilities",
        best_seconds(
            3,
            [&] {
                if (run_analysis(subject, limitations, {",", 2026}).protocols.size() != static_cast<std::size_t>(n - 1))
                    std::abort();
            }),
        "(target: under 2 s for 100,000 + 100,000)");
}

// The legal assessment and the release amount on top of the analysis: a
// real case's years, so that every window is assessed and most are crimes.
void bench_assessment()
{
    std::puts("== legal assessment and release on payment");
    // A company with 10,000 items and these periods, so that the release amounts are computed as
    // well.
    const auto limitations = make_limitation_faces({2, 2, 2, 6});
    tax_case subject;
    subject.category = face_company;
    TItemsYear debts;
    TItemsYear liabilities;
    for (int k = 0; k < 10000; ++k) {
        // k % 15 cycles 2011 to 2025, so each year occurs 666 or 667 times in each list.
        const auto year = static_cast<std::uint16_t>(2011 + k % 15);
        debts.push_back(std::make_shared<year_item_class>(year, 1000000));
        liabilities.push_back(std::make_shared<year_item_class>(year, 30000000));
    }
    subject.debts->add_items(debts);
    subject.liabilities->add_items(liabilities);
    const assessment_environment today{",", 2026, make_date(13, 12, 2026)};
    // Only the time is kept; the counted run below is a separate, untimed one.
    const double with = best_seconds(3, [&] { (void)run_analysis(subject, limitations, today); });
    std::size_t crimes = 0;
    for (const auto& release : run_analysis(subject, limitations, today).release)
        crimes += release.has_value();
    report_line("analysis with the assessment, 10,000 entries", with,
                "(" + format_int(static_cast<std::int64_t>(crimes)) + " windows with a release amount)");

    // пени of a 15-year organisation case paid in 2026, 10,000 times.
    std::vector<year_arrears> years;
    for (int year = 2011; year <= 2025; ++year)
        years.push_back({static_cast<std::uint16_t>(year), 9000000, statutory_due_date(face_company, year)});
    release_terms terms;
    terms.pay_date = make_date(31, 12, 2026);
    double sink = 0;
    // The loop runs compute_release 10,000 times within each timed run, so the printed time covers
    // all of them.
    report_line("release amount of a 15-year case, 10,000 times", best_seconds(3, [&] {
                    for (int k = 0; k < 10000; ++k)
                        sink += compute_release(face_company, years, terms).total;
                }));
    // The totals are read after the loop, so the results computed inside the timed work have a
    // use; a negative total aborts.
    if (sink < 0)
        std::abort();
}

// Returns 0 when xmllint is not on the path, which the caller takes as "print no line"; otherwise
// the best of seven `xmllint --noout` runs, each waited for without a timeout.
double xmllint_seconds(const QString& path)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return 0;
    return best_seconds(7, [&] {
        QProcess process;
        process.start(xmllint, {QStringLiteral("--noout"), path});
        process.waitForFinished(-1);
    });
}

void bench_documents(bool quick)
{
    std::puts("== .kvl documents: write and read, pairs split over both tables");
    QTemporaryDir folder;
    double previous_read = 0;
    double previous_write = 0;
    // Every size is even, so pairs / 2 and pairs - pairs / 2 are equal halves, e.g. 500 and 500
    // for 1,000.
    for (int pairs : {1000, 10000, 100000}) {
        if (quick && pairs > 10000)
            break;
        kvl_document written;
        written.content.name = QStringLiteral("Иванов Иван Иванович");
        // Sums with fractions, so the decimal separator is written and read back.
        written.content.debts = generated_list(pairs / 2, 100000.25);
        written.content.liabilities = generated_list(pairs - pairs / 2, 1000000.5);
        // One file per size inside the temporary folder, removed with it.
        const QString path = folder.filePath(QStringLiteral("bench-%1.kvl").arg(pairs));
        // The seven writes overwrite the same path; the read then finds the last one.
        const double wrote = best_seconds(7, [&] { write_kvl_document(path, written, QStringLiteral(",")); });
        const double read = best_seconds(7, [&] {
            const auto document = read_kvl_document(path, QStringLiteral(","));
            // A read that loses or adds pairs aborts the run.
            if (document.content.debts->get_count() + document.content.liabilities->get_count() != pairs)
                std::abort();
        });
        const std::string size = format_int(pairs) + " pairs";
        report_line("write, " + size, wrote,
                    previous_write > 0 ? "(" + ratio_text(wrote, previous_write) + " the previous size)" : "");
        report_line("read, " + size, read,
                    previous_read > 0 ? "(" + ratio_text(read, previous_read) + " the previous size)" : "");
        const double lint = xmllint_seconds(path);
        if (lint > 0)
            report_line("xmllint --noout, " + size, lint,
                        "(read is " + ratio_text(read, lint) + " xmllint" +
                            (pairs == 100000 ? ", target <= 2x)" : ")"));
        previous_read = read;
        previous_write = wrote;
    }
}

// The protocol of a long case saved as PDF: laid out on pages, painted and
// written, as "Сохранить протокол как PDF…" does behind its busy dialog.
void bench_pdf(bool quick)
{
    // Only the PDF writing is timed; the analysis and the HTML are built once beforehand, and a
    // single run per size is kept.
    std::puts("== protocol as PDF: as many liabilities as entries, a window per entry");
    QTemporaryDir folder;
    const auto limitations = make_limitation_faces({2, 5, 0, 0});
    for (int n : {1000, 5000}) {
        if (quick && n > 1000)
            break;
        tax_case subject;
        subject.name = QStringLiteral("Иванов");
        subject.debts = generated_list(n, 1000000);
        subject.liabilities = generated_list(n, 5000000);
        const auto outcome = run_analysis(subject, limitations, {",", 2026});
        const QString html =
            protocol_report_html({make_protocol_report(subject, limitations, outcome, QDateTime::currentDateTime())},
                                 QLocale(QLocale::Russian, QLocale::Russia));
        const double took =
            best_seconds(1, [&] { write_protocol_pdf(folder.filePath(QStringLiteral("протокол.pdf")), html); });
        report_line("PDF of the protocol, " + format_int(n) + " entries", took);
    }
}

// The command line against the analysis it runs: reading the document and
// printing the protocol should cost no more than the analysis itself.
void bench_cli(bool quick)
{
    // The document is written once before any timing; the in-process analysis and the child
    // process then read the same content.
    const int n = quick ? 10000 : 100000;
    std::puts("== velmaris-cli: a document, 30 liabilities, the protocol to /dev/null");
    QTemporaryDir folder;
    const auto limitations = make_limitation_faces({2, 5, 0, 0});
    kvl_document document;
    document.content.name = QStringLiteral("Иванов");
    document.content.debts = generated_list(n, 1000000);
    document.content.liabilities = generated_list(30, 5000000);
    const QString path = folder.filePath(QStringLiteral("cli.kvl"));
    write_kvl_document(path, document, QStringLiteral(","));

    const double analysis = best_seconds(3, [&] { run_analysis(document.content, limitations, {",", 2026}); });
    auto environment = QProcessEnvironment::systemEnvironment();
    // The child gets the system environment with its config home moved into the temporary folder.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    const double cli = best_seconds(3, [&] {
        QProcess process;
        process.setProcessEnvironment(environment);
        // The protocol goes to the null device, so terminal output costs nothing in the figure.
        process.setStandardOutputFile(QProcess::nullDevice());
        // The program is found relative to this binary's folder, so the build tree must hold cli/
        // next to this program's folder.
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../cli/velmaris-cli"),
                      {path, QStringLiteral("--periods"), QStringLiteral("2,5,0,0")});
        // A two-minute limit; a timeout or a nonzero exit aborts the benchmark.
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            std::abort();
    });
    report_line("analysis alone, " + format_int(n) + " entries", analysis);
    report_line("velmaris-cli, " + format_int(n) + " entries", cli,
                "(" + ratio_text(cli, analysis) + " the analysis; target at most 2x)");
}

// Mean wall time of starting `program` with `arguments` and waiting for its
// end, alternating nothing else: the caller interleaves the programs.
double process_seconds(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    // A single run per call, with a one-minute limit; a timeout or a nonzero exit aborts.
    return best_seconds(1, [&] {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            std::abort();
    });
}

// Both programs run offscreen with HOME and the XDG folders inside a fresh temporary home, so each
// starts without the user's settings.
void bench_startup(bool quick)
{
    std::puts("== start-up: process start to the main window shown and idle (offscreen), against a bare window\n"
              "   with one table");
    const QString folder = QCoreApplication::applicationDirPath();
    const QString velmaris = folder + QStringLiteral("/../ui/velmaris");
    const QString bare = folder + QStringLiteral("/bare-window");
    QTemporaryDir home;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));

    const int runs = quick ? 5 : 20;
    std::vector<double> program_times;
    std::vector<double> bare_times;
    // Untimed and discarded, so the folders it creates are not counted in the timed runs.
    process_seconds(velmaris, {QStringLiteral("--quit-when-idle")}, environment); // first start creates folders
    for (int k = 0; k < runs; ++k) {
        // Runs alternate between the two programs, so a change in machine load during the section
        // falls on both.
        program_times.push_back(process_seconds(velmaris, {QStringLiteral("--quit-when-idle")}, environment));
        bare_times.push_back(process_seconds(bare, {}, environment));
    }
    // Sorts its own copy; with 20 runs index 10 is the upper of the two middle values, with 5 runs
    // index 2 is the exact middle.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double program = median(program_times);
    const double reference = median(bare_times);
    report_line("bare Qt window, median of " + format_int(runs), reference);
    report_line("velmaris --quit-when-idle, median of " + format_int(runs), program,
                "(" + ratio_text(program, reference) + " the bare window, target <= 1.15x)");
}

// Answers the open dialog with one file; any message means the run failed.
class bench_prompts final : public user_prompts {
public:
    // The path open_file_name returns; window_bench::write_document sets it before each open.
    QString file;
    bool notices_expected = false; // the message after a paste
    void notice(QWidget*, const QString&, const QString& text) override
    {
        if (!notices_expected)
            fail(text);
    }
    // fail never returns, so this override needs no return value.
    bool offer(QWidget*, const QString&, const QString& text, const QString&) override { fail(text); }
    void error(QWidget*, const QString& text) override { fail(text); }
    // Confirmations are accepted and save questions discarded without any dialog, so actions run
    // through without a user.
    bool confirm(QWidget*, const QString&) override { return true; }
    save_answer ask_save(QWidget*, const QString&) override { return save_answer::discard; }
    // Returns 0, QDialog's rejected code, without showing the dialog.
    int exec_dialog(QDialog&) override { return 0; }
    void about(QWidget*, const QString&, const QString&) override {}
    QString open_file_name(QWidget*, const QString&, const file_dialog_setup&) override { return file; }
    QString save_file_name(QWidget*, const QString&, const file_dialog_setup&) override { return {}; }

private:
    // Writes the message to stderr and aborts, so any unexpected prompt ends the whole benchmark.
    [[noreturn]] static void fail(const QString& text)
    {
        std::fputs(("unexpected message: " + text.toStdString() + "\n").c_str(), stderr);
        std::abort();
    }
};

// Verdict lines painted, counted from the box itself: a line begins a
// paragraph or follows a line separator. Read from the fragments, which
// lays nothing out.
int coloured_verdicts(const QPlainTextEdit& box)
{
    const QString verdict = QStringLiteral("Сумма признается как:");
    int count = 0;
    // Walks blocks and fragments through the document alone, without asking the box for layout.
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString text = fragment.text();
            // A fragment counts as coloured when its background differs from this one colour.
            const bool coloured = fragment.charFormat().background().color() != QColor(255, 251, 240);
            // Every occurrence in the fragment is checked; the next search starts one character
            // after the last hit.
            for (qsizetype at = text.indexOf(verdict); at >= 0; at = text.indexOf(verdict, at + 1)) {
                // Inside a fragment the preceding character decides; at a fragment's start, either
                // the fragment begins the block or the character just before it in the document is
                // a line separator.
                const bool line_start =
                    at > 0 ? text[at - 1] == QChar::LineSeparator
                           : fragment.position() == block.position() ||
                                 box.document()->characterAt(fragment.position() - 1) == QChar::LineSeparator;
                // true adds 1, so only verdicts that start a line and are coloured count.
                count += line_start && coloured;
            }
        }
    return count;
}

// A window with its own prompts and documents folder, and documents of n
// unpaid entries against 30 liabilities, every verdict coloured.
class window_bench {
public:
    // Holds the documents and serves as the documents folder; it is removed with the bench.
    QTemporaryDir folder;
    // Ownership passes to set_prompts in the constructor; this pointer stays for setting file and
    // notices_expected afterwards.
    bench_prompts* answers = new bench_prompts;
    // Locale, date and documents folder are fixed, so every window sees the same facts on any
    // machine.
    platform_facts facts;

    explicit window_bench(register_controller_class& settings)
    {
        set_prompts(std::unique_ptr<user_prompts>(answers));
        // The window is built with the same settings, so it analyses with these periods.
        settings.save_limitations({2, 5, 0, 0});
        facts.locale = QLocale(QLocale::Russian, QLocale::Russia);
        facts.today = QDate(2026, 12, 13);
        facts.documents_folder = folder.path();
    }
    // Uninstalls the prompts that answers points to.
    ~window_bench() { set_prompts(nullptr); }
    window_bench(const window_bench&) = delete;
    window_bench& operator=(const window_bench&) = delete;

    // The document the open command reads next.
    void write_document(int n)
    {
        // The file name carries n, so each size has a file of its own.
        answers->file = folder.filePath(QStringLiteral("window-%1.kvl").arg(n));
        kvl_document document;
        document.content.name = QStringLiteral("Иванов");
        document.content.debts = generated_list(n, 1000000);
        document.content.liabilities = generated_list(30, 5000000);
        write_kvl_document(answers->file, document, QStringLiteral(","));
    }
};

// Looks the action up by object name and triggers it; the action must exist in the window.
void trigger(QWidget& window, const char* action) { window.findChild<QAction*>(QLatin1String(action))->trigger(); }
void analyse(QWidget& window) { window.findChild<QPushButton*>(QStringLiteral("bAnalysis"))->click(); }
const QPlainTextEdit& protocol_box(QWidget& window)
{
    return *window.findChild<QPlainTextEdit*>(QStringLiteral("rProtocol"));
}

// Each size gets a new shown window; every timed run opens the document, presses analyse and
// processes the events, so drawing the protocol is included.
void bench_window(register_controller_class& settings, bool quick)
{
    std::puts("== window: open a document and press \"Проанализировать\" (30 liabilities, offscreen)");
    window_bench bench(settings);
    double previous = 0;
    for (int n : {100, 1000, 10000}) {
        if (quick && n > 1000)
            break;
        bench.write_document(n);
        Tfrm_tax_rates window(settings, bench.facts);
        window.show();
        // The three runs reload the same file into the same window.
        const double took = best_seconds(3, [&] {
            trigger(window, "aLoadFromXML");
            analyse(window);
            QCoreApplication::processEvents();
        });
        // Checked after timing, on the protocol the last run left.
        if (coloured_verdicts(protocol_box(window)) != n - 1)
            std::abort();
        std::string note = n == 1000 ? "(target <= 40 ms)" : n == 10000 ? "(target <= 300 ms)" : "";
        if (previous > 0)
            note += " (" + ratio_text(took, previous) + " the previous size, target <= 12x)";
        report_line("open + analyse + render, " + format_int(n) + " entries", took, note);
        previous = took;
    }
    if (quick)
        return;
    // The largest case in a process of its own, so that its peak memory is its own.
    QProcess large;
    // The child's output goes straight to this program's output.
    large.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // Runs this same program with the section name, with a ten-minute limit.
    large.start(QCoreApplication::applicationFilePath(), {QStringLiteral("large-window")});
    if (!large.waitForFinished(600000) || large.exitCode() != 0)
        std::abort();
}

// Spreadsheet text of n rows: years of the entry range, sums with digit groups.
QString pasted_text(int n)
{
    // E.g. k = 123 gives "2006\t124 223,23": the year cycles over 109 years from 1992, and a space
    // groups the thousands.
    QString text = QStringLiteral("Год\tСумма\n");
    for (int k = 0; k < n; ++k)
        text += QStringLiteral("%1\t%2 %3,%4\n").arg(1992 + k % 109).arg(1 + k % 997).arg(100 + k % 900).arg(k % 100);
    return text;
}

void bench_paste(register_controller_class& settings, bool quick)
{
    std::puts("== paste into an empty table: read the text, add every row through the list's own add");
    // The model alone first: the table is built inside the timed work, so each paste goes into an
    // empty table.
    for (int n : {10000, 100000}) {
        if (quick && n > 10000)
            break;
        const QString text = pasted_text(n);
        const double took = best_seconds(3, [&] {
            subject_datasource_class table(QLocale(QLocale::Russian, QLocale::Russia));
            // The header line is not counted; exactly n rows must be added.
            if (paste_table_text(table, text).added != n)
                std::abort();
        });
        report_line("paste into the table's model, " + format_int(n) + " rows", took,
                    n == 10000 ? "(target <= 500 ms)" : "(target <= 5000 ms)");
    }

    // The same through the window: Ctrl+V on the grid, the step for undo
    // and the grid's redraw; undone (untimed) before the next run.
    window_bench bench(settings);
    // A paste ends with a notice, which here must not abort.
    bench.answers->notices_expected = true;
    Tfrm_tax_rates window(settings, bench.facts);
    window.show();
    auto* grid = window.findChild<QTableView*>(QStringLiteral("cxtvDebts"));
    for (int n : {10000, 100000}) {
        if (quick && n > 10000)
            break;
        QGuiApplication::clipboard()->setText(pasted_text(n));
        // Timed by hand rather than with best_seconds, so the undo after each paste stays outside
        // the time.
        double best = 1e300;
        for (int k = 0; k < 3; ++k) {
            const auto start = std::chrono::steady_clock::now();
            QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::sendEvent(grid, &paste);
            QCoreApplication::processEvents();
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            // After the events are processed the grid must show all n rows.
            if (grid->model()->rowCount() != n)
                std::abort();
            // Undo empties the grid again, so each repeat pastes into an empty table.
            trigger(window, "aUndo");
        }
        report_line("Ctrl+V in the window, " + format_int(n) + " rows", best,
                    n == 10000 ? "(target <= 500 ms)" : "(target <= 5000 ms)");
    }
}

// The peak resident memory of this process in MB, where the system tells it.
double peak_memory_mb()
{
    // VmHWM is the peak resident size in kB; e.g. "VmHWM:   307200 kB" gives 300 MB. Without this
    // file or line the result is 0, and the caller prints nothing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Runs in its own process, started by bench_window, so its memory peak covers only this case.
void bench_large_window(register_controller_class& settings)
{
    const int n = 100000;
    window_bench bench(settings);
    bench.write_document(n);
    Tfrm_tax_rates window(settings, bench.facts);
    window.show();
    // A single timed open of the 100,000-entry document.
    const double opened = best_seconds(1, [&] { trigger(window, "aLoadFromXML"); });
    report_line("open, " + format_int(n) + " entries", opened);

    // The longest the event loop went without turning while the run was on.
    using clock = std::chrono::steady_clock;
    double longest_pause = 0;
    const double analysed = best_seconds(1, [&] {
        analyse(window);
        auto last = clock::now();
        // Loops while a background_analysis child of the window exists; the longest gap between
        // two turns is the pause recorded.
        while (window.findChild<background_analysis*>()) {
            // Each turn handles events for at most 5 ms.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto now = clock::now();
            longest_pause = std::max(longest_pause, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        // One more turn after the run ends, so the protocol is shown before the timing stops.
        QCoreApplication::processEvents();
    });
    if (coloured_verdicts(protocol_box(window)) != n - 1)
        std::abort();
    report_line("analyse in the background until shown, " + format_int(n) + " entries", analysed);
    report_line("  longest pause of the window meanwhile", longest_pause, "(the window stays responsive)");
    // The process has done nothing but this case, so its peak is the peak of open, analyse and
    // show.
    const double peak = peak_memory_mb();
    if (peak > 0)
        std::printf("  peak memory of open + analyse + show, %s entries: %s MB  (target < 400 MB)\n",
                    format_int(n).c_str(), format_fixed2(peak, ".").c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen, with settings and documents of its own, never the user's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QApplication application(argc, argv);
    // A settings file inside the temporary folder, handed to the sections that build windows.
    const auto store =
        make_file_register_controller(settings.filePath(QStringLiteral("registry.reg")), "velmaris-bench");
    // The arguments without the program name.
    QStringList sections = application.arguments().mid(1);
    // --quick may appear anywhere; removeAll drops it so it is not taken for a section.
    const bool quick = sections.removeAll(QStringLiteral("--quick")) > 0;
    const auto wanted = [&sections](const char* section) {
        // No named section means every section runs, except large-window.
        return sections.isEmpty() || sections.contains(QLatin1String(section));
    };
    if (wanted("core"))
        bench_core(quick);
    if (wanted("assessment"))
        bench_assessment();
    if (wanted("documents"))
        bench_documents(quick);
    if (wanted("cli"))
        bench_cli(quick);
    if (wanted("pdf"))
        bench_pdf(quick);
    if (wanted("window"))
        bench_window(*store, quick);
    if (wanted("paste"))
        bench_paste(*store, quick);
    if (wanted("startup"))
        bench_startup(quick);
    // Runs only when named, which is how bench_window's child process reaches it.
    if (sections.contains(QStringLiteral("large-window")))
        bench_large_window(*store);
    return 0;
}
