// The protocol box: plain text laid out only where it is seen, so that tens
// of thousands of protocol lines cost little more to show than a screenful.
// Every line keeps the background of its colour value, and the user may edit,
// select and copy the text.
#pragma once

#include "core/tax_rates_ntrf.h"

#include <QPlainTextEdit>

#include <atomic>
#include <memory>
#include <vector>

using protocol_list = std::vector<std::shared_ptr<report_information_interface>>;

// A fresh document with the protocols one after another, not yet laid out,
// so any thread may write it. Null when `cancelled` turns true on the way.
std::unique_ptr<QTextDocument> make_protocol_document(const protocol_list& protocols,
                                                      const std::atomic<bool>* cancelled = nullptr);

class protocol_view : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit protocol_view(QWidget* parent = nullptr);

    // Replaces the content by the protocols and shows their end.
    void show_protocols(const protocol_list& protocols);
    // The same with a document from make_protocol_document.
    void show_document(std::unique_ptr<QTextDocument> document);
    // Empties the box; what was there cannot be undone back.
    void clear_protocol();

    // Whether the user changed the text since the program last wrote it.
    bool edited_by_hand() const { return edited_by_hand_; }

signals:
    // The text was changed by hand for the first time since it was written.
    void edited();

private:
    bool edited_by_hand_ = false;
};
