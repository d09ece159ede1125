#include "app/command_line.h"

#include "app/analysis_run.h"
#include "app/kvl_document.h"
#include "app/protocol_report.h"
#include "core/editions.h"
#include "core/number_format.h"

#include <QDir>

#include <array>
#include <exception>
#include <optional>
#include <vector>

namespace {

struct options {
    QStringList files;
    std::shared_ptr<limitation_faces_interface> periods; // from --periods, else null
    QString html;
    std::optional<int> edition; // from --edition, else the document's
    bool compare = false;
    bool help = false;
};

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

// nullopt with `problem` set when the arguments make no sense.
std::optional<options> parse_arguments(const QStringList& arguments, QString& problem)
{
    options parsed;
    for (int k = 0; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        const auto value_of = [&](const QString& name) -> std::optional<QString> {
            if (argument.startsWith(name + QLatin1Char('=')))
                return argument.mid(name.size() + 1);
            if (argument == name && k + 1 < arguments.size())
                return arguments[++k];
            return std::nullopt;
        };
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed.help = true;
        } else if (argument.startsWith(QLatin1String("--periods"))) {
            const auto value = value_of(QStringLiteral("--periods"));
            if (!value || parsed.periods) {
                problem = QStringLiteral("--periods нужно указать один раз: четыре целых числа через запятую");
                return std::nullopt;
            }
            parsed.periods = parse_periods(*value);
            if (!parsed.periods) {
                problem = QStringLiteral("--periods ожидает четыре целых числа через запятую: %1").arg(*value);
                return std::nullopt;
            }
        } else if (argument.startsWith(QLatin1String("--html"))) {
            const auto value = value_of(QStringLiteral("--html"));
            if (!value || value->isEmpty() || !parsed.html.isEmpty()) {
                problem = QStringLiteral("--html нужно указать один раз с именем файла");
                return std::nullopt;
            }
            parsed.html = *value;
        } else if (argument.startsWith(QLatin1String("--edition"))) {
            const auto value = value_of(QStringLiteral("--edition"));
            if (!value || parsed.edition) {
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
        } else if (argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-")) {
            problem = QStringLiteral("неизвестный параметр: %1").arg(argument);
            return std::nullopt;
        } else {
            parsed.files << argument;
        }
    }
    if (!parsed.help && parsed.files.isEmpty()) {
        problem = QStringLiteral("не указан ни один файл .kvl");
        return std::nullopt;
    }
    return parsed;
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
               "  --html ОТЧЕТ.html        записать отчет с протоколами в HTML\n"
               "  --help                   показать эту справку\n"
               "\n"
               "Код завершения: 0 - успешно, 3 - анализ не проведен, 2 - файл не прочитан или отчет не записан,\n"
               "64 - неверные параметры; при нескольких файлах - худший из них.\n")
        .arg(edition_ids())
        .arg(default_edition_id);
}

int run_command_line(const QStringList& arguments, QTextStream& out, QTextStream& err,
                     const command_line_environment& environment)
{
    QString problem;
    const auto parsed = parse_arguments(arguments, problem);
    if (!parsed) {
        err << "velmaris-cli: " << problem << "\n\n" << command_line_usage();
        return status_usage;
    }
    if (parsed->help) {
        out << command_line_usage();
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

    const bool several = parsed->files.size() > 1;
    std::vector<protocol_report> reports;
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
        const auto outcome = run_analysis(document.content, limitations, environment.facts.assessment());
        const auto report = make_protocol_report(document.content, limitations, outcome, environment.now,
                                                 QDir::toNativeSeparators(file));
        reports.push_back(report);

        if (!outcome.refusal.empty()) {
            if (several)
                err << QDir::toNativeSeparators(file) << ": ";
            err << report.refusal << '\n';
            status = worse(status, status_refused);
            continue;
        }
        if (several)
            out << "== " << QDir::toNativeSeparators(file) << '\n';
        for (const auto& protocol : outcome.protocols)
            for (const auto& line : protocol->get_lines())
                out << QString::fromStdString(line) << '\n';
        if (parsed->compare) {
            out << QString::fromUtf8(edition_comparison_heading) << '\n';
            for (const auto& row : outcome.comparison)
                out << QString::fromStdString(comparison_line(row)) << '\n';
        }
    }

    if (!parsed->html.isEmpty()) {
        try {
            write_protocol_report(parsed->html, reports, environment.facts.locale);
        } catch (const std::exception& error) {
            err << QString::fromUtf8(error.what()) << '\n';
            status = worse(status, status_unreadable);
        }
    }
    out.flush();
    err.flush();
    return status;
}
