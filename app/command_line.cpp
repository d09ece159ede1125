/*
 * Runs the command-line front end. parse_command_line turns the arguments into options;
 * run_command_line then reads each named document or CSV file, lays the options over it, runs it
 * through run_case and prints each window's protocol as it arrives, with an optional HTML report
 * written alongside. Comparison rows and assessment lines are gathered during the run and printed
 * after the protocol. Each failure maps to a status code, and worse keeps the most severe one
 * across all files, so a refused file does not hide an unreadable one.
 */
#include "app/command_line.h"

#include "app/analysis_run.h"
#include "app/case_csv_file.h"
#include "app/kvl_document.h"
#include "app/protocol_report.h"
#include "core/editions.h"
#include "core/entry_rules.h"
#include "core/number_format.h"
#include "core/program_identity.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace {

QString edition_ids() { return QString::fromStdString(edition_ids_text()); }

// "ML,MVL,CL,CVL" as a limitation set of both categories.
std::shared_ptr<limitation_faces_interface> parse_periods(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Exactly four parts are required; "1,2,3" or "1,2,3,4,5" gives nullptr, which the caller
    // reports as a bad --periods value.
    if (parts.size() != 4)
        return nullptr;
    std::array<std::int32_t, 4> values{};
    for (int k = 0; k < 4; ++k) {
        const auto value = parse_int32(parts[k].toStdString());
        if (!value)
            return nullptr;
        values[static_cast<std::size_t>(k)] = *value;
    }
    // The four values are passed on in the order the usage text gives them.
    return make_limitation_faces({values[0], values[1], values[2], values[3]});
}

// "2022=17.07.2023": a due date set by hand for a year of the entry range.
std::optional<due_date_override> parse_due_date(const QString& text)
{
    const auto parts = text.split(QLatin1Char('='));
    // A value with no "=", or with more than one, gives nullopt.
    if (parts.size() != 2)
        return std::nullopt;
    const auto year = parse_int32(parts[0].toStdString());
    const auto date = parse_date(parts[1].toStdString());
    // A year that year_entry_problem objects to is refused just like an unparsable one; the
    // caller's message states the allowed range.
    if (!year || !date || year_entry_problem(*year))
        return std::nullopt;
    return due_date_override{*year, *date};
}

bool is_csv_file(const QString& file) { return file.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive); }

int worse(int current, int next)
{
    // The ranks are usage 3, unreadable 2, refused 1 and anything else 0, and a tie keeps the
    // current status. For example, worse(status_refused, status_unreadable) gives
    // status_unreadable, and worse(status_unreadable, status_refused) also keeps
    // status_unreadable.
    const auto rank = [](int status) {
        switch (status) {
        case status_usage:
            return 3;
        case status_unreadable:
            return 2;
        case status_refused:
            return 1;
        default:
            return 0;
        }
    };
    return rank(next) > rank(current) ? next : current;
}

} // namespace

