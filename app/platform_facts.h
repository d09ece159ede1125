// What the program needs to know about the machine it runs on. Read once at
// start-up and handed down, so that tests can fix every value.
#pragma once

#include "core/assessment.h"

#include <QLocale>
#include <QString>

struct platform_facts {
    // Regional settings: the decimal separator of every number the user sees
    // or types, and the digit grouping of the table totals.
    QLocale locale;
    // The calendar year of today's date, for the limitation check.
    int current_year = 0;
    // The user's documents folder; empty when there is none.
    QString documents_folder;
    // The print module, loaded on the first print.
    QString print_module;

    QString decimal_separator() const { return locale.decimalPoint(); }
    // What the assessment needs of these facts.
    assessment_environment assessment() const { return {decimal_separator().toStdString(), current_year}; }

    static platform_facts from_system();
};
