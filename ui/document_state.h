// What the window knows of its document besides the case: the file it came
// from or went to, the name its caption shows, whether it changed since, and
// where the file dialog starts. No widgets: the decisions are tested alone.
#pragma once

#include <QString>

class document_state {
public:
    // `documents_folder`: where file dialogs start until one has been used;
    // empty when there is none.
    void set_documents_folder(const QString& folder) { documents_folder_ = folder; }
    const QString& documents_folder() const { return documents_folder_; }

    // The document's file; empty for a new one, which Save asks a name for.
    const QString& file_name() const { return file_name_; }
    bool has_file() const { return !file_name_.isEmpty(); }
    // The name the caption shows: the file's, "Новый документ" after New,
    // empty at start.
    const QString& caption_name() const { return caption_name_; }

    bool modified() const { return modified_; }
    void set_modified(bool modified) { modified_ = modified; }
    // Whether leaving the document (New, Open, closing) must ask first.
    bool must_ask_before_leaving() const { return modified_; }

    // A new document: no file, not modified.
    void begin_new();
    // Opened from or saved to `file`: its name, not modified.
    void take_file(const QString& file);

    // Where the file dialog starts and the name it shows: the last folder
    // chosen, else the documents folder.
    QString dialog_folder() const;
    const QString& dialog_file_name() const { return dialog_file_name_; }
    // Save as starts in the documents folder again, proposing the case's
    // name ("Без имени" without one) with the extension.
    void propose_save_as(const QString& case_name, const QString& suffix);
    // The file the user chose: the next dialog starts there.
    void remember_choice(const QString& file);

private:
    QString documents_folder_;
    QString file_name_;
    QString caption_name_;
    bool modified_ = false;
    QString dialog_folder_;
    QString dialog_file_name_;
};
