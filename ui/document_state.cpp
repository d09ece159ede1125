#include "ui/document_state.h"

#include <QFileInfo>

void document_state::begin_new()
{
    // The caption names the new document, yet it has no file.
    file_name_.clear();
    caption_name_ = QStringLiteral("Новый документ");
    modified_ = false;
}

void document_state::take_file(const QString& file)
{
    file_name_ = file;
    caption_name_ = file;
    modified_ = false;
}

QString document_state::dialog_folder() const { return dialog_folder_.isEmpty() ? documents_folder_ : dialog_folder_; }

void document_state::propose_save_as(const QString& case_name, const QString& suffix)
{
    // Without a documents folder the dialog keeps the folder it had.
    if (!documents_folder_.isEmpty())
        dialog_folder_ = documents_folder_;
    // A name rather than a hidden ".kvl" when the name box is empty.
    const QString name = case_name.trimmed();
    dialog_file_name_ = (name.isEmpty() ? QStringLiteral("Без имени") : name) + QLatin1Char('.') + suffix;
}

void document_state::remember_choice(const QString& file)
{
    const QFileInfo chosen(file);
    dialog_folder_ = chosen.absolutePath();
    dialog_file_name_ = chosen.fileName();
}