QString command_line_usage()
{
    // After %1 and %2 are filled, the two-argument arg call fills %3 with the document extension
    // and %4 with the program name.
    return QStringLiteral(
               "Использование: velmaris-cli ФАЙЛ%3 [ФАЙЛ%3 ...] [--periods ML,MVL,CL,CVL] [--edition ID]\n"
               "                            [--category 0|1] [--csv ТАБЛИЦЫ.csv]\n"
               "                            [--compare] [--html ОТЧЕТ.html] [--assess [--date ДД.ММ.ГГГГ]\n"
               "                            [--due ГОД=ДД.ММ.ГГГГ ...] [--group] [--pay-date ДД.ММ.ГГГГ]\n"
               "                            [--fine 0|20|40] [--fine-divisor N]]\n"
               "\n"
               "Проводит анализ документов %4 и выводит протокол каждого в UTF-8, строку за строкой.\n"
               "Вместо документа можно указать файл .csv с обеими таблицами дела (см. README).\n"
               "\n"
               "  --periods ML,MVL,CL,CVL  сроки давности в годах: физ. лицо (крупный, особо крупный размер),\n"
               "                           юр. лицо (крупный, особо крупный размер); без него берутся\n"
               "                           сохраненные в настройках программы\n"
               "  --edition ID             редакция ст.ст. 198, 199 УК РФ: %1;\n"
               "                           без него берется редакция документа (по умолчанию %2)\n"
               "  --category 0|1           категория дела: 0 - физическое лицо, 1 - юридическое лицо;\n"
               "                           для файлов .csv обязателен, для документов заменяет их категорию\n"
               "  --csv ТАБЛИЦЫ.csv        записать таблицы документа (одного) в файл CSV вместо анализа\n"
               "  --compare                после протокола вывести сравнение редакций (ст. 10 УК РФ)\n"
               "  --assess                 после протокола вывести правовую оценку каждого окна на дату\n"
               "                           (ст.ст. 9, 10, 15, 78 УК РФ) и сумму для освобождения при уплате\n"
               "  --date ДД.ММ.ГГГГ        дата оценки (по умолчанию сегодня или дата из документа)\n"
               "  --due ГОД=ДД.ММ.ГГГГ     срок уплаты налога за год вместо срока по правилу (можно повторять)\n"
               "  --group                  группой лиц по предварительному сговору (только ст. 199)\n"
               "  --pay-date ДД.ММ.ГГГГ    дата уплаты для расчета пеней (по умолчанию дата оценки)\n"
               "  --fine 0|20|40           ставка штрафа, % (ст. 122 НК РФ; по умолчанию 40)\n"
               "  --fine-divisor N         во сколько раз снижен штраф (ст. 114 НК РФ; по умолчанию 1)\n"
               "  --html ОТЧЕТ.html        записать отчет с протоколами в HTML; \"-\" или /dev/stdout - в\n"
               "                           стандартный вывод вместо протокола\n"
               "  --                       дальше только файлы, даже если имя начинается с \"-\"\n"
               "  --help                   показать эту справку\n"
               "\n"
               "Код завершения: 0 - успешно, 3 - анализ не проведен, 2 - файл не прочитан или отчет не записан,\n"
               "64 - неверные параметры; при нескольких файлах - худший из них.\n")
        .arg(edition_ids())
        .arg(default_edition_id)
        .arg(QString::fromUtf8(program_identity::document_extension), QString::fromUtf8(program_identity::name));
}

