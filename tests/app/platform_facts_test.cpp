// What the program takes from the machine's regional settings.
#include "app/platform_facts.h"

#include <gtest/gtest.h>

// Each case pairs a locale with the separator documents must use. Arabic and Persian still expect
// a point, so the locale's own symbol is not simply passed through.
TEST(PlatformFacts, DocumentsGetACommaOrAPointWhateverTheLocaleUses)
{
    const struct {
        QLocale locale;
        const char* separator;
    } cases[] = {
        {QLocale(QLocale::Russian, QLocale::Russia), ","},
        {QLocale(QLocale::English, QLocale::UnitedStates), "."},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "."}, // "٫" would read as 0 elsewhere
        {QLocale(QLocale::Persian, QLocale::Iran), "."},
    };
    for (const auto& c : cases) {
        // A fresh object per case keeps one case's locale from carrying into the next.
        platform_facts facts;
        facts.locale = c.locale;
        EXPECT_EQ(facts.decimal_separator().toStdString(), c.separator) << c.locale.name().toStdString();
        // The separator carried by assessment() must match decimal_separator() for every listed
        // locale.
        EXPECT_EQ(facts.assessment().decimal_separator, c.separator);
    }
}
