#include "ui/protocol_view.h"

#include "ui/protocol_writer.h"

#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>

std::unique_ptr<QTextDocument> make_protocol_document(const protocol_list& protocols,
                                                      const std::atomic<bool>* cancelled)
{
    auto document = std::make_unique<QTextDocument>();
    // A run's protocols are not something to undo line by line.
    document->setUndoRedoEnabled(false);
    {
        protocol_writer writer(*document);
        for (const auto& protocol : protocols) {
            if (cancelled && cancelled->load(std::memory_order_relaxed))
                return nullptr;
            writer.show_report(*protocol);
        }
    }
    return document;
}

protocol_view::protocol_view(QWidget* parent) : QPlainTextEdit(parent) {}

void protocol_view::show_protocols(const protocol_list& protocols) { show_document(make_protocol_document(protocols)); }

void protocol_view::show_document(std::unique_ptr<QTextDocument> document)
{
    document->setDefaultFont(font());
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    // The user's own edits afterwards can be undone again.
    document->setUndoRedoEnabled(true);
    const QPointer<QTextDocument> previous = this->document();
    QTextDocument* shown = document.release();
    shown->setParent(this);
    setDocument(shown);
    if (previous && previous->parent() == this)
        delete previous.data();
    edited_by_hand_ = false;
    connect(shown, &QTextDocument::contentsChanged, this, [this] {
        if (edited_by_hand_)
            return;
        edited_by_hand_ = true;
        emit edited();
    });
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
    // Down to the bottom, as far as the box scrolls, not just the last line
    // in view. The focus stays where it was.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void protocol_view::clear_protocol() { show_document(std::make_unique<QTextDocument>()); }
