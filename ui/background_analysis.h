// The analysis of a large case on a thread of its own: the run, the protocol
// box's document and the report are all made there, so the window keeps
// painting and can cancel. The window stays blocked for input meanwhile (the
// busy dialog is modal), which keeps the tables the thread reads unchanged.
#pragma once

#include "app/analysis_run.h"
#include "app/protocol_report.h"
#include "app/tax_case.h"

#include <QObject>
#include <QTextDocument>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class background_analysis : public QObject {
    Q_OBJECT
public:
    // By default, cases with at least this many unpaid entries are analysed
    // off the GUI thread; smaller ones finish before a user would notice a
    // pause.
    static constexpr int from_entries = 20000;

    struct result {
        analysis_outcome outcome;
        // Both only for a run that went ahead.
        std::unique_ptr<QTextDocument> document;
        std::optional<protocol_report> report;
        // The message of whatever the thread failed with; empty otherwise.
        QString failure;
    };

    background_analysis(tax_case subject, std::shared_ptr<limitation_faces_interface> limitations,
                        assessment_environment environment, QObject* parent);
    // Cancels and waits for the thread.
    ~background_analysis() override;

    // Nothing is reported after this; the thread stops at its next check and
    // the object deletes itself when the thread has ended.
    void cancel();
    // The result, once `finished` has been emitted.
    result take_result() { return std::move(result_); }

signals:
    // On the GUI thread, unless cancelled first.
    void finished();

private:
    tax_case subject_;
    std::shared_ptr<limitation_faces_interface> limitations_;
    assessment_environment environment_;
    result result_;
    std::atomic<bool> cancelled_{false};
    std::thread thread_;

    void run();
};
