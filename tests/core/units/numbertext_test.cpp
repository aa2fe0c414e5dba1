/*
 * Checks the number helpers that the unit texts build on: whole rounds and saturates, numberText
 * gives the short decimal reading, patternText writes fixed decimals with a full stop, dotonly
 * turns commas into stops, and the value-name functions map codes to names. One test switches the
 * default locale to German and then restores it, so later tests depend on that restore.
 */
#include "units/numbertext.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <limits>

#include "units/valuenames.h"

using namespace qv;
using namespace qv::units;

TEST(NumberText, WholeRoundsToNearestAndSaturates) {
    struct Case {
        double v;
        Int32 whole;
    };
    // Halves round away from zero, so 2.5 gives 3 and -0.5 gives -1. Values beyond Int32 saturate
    // at its limits, and NaN gives 0.
    const Case cases[] = {
        {0, 0},
        {422.5, 423},
        {448.8, 449},
        {-0.5, -1},
        {0.49, 0},
        {102, 102},
        {2.5, 3},
        {-2.4, -2},
        {1e300, std::numeric_limits<Int32>::max()},
        {-1e300, std::numeric_limits<Int32>::min()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(whole(c.v), c.whole) << c.v;
}

TEST(NumberText, NumberTextIsTheShortDecimalReading) {
    struct Case {
        double v;
        const char* text;
    };
    // At most seven significant digits are kept, which hides floating noise: 0.8999999999999999
    // reads "0.9" and 160*0.25-40 reads "0". Negative zero shows as "0".
    const Case cases[] = {
        {0.25, "0.25"},
        {-40.0, "-40"},
        {0.5, "0.5"},
        {15, "15"},
        {-29.75, "-29.75"},
        {0.33, "0.33"},
        {-0.0, "0"},
        {0.8999999999999999, "0.9"},
        {0.09000000000000001, "0.09"},
        {1.0 / 10 + 0.3 * 2, "0.7"},
        {160 * 0.25 - 40, "0"},
        {100.0 / 96, "1.041667"},  // seven significant digits at most
        {62401.0 / 96, "650.0104"},
    };
    for (const Case& c : cases) EXPECT_EQ(numberText(c.v), QString(c.text)) << c.v;
    EXPECT_EQ(wholeText(-12), "-12");
    EXPECT_EQ(wholeText(7), "7");
}

TEST(NumberText, PatternsKeepTheirDecimalsAndAFullStop) {
    struct Case {
        double v;
        int decimals;
        bool zeroBeforeMark;
        const char* text;
    };
    // Without zeroBeforeMark, a magnitude under one loses its leading zero, so -0.5 gives "-.50".
    // A negative that rounds to zero loses its sign, so -0.0001 gives ".000".
    const Case cases[] = {
        {0, 3, false, ".000"},      {650, 3, false, "650.000"},     {0.3426, 2, false, ".34"},
        {100, 3, false, "100.000"}, {112.4859, 2, false, "112.49"}, {10.41666, 3, false, "10.417"},
        {-2, 2, false, "-2.00"},    {-0.5, 2, false, "-.50"},       {-0.0001, 3, false, ".000"},
        {0.39, 2, true, "0.39"},    {3.6, 2, true, "3.60"},         {0.9, 1, false, ".9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(patternText(c.v, c.decimals, c.zeroBeforeMark), QString(c.text)) << c.v;

    // the user's locale does not bring a decimal comma in
    const QLocale before;
    // A German default locale would write a decimal comma, and the expectations show that both
    // texts still use a full stop.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(patternText(100, 3), "100.000");
    EXPECT_EQ(numberText(0.25), "0.25");
    // The stored default is put back so the locale does not carry into tests that run after this
    // one.
    QLocale::setDefault(before);
}

TEST(NumberText, DotonlyMakesEveryCommaAFullStop) {
    EXPECT_EQ(dotonly("1,2,3"), "1.2.3");
    EXPECT_EQ(dotonly("-1,25"), "-1.25");
    EXPECT_EQ(dotonly("1.25"), "1.25");
    EXPECT_EQ(dotonly(""), "");
}

TEST(ValueNames, NamesOfEveryCodeAndOfCodesThatNameNothing) {
    struct Case {
        Int32 code;
        const char *peq, *fil, *fir, *release;
    };
    // Codes outside each table name nothing, except in firtype, where every code other than 1
    // reads "None", -1 and 5 included.
    const Case cases[] = {
        {-1, "", "", "None", ""},
        {0, "PEQ", "None", "None", "2x"},
        {1, "LO-SH", "Butwrth", "FIR", "4x"},
        {2, "HI-SH", "Link-RI", "None", "8x"},
        {3, "AP-1", "Bessel", "None", "16x"},
        {4, "AP-2", "", "None", "32x"},
        {5, "", "", "None", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(peqtype(c.code), QString(c.peq));
        EXPECT_EQ(filtype(c.code), QString(c.fil));
        EXPECT_EQ(firtype(c.code), QString(c.fir));
        EXPECT_EQ(comprelease(c.code), QString(c.release));
    }
}

TEST(ValueNames, AttackTimesInTenthsThenWholeMilliseconds) {
    struct Case {
        Int32 code;
        const char* text;
    };
    // Codes 0 to 6 are tenths from 0.3 to 0.9 ms. From code 7 on, the text is code minus 6 whole
    // milliseconds, so 16 gives 10 and 200 gives 194.
    const Case cases[] = {{0, "0.3"}, {1, "0.4"}, {3, "0.6"},   {5, "0.8"},  {6, "0.9"},
                          {7, "1"},   {16, "10"}, {106, "100"}, {200, "194"}};
    for (const Case& c : cases) EXPECT_EQ(attack(c.code), QString(c.text)) << c.code;
}
