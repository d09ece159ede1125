// velmaris-cli: the window's analysis over .kvl files, without a display.
#pragma once

#include "app/platform_facts.h"
#include "core/calendar.h"
#include "core/categories.h"
#include "core/legal_assessment.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct command_line_environment {
    // The stored limitation periods; may throw when the store is unreadable.
    std::function<std::shared_ptr<limitation_faces_interface>()> stored_limitations;
    platform_facts facts; // regional settings and today's year
    QDateTime now;        // the time of the assessment, for the report
};

// Exit statuses; with several files the worst one wins, in this order.
enum command_line_status {
    status_ok = 0,
    status_refused = 3,    // the analysis refused to run
    status_unreadable = 2, // a file could not be read, or the report not written
    status_usage = 64,
};

QString command_line_usage();

// What the arguments ask for.
struct command_line_options {
    QStringList files;
    std::shared_ptr<limitation_faces_interface> periods; // from --periods, else null
    QString html;                                        // the report's file; "-" for standard output
    std::optional<int> edition;                          // from --edition, else the document's
    // The category of the case, over the document's; a CSV file has none.
    std::optional<face_type> category;
    QString csv; // where --csv writes the document's tables, else empty
    bool compare = false;
    bool help = false;
    // The legal assessment and the release on payment (--assess), and what
    // the options set for them over the document's own settings.
    bool assess = false;
    std::optional<calendar_date> assessment_date;
    std::vector<due_date_override> due_dates;
    bool group = false;
    std::optional<calendar_date> pay_date;
    std::optional<int> fine_percent;
    std::optional<int> fine_divisor;
};

// The arguments (without the program name) read without running anything or
// touching a file; nullopt with `problem` set when they make no sense.
std::optional<command_line_options> parse_command_line(const QStringList& arguments, QString& problem);

// `arguments` without the program name. Protocol lines go to `out`,
// refusals and errors to `err`.
int run_command_line(const QStringList& arguments, QTextStream& out, QTextStream& err,
                     const command_line_environment& environment);
