#include "app/command_line.h"

#include "app/analysis_run.h"
#include "app/kvl_document.h"
#include "app/protocol_report.h"
#include "core/editions.h"
#include "core/number_format.h"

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
    if (parts.size() != 4)
        return nullptr;
    std::array<std::int32_t, 4> values{};
    for (int k = 0; k < 4; ++k) {
        const auto value = parse_int32(parts[k].toStdString());
        if (!value)
            return nullptr;
        values[static_cast<std::size_t>(k)] = *value;
    }
    return make_limitation_faces({values[0], values[1], values[2], values[3]});
}

int worse(int current, int next)
{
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
    return QStringLiteral(
               "Использование: velmaris-cli ФАЙЛ.kvl [ФАЙЛ.kvl ...] [--periods ML,MVL,CL,CVL] [--edition ID]\n"
               "                            [--compare] [--html ОТЧЕТ.html]\n"
               "\n"
               "Проводит анализ документов Velmaris и выводит протокол каждого в UTF-8, строку за строкой.\n"
               "\n"
               "  --periods ML,MVL,CL,CVL  сроки давности в годах: физ. лицо (крупный, особо крупный размер),\n"
               "                           юр. лицо (крупный, особо крупный размер); без него берутся\n"
               "                           сохраненные в настройках программы\n"
               "  --edition ID             редакция ст.ст. 198, 199 УК РФ: %1;\n"
               "                           без него берется редакция документа (по умолчанию %2)\n"
               "  --compare                после протокола вывести сравнение редакций (ст. 10 УК РФ)\n"
               "  --html ОТЧЕТ.html        записать отчет с протоколами в HTML; \"-\" или /dev/stdout - в\n"
               "                           стандартный вывод вместо протокола\n"
               "  --                       дальше только файлы, даже если имя начинается с \"-\"\n"
               "  --help                   показать эту справку\n"
               "\n"
               "Код завершения: 0 - успешно, 3 - анализ не проведен, 2 - файл не прочитан или отчет не записан,\n"
               "64 - неверные параметры; при нескольких файлах - худший из них.\n")
        .arg(edition_ids())
        .arg(default_edition_id);
}

std::optional<command_line_options> parse_command_line(const QStringList& arguments, QString& problem)
{
    command_line_options parsed;
    bool options_ended = false;
    for (int k = 0; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        if (options_ended || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            parsed.files << argument;
            continue;
        }
        // "--name=value" or "--name value"; nullopt (with the problem told)
        // when the value is missing.
        const auto value_of = [&](const QString& name) -> std::optional<QString> {
            if (argument != name)
                return argument.mid(name.size() + 1);
            if (k + 1 < arguments.size())
                return arguments[++k];
            problem = QStringLiteral("не указано значение параметра %1").arg(name);
            return std::nullopt;
        };
        const auto is = [&argument](const char* name) {
            return argument == QLatin1String(name) || argument.startsWith(QLatin1String(name) + QLatin1Char('='));
        };
        if (argument == QLatin1String("--")) {
            options_ended = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed.help = true;
        } else if (is("--periods")) {
            const auto value = value_of(QStringLiteral("--periods"));
            if (!value)
                return std::nullopt;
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
            if (!id || !find_edition(*id)) {
                problem = QStringLiteral("--edition ожидает одну из редакций %1: %2").arg(edition_ids(), *value);
                return std::nullopt;
            }
            parsed.edition = *id;
        } else if (argument == QLatin1String("--compare")) {
            parsed.compare = true;
        } else {
            problem = QStringLiteral("неизвестный параметр: %1").arg(argument);
            return std::nullopt;
        }
    }
    if (!parsed.help && parsed.files.isEmpty()) {
        problem = QStringLiteral("не указан ни один файл .kvl");
        return std::nullopt;
    }
    return parsed;
}

namespace {

// "-" and /dev/stdout: the report is the output, and the protocol is not
// printed beside it.
bool is_standard_output(const QString& path)
{
    return path == QLatin1String("-") || path == QLatin1String("/dev/stdout");
}

// The input that the report would replace, whatever the spelling or links
// lead there; empty when there is none.
QString input_under_report(const command_line_options& options)
{
    if (options.html.isEmpty() || is_standard_output(options.html))
        return {};
    const QString report = QFileInfo(options.html).canonicalFilePath();
    if (report.isEmpty()) // not there yet, so it is no input either
        return {};
    for (const QString& file : options.files)
        if (QFileInfo(file).canonicalFilePath() == report)
            return file;
    return {};
}

} // namespace

int run_command_line(const QStringList& arguments, QTextStream& out, QTextStream& err,
                     const command_line_environment& environment)
{
    QString problem;
    const auto parsed = parse_command_line(arguments, problem);
    if (parsed && !parsed->help) {
        const QString input = input_under_report(*parsed);
        if (!input.isEmpty())
            problem = QStringLiteral("отчет нельзя записать в анализируемый документ «%1»: документ был бы утерян")
                          .arg(QDir::toNativeSeparators(input));
    }
    if (!problem.isEmpty()) {
        err << "velmaris-cli: " << problem << "\n\n" << command_line_usage();
        err.flush();
        return status_usage;
    }
    if (parsed->help) {
        out << command_line_usage();
        out.flush();
        return status_ok;
    }

    int status = status_ok;
    auto limitations = parsed->periods;
    if (!limitations) {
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
            status = worse(status, status_unreadable);
        }
    }
    const bool print = !report_is_output;

    const bool several = parsed->files.size() > 1;
    for (const QString& file : parsed->files) {
        kvl_document document;
        try {
            document = read_kvl_document(file, environment.facts.decimal_separator());
        } catch (const std::exception& error) {
            err << QString::fromUtf8(error.what()) << '\n';
            status = worse(status, status_unreadable);
            continue;
        }
        if (parsed->edition)
            document.content.edition = *parsed->edition;
        // A document without a category keeps the selector's initial one.
        const auto& subject = document.content;
        const QString shown_name = QDir::toNativeSeparators(file);
        // The section and the protocol begin with the first window, so that
        // a run refused at any point has printed nothing of its own.
        bool begun = false;
        const auto begin = [&](const QString& refusal) {
            begun = true;
            if (report)
                report->begin_section(protocol_report_head(subject, limitations, refusal, environment.now, shown_name));
        };
        // The rows of the comparison follow the protocols; only they are kept.
        edition_comparison comparison;
        const bool keep_comparison = report || (parsed->compare && print);
        const auto outcome =
            run_case(subject, limitations, environment.facts.assessment(), [&](window_result&& window) {
                if (!begun) {
                    begin({});
                    if (several && print)
                        out << "== " << shown_name << '\n';
                }
                if (print)
                    for (const auto& line : window.protocol->get_lines())
                        out << QString::fromStdString(line) << '\n';
                if (report)
                    report->add_protocol(*window.protocol);
                if (keep_comparison)
                    comparison.push_back(std::move(window.comparison));
            });
        if (!outcome.refusal.empty()) {
            const QString refusal = QString::fromStdString(outcome.refusal);
            begin(refusal);
            if (several)
                err << shown_name << ": ";
            err << refusal << '\n';
            status = worse(status, status_refused);
            continue;
        }
        if (report)
            report->end_section(comparison);
        if (parsed->compare && print) {
            out << QString::fromUtf8(edition_comparison_heading) << '\n';
            for (const auto& row : comparison)
                out << QString::fromStdString(comparison_line(row)) << '\n';
        }
    }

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
    out.flush();
    err.flush();
    return status;
}
