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
#include <QTextStream>

#include <memory>
#include <optional>
#include <span>
#include <vector>

class QFileDevice;
class replacing_file;

struct protocol_report {
    QString source; // the document's file, shown when not empty
    QDateTime assessed_at;
    std::optional<face_type> category; // none chosen
    QString name;
    TItemsYear liabilities;                                   // the taxes that had to be paid
    TItemsYear debts;                                         // "Неуплаченные налоги"
    std::shared_ptr<limitation_defenition_interface> periods; // of the category; may be null
    int edition = default_edition_id;                         // the edition assessed under
    std::vector<std::shared_ptr<report_information_interface>> protocols;
    edition_comparison comparison; // a row per window, as the protocols
    QString refusal;               // why the analysis did not run, shown instead of protocols
    // The legal assessment on its date and the release on payment, a row per
    // window as the protocols; the section is left out without a date.
    std::optional<calendar_date> assessment_date;
    release_terms terms;
    std::vector<window_legal_assessment> legal;
    std::vector<std::optional<release_amount>> release;
    // The window's protocol box was changed by hand: the report says that it
    // holds the computed protocol, not those edits.
    bool protocol_edited_by_hand = false;
};

inline constexpr const char* protocol_edited_by_hand_note =
    "Протокол в окне программы изменен вручную; отчет содержит протокол в том виде, в каком он был рассчитан.";

// The report of one analysis of the case. The tables are copied as they are
// now, so that later edits do not change the report of an analysis made.
protocol_report make_protocol_report(const tax_case& subject,
                                     const std::shared_ptr<limitation_faces_interface>& limitations,
                                     const analysis_outcome& outcome, const QDateTime& assessed_at,
                                     const QString& source = {});

// The report's facts and tables without protocols, for a writer that gets the
// protocols as the analysis makes them. The tables are shared with the case,
// not copied: the case must not change while the report is written.
protocol_report protocol_report_head(const tax_case& subject,
                                     const std::shared_ptr<limitation_faces_interface>& limitations,
                                     const QString& refusal, const QDateTime& assessed_at, const QString& source = {});

// "#rrggbb" of a colour value laid out as red in the low byte.
QString html_color(std::int32_t color_value);

// "Результат расчета носит справочный характер.": the closing note of a page.
inline constexpr const char* protocol_report_closing_note = "Результат расчета носит справочный характер.";

// The lines for whoever prepared the report, before the closing note.
inline constexpr const char* protocol_report_preparer_line = "Расчет выполнил: ____________ / ____________ /";
inline constexpr const char* protocol_report_date_line = "Дата: ________";

// One page with a section per report, closed by the preparer's lines and the
// note above.
QString protocol_report_html(const std::vector<protocol_report>& reports, const QLocale& locale);

// Writes the page atomically; throws std::runtime_error naming the file.
void write_protocol_report(const QString& path, const std::vector<protocol_report>& reports, const QLocale& locale);

// Makes the page of protocol_report_html piece by piece, so that a report of
// any length is never held whole: the protocols can be added one by one as
// the analysis makes them. The head of the page is written at once.
class protocol_report_writer {
public:
    protocol_report_writer(QTextStream& out, const QLocale& locale);

    // A report's whole section.
    void add_section(const protocol_report& report);

    // The same in parts: the section up to its protocols (those of `head`
    // are not used; a refused report's section is whole with it), then the
    // protocols, then the rest with the comparison of the editions.
    void begin_section(const protocol_report& head);
    void add_protocol(report_information_interface& protocol);
    void end_section(const edition_comparison& comparison, std::span<const window_legal_assessment> legal = {},
                     std::span<const std::optional<release_amount>> release = {});

    // The closing note of the page.
    void finish();

private:
    QTextStream& out_;
    QLocale locale_;
    bool refused_ = false;
    std::optional<calendar_date> assessment_date_;
    release_terms terms_;

    void write_legal_assessment(const edition_comparison& comparison, std::span<const window_legal_assessment> legal);
    void write_release(const edition_comparison& comparison, std::span<const std::optional<release_amount>> release);
};

// The page written into a file as it is made. A regular file (or a new one)
// is replaced as a whole by commit(), and stays as it was when commit() is
// never reached; a device or a pipe (/dev/stdout) is written directly.
// Failures throw std::runtime_error naming the file.
class protocol_report_file {
public:
    protocol_report_file(const QString& path, const QLocale& locale);
    ~protocol_report_file();
    protocol_report_file(const protocol_report_file&) = delete;
    protocol_report_file& operator=(const protocol_report_file&) = delete;

    protocol_report_writer& writer() { return *writer_; }
    // Ends the page and puts the file in place.
    void commit();

private:
    [[noreturn]] void fail(const QString& reason) const;

    QString path_;
    std::unique_ptr<replacing_file> replacement_; // a regular file, replaced whole
    std::unique_ptr<QFileDevice> device_;         // a device or a pipe, written as it is
    QFileDevice* file_ = nullptr;                 // the one of them written
    QTextStream stream_;
    std::optional<protocol_report_writer> writer_;
};