std::optional<command_line_options> parse_command_line(const QStringList& arguments, QString& problem)
{
    command_line_options parsed;
    bool options_ended = false;
    for (int k = 0; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        // A lone "-" and any argument that does not start with "-" are files, and after "--" every
        // argument is a file, so a file named "-x" can be passed as "-- -x".
        if (options_ended || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            parsed.files << argument;
            continue;
        }
        // "--name=value" or "--name value"; nullopt (with the problem told)
        // when the value is missing.
        const auto value_of = [&](const QString& name) -> std::optional<QString> {
            // An argument that differs from the name came as "--name=value", and the value is
            // whatever follows the "="; so "--html=" gives an empty value, which the --html and
            // --csv branches refuse.
            if (argument != name)
                return argument.mid(name.size() + 1);
            if (k + 1 < arguments.size())
                return arguments[++k];
            problem = QStringLiteral("не указано значение параметра %1").arg(name);
            return std::nullopt;
        };
        const auto is = [&argument](const char* name) {
            // Requiring the "=" keeps is("--fine") from matching "--fine-divisor" or any longer
            // option name.
            return argument == QLatin1String(name) || argument.startsWith(QLatin1String(name) + QLatin1Char('='));
        };
        if (argument == QLatin1String("--")) {
            options_ended = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Help is recorded but parsing continues, so an unknown or malformed option after
            // --help still fails.
            parsed.help = true;
        } else if (is("--periods")) {
            const auto value = value_of(QStringLiteral("--periods"));
            if (!value)
                return std::nullopt;
            // --periods, --html, --edition, --category and --csv are refused when repeated.
            // --date, --pay-date and the fine options take the last value given, and each --due
            // adds one override.
            if (parsed.periods) {
                problem = QStringLiteral("--periods нужно указать один раз: четыре целых числа через запятую");
                return std::nullopt;
            }
            parsed.periods = parse_periods(*value);
            if (!parsed.periods) {
                problem = QStringLiteral("--periods ожидает четыре целых числа через запятую: %1").arg(*value);
                return std::nullopt;
            }
        } else if (is("--html")) {
            const auto value = value_of(QStringLiteral("--html"));
            if (!value)
                return std::nullopt;
            if (value->isEmpty() || !parsed.html.isEmpty()) {
                problem = QStringLiteral("--html нужно указать один раз с именем файла");
                return std::nullopt;
            }
            parsed.html = *value;
        } else if (is("--edition")) {
            const auto value = value_of(QStringLiteral("--edition"));
            if (!value)
                return std::nullopt;
            if (parsed.edition) {
                problem = QStringLiteral("--edition нужно указать один раз: одна из редакций %1").arg(edition_ids());
                return std::nullopt;
            }
            const auto id = parse_int32(value->toStdString());
            // The id must both parse and name a known edition; the problem message lists the known
            // ids.
            if (!id || !find_edition(*id)) {
                problem = QStringLiteral("--edition ожидает одну из редакций %1: %2").arg(edition_ids(), *value);
                return std::nullopt;
            }
            parsed.edition = *id;
        } else if (is("--category")) {
            const auto value = value_of(QStringLiteral("--category"));
            if (!value)
                return std::nullopt;
            const auto index = parse_int32(value->toStdString());
            // An index that does not parse or has no category leaves face empty, and both that
            // case and a repeated option give the same message.
            const auto face = index ? face_of_index(*index) : std::nullopt;
            if (!face || parsed.category) {
                problem = QStringLiteral("--category нужно указать один раз: 0 (физическое лицо) или 1 (юридическое "
                                         "лицо): %1")
                              .arg(*value);
                return std::nullopt;
            }
            parsed.category = face;
        } else if (is("--csv")) {
            const auto value = value_of(QStringLiteral("--csv"));
            if (!value)
                return std::nullopt;
            if (value->isEmpty() || !parsed.csv.isEmpty()) {
                problem = QStringLiteral("--csv нужно указать один раз с именем файла");
                return std::nullopt;
            }
            parsed.csv = *value;
        } else if (argument == QLatin1String("--compare")) {
            parsed.compare = true;
        } else if (argument == QLatin1String("--assess")) {
            parsed.assess = true;
        } else if (argument == QLatin1String("--group")) {
            parsed.group = true;
        } else if (is("--date") || is("--pay-date")) {
            const QString name =
                argument.startsWith(QLatin1String("--date")) ? QStringLiteral("--date") : QStringLiteral("--pay-date");
            const auto value = value_of(name);
            if (!value)
                return std::nullopt;
            const auto date = parse_date(value->toStdString());
            if (!date) {
                problem = QStringLiteral("%1 ожидает дату ДД.ММ.ГГГГ: %2").arg(name, *value);
                return std::nullopt;
            }
            (name == QLatin1String("--date") ? parsed.assessment_date : parsed.pay_date) = *date;
        } else if (is("--due")) {
            const auto value = value_of(QStringLiteral("--due"));
            if (!value)
                return std::nullopt;
            const auto due = parse_due_date(*value);
            if (!due) {
                problem = QStringLiteral("--due ожидает ГОД=ДД.ММ.ГГГГ с годом от %1 до %2: %3")
                              .arg(first_entry_year)
                              .arg(last_entry_year)
                              .arg(*value);
                return std::nullopt;
            }
            // Overrides are kept in the order given; apply_legal_options then lets a later one for
            // the same year replace an earlier one.
            parsed.due_dates.push_back(*due);
        } else if (is("--fine") || is("--fine-divisor")) {
            const bool divisor = argument.startsWith(QLatin1String("--fine-divisor"));
            const QString name = divisor ? QStringLiteral("--fine-divisor") : QStringLiteral("--fine");
            const auto value = value_of(name);
            if (!value)
                return std::nullopt;
            const auto number = parse_int32(value->toStdString());
            // The divisor accepts any integer from 1 up, while the percent accepts only 0 and the
            // two rate constants.
            if (divisor && number && *number >= 1) {
                parsed.fine_divisor = *number;
            } else if (!divisor && number &&
                       (*number == 0 || *number == fine_percent_unintentional || *number == fine_percent_intentional)) {
                parsed.fine_percent = *number;
            } else {
                problem = divisor ? QStringLiteral("--fine-divisor ожидает целое число от 1: %1").arg(*value)
                                  : QStringLiteral("--fine ожидает 0, 20 или 40: %1").arg(*value);
                return std::nullopt;
            }
        } else {
            problem = QStringLiteral("неизвестный параметр: %1").arg(argument);
            return std::nullopt;
        }
    }
    // With --help the file and combination checks below are skipped, so "--help" on its own is
    // valid.
    if (parsed.help)
        return parsed;
    if (parsed.files.isEmpty()) {
        problem =
            QStringLiteral("не указан ни один файл %1").arg(QString::fromUtf8(program_identity::document_extension));
        return std::nullopt;
    }
    // A CSV file carries no category, so without --category any .csv among the files fails here,
    // before anything is read.
    if (!parsed.category) {
        for (const QString& file : parsed.files) {
            if (is_csv_file(file)) {
                problem = QStringLiteral("в файле CSV нет категории дела: укажите --category 0 (физическое лицо) "
                                         "или 1 (юридическое лицо) для %1")
                              .arg(file);
                return std::nullopt;
            }
        }
    }
    // --csv only converts one document's tables and runs no analysis, so it cannot be combined
    // with several files or with any analysis output.
    if (!parsed.csv.isEmpty() &&
        (parsed.files.size() != 1 || !parsed.html.isEmpty() || parsed.compare || parsed.assess)) {
        problem = QStringLiteral("--csv записывает таблицы одного документа: укажите один файл и не указывайте "
                                 "--html, --compare и --assess");
        return std::nullopt;
    }
    return parsed;
}

