// The protocol of an analysis as a self-contained HTML page, for saving,
// printing and the command line.
#pragma once

#include "app/analysis_run.h"
#include "app/tax_case.h"
#include "core/editions.h"
#include "core/tax_rates_ntrf.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <memory>
#include <vector>

struct protocol_report {
    QString source; // the document's file, shown when not empty
    QDateTime assessed_at;
    int category = -1; // the category selector's item index
    QString name;
    TItemsYear liabilities;                                   // the taxes that had to be paid
    TItemsYear debts;                                         // "Неуплаченные налоги"
    std::shared_ptr<limitation_defenition_interface> periods; // of the category; may be null
    int edition = default_edition_id;                         // the edition assessed under
    std::vector<std::shared_ptr<report_information_interface>> protocols;
    edition_comparison comparison; // a row per window, as the protocols
    QString refusal;               // why the analysis did not run, shown instead of protocols
};

// The report of one analysis of the case. The tables are copied as they are
// now, so that later edits do not change the report of an analysis made.
protocol_report make_protocol_report(const tax_case& subject,
                                     const std::shared_ptr<limitation_faces_interface>& limitations,
                                     const analysis_outcome& outcome, const QDateTime& assessed_at,
                                     const QString& source = {});

// "#rrggbb" of a colour value laid out as red in the low byte.
QString html_color(std::int32_t color_value);

// "Результат расчета носит справочный характер.": the closing note of a page.
inline constexpr const char* protocol_report_closing_note = "Результат расчета носит справочный характер.";

// One page with a section per report, closed by the note above.
QString protocol_report_html(const std::vector<protocol_report>& reports, const QLocale& locale);

// Writes the page atomically; throws std::runtime_error naming the file.
void write_protocol_report(const QString& path, const std::vector<protocol_report>& reports, const QLocale& locale);
