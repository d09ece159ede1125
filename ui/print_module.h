// Printing is a module of its own that the program loads on the first print:
// linked into the program, Qt's print support would be loaded at every start.
#pragma once

class QDialog;
class QString;
class QWidget;

// Shows the print dialog and returns its result (QDialog::DialogCode).
using print_dialog_runner = int (*)(QDialog& dialog);

// The module's one function: asks for a printer through `run_dialog` and
// prints the HTML page on it, or nothing when the dialog is cancelled.
// Returns false, having printed nothing, when the page is too long to be
// printed whole.
using print_page_function = bool (*)(QWidget* parent, const QString& html, print_dialog_runner run_dialog);
inline constexpr char print_page_entry[] = "velmaris_print_page";