namespace {

// "-" and /dev/stdout: the report is the output, and the protocol is not
// printed beside it.
bool is_standard_output(const QString& path)
{
    // Only these two spellings are recognised; any other path to standard output is treated as an
    // ordinary file.
    return path == QLatin1String("-") || path == QLatin1String("/dev/stdout");
}

// The input that an output file would replace, whatever the spelling or
// links lead there; empty when there is none.
QString input_under(const QString& output, const command_line_options& options)
{
    if (output.isEmpty() || is_standard_output(output))
        return {};
    // canonicalFilePath resolves links and relative parts, so "./case" and "case" compare equal.
    const QString written = QFileInfo(output).canonicalFilePath();
    if (written.isEmpty()) // not there yet, so it is no input either
        return {};
    for (const QString& file : options.files)
        if (QFileInfo(file).canonicalFilePath() == written)
            return file;
    return {};
}

// The case of a document or of a CSV file of its tables.
kvl_document read_case_file(const QString& file, const command_line_options& options, const QString& decimal_separator)
{
    kvl_document document;
    // A .csv file yields only the two tables, with the other case fields as a new case has them;
    // any other file is read as a document.
    if (is_csv_file(file))
        document.content = read_case_csv_file(file);
    else
        document = read_kvl_document(file, decimal_separator);
    // --category replaces whatever category the document stored, and it is the only way a CSV case
    // gets a category.
    if (options.category)
        document.content.category = options.category;
    return document;
}

// The options' legal settings over the document's: a due date given for a
// year replaces the document's one for that year.
void apply_legal_options(const command_line_options& options, legal_settings& legal)
{
    for (const auto& due : options.due_dates) {
        // All of the document's entries for that year are dropped before the new one is added,
        // which leaves exactly one override for the year.
        std::erase_if(legal.due_dates, [&](const due_date_override& set) { return set.year == due.year; });
        legal.due_dates.push_back(due);
    }
    // --group can only switch the flag on; a document that already sets it keeps it without the
    // option.
    if (options.group)
        legal.group_by_prior_agreement = true;
    if (options.assessment_date)
        legal.assessment_date = options.assessment_date;
    if (options.pay_date)
        legal.pay_date = options.pay_date;
    if (options.fine_percent)
        legal.fine_percent = *options.fine_percent;
    if (options.fine_divisor)
        legal.fine_divisor = *options.fine_divisor;
}

// The legal assessment's lines of a window: its own and, for a crime, what
// paying releases from.
void add_assessment_lines(QStringList& lines, const window_result& window, const release_terms& terms,
                          const std::string& decimal_separator)
{
    // The line is built from the window's legal assessment and the years recorded in its
    // comparison row.
    lines << QString::fromStdString(legal_assessment_line(window.legal, window.comparison.years));
    // Only a window with a release amount adds the release line, and run_case gives one only to an
    // assessed window with liability.
    if (window.release)
        lines << QString::fromStdString(release_line(*window.release, terms, decimal_separator));
}

} // namespace

