// Benchmarks of Velmaris on generated data. Not a test: it prints figures.
//   velmaris-bench [--quick] [core|documents|window|startup ...]
// --quick leaves out the largest sizes; named sections run alone.
#include "app/analysis_run.h"
#include "app/kvl_document.h"
#include "bench_util.h"
#include "settings/platform_registry.h"
#include "settings/register_ctrlr.h"

#include "app/platform_facts.h"
#include "ui/subject_datasource.h"
#include "ui/tax_rates.h"
#include "ui/user_prompts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

void bench_core(bool quick)
{
    std::puts("== analysis core: all windows of the second table, 30 liabilities");
    const auto limitations = make_limitation_faces({2, 5, 0, 0});
    tax_case subject;
    subject.liabilities = generated_list(30, 1000000);
    double previous = 0;
    for (int n : {1000, 10000, 100000}) {
        if (quick && n > 10000)
            break;
        subject.debts = generated_list(n, 100000);
        const double took = best_seconds(7, [&] {
            const auto outcome = run_analysis(subject, limitations, {",", 2026});
            if (outcome.protocols.size() != static_cast<std::size_t>(n - 1))
                std::abort();
        });
        report_line("analysis, " + format_int(n) + " entries", took,
                    previous > 0 ? "(" + ratio_text(took, previous) + " the previous size)" : "");
        previous = took;
    }
}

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
    for (int pairs : {1000, 10000, 100000}) {
        if (quick && pairs > 10000)
            break;
        kvl_document written;
        written.content.name = QStringLiteral("Иванов Иван Иванович");
        written.content.debts = generated_list(pairs / 2, 100000.25);
        written.content.liabilities = generated_list(pairs - pairs / 2, 1000000.5);
        const QString path = folder.filePath(QStringLiteral("bench-%1.kvl").arg(pairs));
        const double wrote = best_seconds(7, [&] { write_kvl_document(path, written, QStringLiteral(",")); });
        const double read = best_seconds(7, [&] {
            const auto document = read_kvl_document(path, QStringLiteral(","));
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
            report_line("xmllint --noout, " + size, lint, "(read is " + ratio_text(read, lint) + " xmllint)");
        previous_read = read;
        previous_write = wrote;
    }
}

// Mean wall time of starting `program` with `arguments` and waiting for its
// end, alternating nothing else: the caller interleaves the programs.
double process_seconds(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    return best_seconds(1, [&] {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            std::abort();
    });
}

void bench_startup(bool quick)
{
    std::puts("== start-up: process start to the main window shown and idle (offscreen)");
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
    process_seconds(velmaris, {QStringLiteral("--quit-when-idle")}, environment); // first start creates folders
    for (int k = 0; k < runs; ++k) {
        program_times.push_back(process_seconds(velmaris, {QStringLiteral("--quit-when-idle")}, environment));
        bare_times.push_back(process_seconds(bare, {}, environment));
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double program = median(program_times);
    const double reference = median(bare_times);
    report_line("bare Qt window, median of " + format_int(runs), reference);
    report_line("velmaris --quit-when-idle, median of " + format_int(runs), program,
                "(" + ratio_text(program, reference) + " the bare window)");
}

// Answers the open dialog with one file; any message means the run failed.
class bench_prompts final : public user_prompts {
public:
    QString file;
    void notice(QWidget*, const QString&, const QString& text) override { fail(text); }
    void error(QWidget*, const QString& text) override { fail(text); }
    bool confirm(QWidget*, const QString&) override { return true; }
    save_answer ask_save(QWidget*, const QString&) override { return save_answer::discard; }
    int exec_dialog(QDialog&) override { return 0; }
    void about(QWidget*, const QString&, const QString&) override {}
    QString open_file_name(QWidget*, const QString&, const file_dialog_setup&) override { return file; }
    QString save_file_name(QWidget*, const QString&, const file_dialog_setup&) override { return {}; }

private:
    [[noreturn]] static void fail(const QString& text)
    {
        std::fputs(("unexpected message: " + text.toStdString() + "\n").c_str(), stderr);
        std::abort();
    }
};

// Verdict lines painted, counted from the box itself: a line begins a
// paragraph or follows a line separator.
int coloured_verdicts(const QPlainTextEdit& box)
{
    const QString verdict = QStringLiteral("Сумма признается как:");
    const QString text = box.document()->toRawText();
    QTextCursor cursor(box.document());
    int count = 0;
    for (qsizetype at = text.indexOf(verdict); at >= 0; at = text.indexOf(verdict, at + 1)) {
        if (at > 0 && text[at - 1] != QChar::LineSeparator && text[at - 1] != QChar::ParagraphSeparator)
            continue;
        cursor.setPosition(static_cast<int>(at) + 1);
        count += cursor.charFormat().background().color() != QColor(255, 251, 240);
    }
    return count;
}

void bench_window(register_controller_class& settings, bool quick)
{
    std::puts("== window: open a document and press \"Проанализировать\" (30 liabilities, offscreen)");
    QTemporaryDir folder;
    auto* answers = new bench_prompts;
    set_prompts(std::unique_ptr<user_prompts>(answers));
    settings.save_member_limitation(2, 5);

    platform_facts facts;
    facts.locale = QLocale(QLocale::Russian, QLocale::Russia);
    facts.current_year = 2026;
    facts.documents_folder = folder.path();
    double previous = 0;
    for (int n : {100, 1000, 10000}) {
        if (quick && n > 1000)
            break;
        answers->file = folder.filePath(QStringLiteral("window-%1.kvl").arg(n));
        // Every verdict line gets a colour other than the cream of the box.
        kvl_document document;
        document.content.name = QStringLiteral("Иванов");
        document.content.debts = generated_list(n, 1000000);
        document.content.liabilities = generated_list(30, 5000000);
        write_kvl_document(answers->file, document, QStringLiteral(","));
        Tfrm_tax_rates window(settings, facts);
        window.show();
        auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("rProtocol"));
        auto* open = window.findChild<QAction*>(QStringLiteral("aLoadFromXML"));
        auto* analyse = window.findChild<QPushButton*>(QStringLiteral("bAnalysis"));
        const double took = best_seconds(3, [&] {
            open->trigger();
            analyse->click();
            QCoreApplication::processEvents();
        });
        if (coloured_verdicts(*box) != n - 1)
            std::abort();
        report_line("open + analyse + render, " + format_int(n) + " entries", took,
                    previous > 0 ? "(" + ratio_text(took, previous) + " the previous size)" : "");
        previous = took;
    }
    set_prompts(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen, with settings and documents of its own, never the user's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QApplication application(argc, argv);
    const auto store =
        make_file_register_controller(settings.filePath(QStringLiteral("registry.reg")), "velmaris-bench");
    QStringList sections = application.arguments().mid(1);
    const bool quick = sections.removeAll(QStringLiteral("--quick")) > 0;
    const auto wanted = [&sections](const char* section) {
        return sections.isEmpty() || sections.contains(QLatin1String(section));
    };
    if (wanted("core"))
        bench_core(quick);
    if (wanted("documents"))
        bench_documents(quick);
    if (wanted("window"))
        bench_window(*store, quick);
    if (wanted("startup"))
        bench_startup(quick);
    return 0;
}
