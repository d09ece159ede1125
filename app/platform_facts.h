// What the program needs to know about the machine it runs on. Read once at
// start-up and handed down, so that tests can fix every value.
#pragma once

#include "core/assessment.h"

#include <QDate>
#include <QLocale>
#include <QString>

struct platform_facts {
    // Regional settings: the decimal separator of every number the user sees
    // or types, and the digit grouping of the table totals.
    QLocale locale;
    // Today's date: the limitation check's year, the legal assessment's date
    // unless the case sets another.
    QDate today;
    // The user's documents folder; empty when there is none.
    QString documents_folder;
    // The print module, loaded on the first print; the window's program
    // sets it (ui/print_module_path.h), the command line prints nothing.
    QString print_module;

    // The locale's, when it is "," or "."; any other (the Arabic "٫") would
    // make documents that other machines read as 0, so "." stands in for it.
    QString decimal_separator() const
    {
        const QString point = locale.decimalPoint();
        return point == QLatin1String(",") || point == QLatin1String(".") ? point : QStringLiteral(".");
    }
    // What the assessment needs of these facts.
    assessment_environment assessment() const
    {
        return {decimal_separator().toStdString(), today.year(), make_date(today.day(), today.month(), today.year())};
    }

    static platform_facts from_system();
};
