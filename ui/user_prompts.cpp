/*
 * Puts the Qt widgets behind user_prompts and keeps one replaceable instance for prompts() to hand
 * out. widget_prompts answers each call with a modal QMessageBox, a QFileDialog or the dialog's
 * own exec. installed() holds the instance in a function-local static made on first use.
 * set_prompts swaps another instance in and gives the previous one back, so the caller can put it
 * back later.
 */
#include "ui/user_prompts.h"

#include "ui/window_texts.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

class widget_prompts final : public user_prompts {
public:
    void notice(QWidget* parent, const QString& caption, const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
        box.exec();
    }

    bool offer(QWidget* parent, const QString& caption, const QString& text, const QString& action) override
    {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
        const QAbstractButton* way_out = box.addButton(action, QMessageBox::AcceptRole);
        box.exec();
        // Only the added action button counts. Pressing OK or closing the box leaves clickedButton
        // pointing elsewhere, which gives false.
        return box.clickedButton() == way_out;
    }

    void error(QWidget* parent, const QString& text) override
    {
        // The static QMessageBox::critical shows the error icon, with the application title as
        // caption for every error.
        QMessageBox::critical(parent, application_title, text);
    }

    bool confirm(QWidget* parent, const QString& text) override
    {
        // Yes is the default button. Cancel, or closing the box, is anything but Yes, which gives
        // false.
        return QMessageBox::question(parent, confirm_caption, text, QMessageBox::Yes | QMessageBox::Cancel,
                                     QMessageBox::Yes) == QMessageBox::Yes;
    }

    save_answer ask_save(QWidget* parent, const QString& text) override
    {
        switch (QMessageBox::question(parent, confirm_caption, text,
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return save_answer::save;
        case QMessageBox::No:
            return save_answer::discard;
        // Closing the box or pressing Escape falls through to cancel, as does any other button.
        default:
            return save_answer::cancel;
        }
    }

    int exec_dialog(QDialog& dialog) override { return dialog.exec(); }

    void about(QWidget* parent, const QString& caption, const QString& text) override
    {
        QMessageBox::about(parent, caption, text);
    }

    QString open_file_name(QWidget* parent, const QString& caption, const file_dialog_setup& setup) override
    {
        return choose_file(parent, caption, setup, QFileDialog::AcceptOpen);
    }

    QString save_file_name(QWidget* parent, const QString& caption, const file_dialog_setup& setup) override
    {
        return choose_file(parent, caption, setup, QFileDialog::AcceptSave);
    }

private:
    static QString choose_file(QWidget* parent, const QString& caption, const file_dialog_setup& setup,
                               QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(parent, caption, setup.folder, setup.filter);
        dialog.setAcceptMode(mode);
        // Opening accepts only an existing file. Saving accepts any name, including a new one.
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // Replacing a document is what Save as is for: no question first.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // QFileDialog appends this suffix to a name typed without an extension, so "report"
        // becomes "report.html".
        dialog.setDefaultSuffix(setup.default_suffix);
        // With no proposed name, the name box stays as the dialog sets it.
        if (!setup.file_name.isEmpty())
            dialog.selectFile(setup.file_name);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QStringList chosen = dialog.selectedFiles();
        // The empty guard keeps an accepted dialog that returns no files from indexing an empty
        // list.
        return chosen.isEmpty() ? QString() : chosen.first();
    }
};

std::unique_ptr<user_prompts>& installed()
{
    // The widget prompts are made on the first call, and C++ makes that first initialisation
    // happen once even across threads.
    static std::unique_ptr<user_prompts> current = std::make_unique<widget_prompts>();
    return current;
}

} // namespace

user_prompts& prompts() { return *installed(); }

std::unique_ptr<user_prompts> set_prompts(std::unique_ptr<user_prompts> replacement)
{
    // Falling back to the widgets keeps the held pointer from ever being null, which prompts()
    // relies on when it dereferences it.
    if (!replacement)
        replacement = std::make_unique<widget_prompts>();
    installed().swap(replacement);
    // After the swap, `replacement` holds the prompts that were installed before.
    return replacement;
}
