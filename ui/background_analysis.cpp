/*
 * Runs the analysis, then builds the protocol document and the report, on a thread the constructor
 * starts. When the work is done, a queued call back to this object emits `finished`, or deletes
 * the object, on the object's own thread. The `cancelled_` flag is shared by both threads and is
 * passed to the analysis and to the document builder.
 */
#include "ui/background_analysis.h"

#include "ui/protocol_view.h"

#include <QDateTime>

background_analysis::background_analysis(tax_case subject, std::shared_ptr<limitation_faces_interface> limitations,
                                         assessment_environment environment, QObject* parent)
    : QObject(parent), subject_(std::move(subject)), limitations_(std::move(limitations)),
      environment_(std::move(environment))
{
    // `thread_` is the last member, so everything `run` reads is initialised before the thread
    // starts.
    thread_ = std::thread([this] { run(); });
}

background_analysis::~background_analysis()
{
    cancel();
    thread_.join();
}

void background_analysis::cancel() { cancelled_ = true; }

void background_analysis::run()
{
    try {
        result_.outcome = run_analysis(subject_, limitations_, environment_, &cancelled_);
        if (result_.outcome.refusal.empty() && !result_.outcome.cancelled && !cancelled_) {
            result_.document = make_protocol_document(result_.outcome.protocols, &cancelled_);
            if (result_.document) {
                // The document is made on the worker; it is moved to the object's thread so the
                // GUI can use it.
                result_.document->moveToThread(thread());
                result_.report =
                    make_protocol_report(subject_, limitations_, result_.outcome, QDateTime::currentDateTime());
            }
        }
    } catch (const std::exception& failure) {
        result_.failure = QString::fromUtf8(failure.what());
    }
    // Queued to this object: dropped if it is gone before the event is handled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // After a cancel nobody takes the result, so the object removes itself.
            if (cancelled_)
                deleteLater();
            else
                emit finished();
        },
        Qt::QueuedConnection);
}