int run_command_line(const QStringList& arguments, QTextStream& out, QTextStream& err,
                     const command_line_environment& environment)
{
    QString problem;
    // parse_command_line sets problem on every nullopt it returns, so once past the check below,
    // parsed always holds a value.
    const auto parsed = parse_command_line(arguments, problem);
    if (parsed && !parsed->help) {
        // Outputs are checked against inputs before anything is read, since writing over an
        // analysed file would destroy it. The --csv check runs second, so its message wins if both
        // outputs collide.
        if (const QString input = input_under(parsed->html, *parsed); !input.isEmpty())
            problem = QStringLiteral("отчет нельзя записать в анализируемый документ «%1»: документ был бы утерян")
                          .arg(QDir::toNativeSeparators(input));
        if (const QString input = input_under(parsed->csv, *parsed); !input.isEmpty())
            problem = QStringLiteral("таблицы нельзя записать в сам документ «%1»: документ был бы утерян")
                          .arg(QDir::toNativeSeparators(input));
    }
    if (!problem.isEmpty()) {
        err << "velmaris-cli: " << problem << "\n\n" << command_line_usage();
        err.flush();
        return status_usage;
    }
    // --help prints the usage to out and succeeds even when files were also given.
    if (parsed->help) {
        out << command_line_usage();
        out.flush();
        return status_ok;
    }

    int status = status_ok;
    // An explicit --periods takes precedence over the stored settings.
    auto limitations = parsed->periods;
    if (!limitations) {
        // When the stored settings cannot be read, limitations stays null. analysis_refusal then
        // refuses every case, so each file ends as refused instead of the whole run stopping.
        try {
            limitations = environment.stored_limitations();
        } catch (const std::exception& error) {
            // As in the window: the message, then no periods to work with.
            err << QString::fromUtf8(error.what()) << '\n';
        }
    }

    // The report is written as the analysis goes, so that neither it nor the
    // protocols are ever held whole.
    const bool report_is_output = is_standard_output(parsed->html);
    // At most one of these owns the writer: output_report for standard output, or report_file for
    // a file. report points at whichever exists and stays null without --html or when the file
    // cannot be opened.
    std::optional<protocol_report_writer> output_report;
    std::unique_ptr<protocol_report_file> report_file;
    protocol_report_writer* report = nullptr;
    if (report_is_output) {
        report = &output_report.emplace(out, environment.facts.locale);
    } else if (!parsed->html.isEmpty()) {
        try {
            report_file = std::make_unique<protocol_report_file>(parsed->html, environment.facts.locale);
            report = &report_file->writer();
        } catch (const std::exception& error) {
            err << QString::fromUtf8(error.what()) << '\n';
            // A report file that cannot be created sets the status to unreadable, but the files
            // are still analysed and their protocols printed.
            status = worse(status, status_unreadable);
        }
    }
    // Protocols, comparison rows and assessment lines go to out only when out is not carrying the
    // report.
    const bool print = !report_is_output;

    const bool several = parsed->files.size() > 1;
    for (const QString& file : parsed->files) {
        kvl_document document;
        try {
            document = read_case_file(file, *parsed, environment.facts.decimal_separator());
            // Told, not refused: the exit status stays as the run makes it.
            if (const QString unreadable = document.unreadable.message(QDir::toNativeSeparators(file));
                !unreadable.isEmpty())
                err << unreadable << '\n';
            // With --csv the tables are written and the rest of the loop is skipped; a write
            // failure is caught below, just like a read failure.
            if (!parsed->csv.isEmpty()) {
                write_case_csv_file(parsed->csv, document.content, environment.facts.decimal_separator());
                continue;
            }
        } catch (const std::exception& error) {
            // The file name is put in front of the error only for .csv files, and only when
            // several files are given.
            if (is_csv_file(file) && several)
                err << QDir::toNativeSeparators(file) << ": ";
            err << QString::fromUtf8(error.what()) << '\n';
            status = worse(status, status_unreadable);
            // An unreadable file is skipped, and the remaining files are still processed.
            continue;
        }
        // --edition replaces the document's edition before the legal options are applied, so the
        // run sees both.
        if (parsed->edition)
            document.content.edition = *parsed->edition;
        apply_legal_options(*parsed, document.content.legal);
        // A document without a category keeps the selector's initial one.
        const auto& subject = document.content;
        const QString shown_name = QDir::toNativeSeparators(file);
        // The section and the protocol begin with the first window, so that
        // a run refused at any point has printed nothing of its own.
        bool begun = false;
        // Writes the report section's head once; with an empty refusal, the head also records the
        // assessment date and release terms the results rest on. begun is set even without a
        // report, so the "==" file heading is printed only once.
        const auto begin = [&](const QString& refusal) {
            begun = true;
            if (!report)
                return;
            protocol_report head = protocol_report_head(subject, limitations, refusal, environment.now, shown_name);
            if (refusal.isEmpty()) {
                head.assessment_date = assessment_date_of(subject, environment.facts.assessment());
                head.terms = release_terms_of(subject, environment.facts.assessment());
            }
            report->begin_section(head);
        };
        // The rows of the comparison follow the protocols; only they are kept.
        edition_comparison comparison;
        // The comparison is kept when the report needs it for end_section, or when it is printed
        // after the protocol.
        const bool keep_comparison = report || (parsed->compare && print);
        const auto assessment = environment.facts.assessment();
        const release_terms terms = release_terms_of(subject, assessment);
        // Assessment lines are buffered window by window and printed only after the comparison,
        // once the run has finished.
        QStringList assessment_lines;
        // The report's legal assessment and release follow the comparison.
        std::vector<window_legal_assessment> legal;
        std::vector<std::optional<release_amount>> release;
        const auto outcome = run_case(subject, limitations, assessment, [&](window_result&& window) {
            if (!begun) {
                // The head is written at the first window, so a refused run, which gives the sink
                // nothing, opens its section only through the refusal path below.
                begin({});
                // With several files, the "== name" line marks where each file's printed protocol
                // starts.
                if (several && print)
                    out << "== " << shown_name << '\n';
            }
            if (print)
                for (const auto& line : window.protocol->get_lines())
                    out << QString::fromStdString(line) << '\n';
            if (report)
                report->add_protocol(*window.protocol);
            if (parsed->assess && print)
                add_assessment_lines(assessment_lines, window, terms, assessment.decimal_separator);
            if (report) {
                legal.push_back(window.legal);
                release.push_back(window.release);
            }
            // Moving the row out is the last step, because nothing after it in the sink reads
            // window.comparison.
            if (keep_comparison)
                comparison.push_back(std::move(window.comparison));
        });
        // No cancel flag is passed to run_case, so the outcome is either completed or refused.
        if (!outcome.refusal.empty()) {
            const QString refusal = QString::fromStdString(outcome.refusal);
            // A refused case still gets a report section, with the refusal in its head; the
            // message then goes to err, and the file counts as refused.
            begin(refusal);
            if (several)
                err << shown_name << ": ";
            err << refusal << '\n';
            status = worse(status, status_refused);
            continue;
        }
        // end_section receives the comparison rows, legal assessments and releases in window
        // order, one of each per window.
        if (report)
            report->end_section(comparison, legal, release);
        if (parsed->compare && print) {
            out << QString::fromUtf8(edition_comparison_heading) << '\n';
            for (const auto& row : comparison)
                out << QString::fromStdString(comparison_line(row)) << '\n';
        }
        if (parsed->assess && print) {
            // The heading carries the date the windows were assessed on: the one from --date or
            // the document, otherwise today.
            out << QString::fromStdString(legal_assessment_heading(assessment_date_of(subject, assessment))) << '\n';
            for (const auto& line : assessment_lines)
                out << line << '\n';
        }
    }

    // Standard output is finished in place. A report file is committed only here, after every
    // file, and a commit failure sets the status to unreadable.
    if (output_report) {
        output_report->finish();
    } else if (report_file) {
        try {
            report_file->commit();
        } catch (const std::exception& error) {
            err << QString::fromUtf8(error.what()) << '\n';
            status = worse(status, status_unreadable);
        }
    }
    // Both streams are flushed before the status is returned, whatever the outcome.
    out.flush();
    err.flush();
    return status;
}
