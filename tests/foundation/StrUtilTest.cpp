/*
 * Pins the exact results of the string search, number reading, formatting, rating and wait cursor
 * functions, edge cases included. Most tests walk a local table of inputs and expected values and
 * stream the input into the failure message, so a broken row can be told apart. The number tests
 * lean on each other's subject: the same rule for commas and points shows up in the integer
 * readers, the float reader and the decimal mark conversion. Two tests change state shared by the
 * whole process, the default locale and the installed window services, and undo it at their end.
 */
#include "StrFileTestSupport.h"

#include "foundation/StrUtil.h"
#include "platform/MainWindowServices.h"
#include "platform/Numbers.h"
#include "support/Utf8Text.h"

#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

// Positions count from 1. A read outside the text gives a blank and a write outside it leaves the
// text alone, so callers need no bounds check of their own.
TEST(StrUtil, CharactersOutOfRangeReadAsBlanks)
{
    const QString t = QStringLiteral("abc");
    EXPECT_EQ(StrLow(t), 1);
    EXPECT_EQ(StrHigh(t), 3);
    EXPECT_EQ(StrHigh(QString()), 0);
    EXPECT_EQ(StrCharAt(t, 1), QLatin1Char('a'));
    EXPECT_EQ(StrCharAt(t, 0), QLatin1Char(' '));
    EXPECT_EQ(StrCharAt(t, 4), QLatin1Char(' '));
    EXPECT_EQ(StrCharTextAt(t, 3), QStringLiteral("c"));
    // The text form differs from the character form here: past the end it gives an empty string,
    // not a blank.
    EXPECT_EQ(StrCharTextAt(t, 4), QString());
    QString s = t;
    StrSetCharAt(s, 2, QLatin1Char('X'));
    StrSetCharAt(s, 9, QLatin1Char('Y'));
    StrSetCharAt(s, 0, QLatin1Char('Y'));
    EXPECT_EQ(s, QStringLiteral("aXc"));
    EXPECT_EQ(StrFirstCharUpper(QStringLiteral("merlot")), QLatin1Char('M'));
    EXPECT_EQ(StrFirstCharUpper(u("é")), u("é").at(0));
    EXPECT_EQ(StrFirstCharUpper(QString()), QLatin1Char(' '));
    EXPECT_EQ(StrLineBreak(), QStringLiteral("\r\n"));
    QString empty, full = QStringLiteral("x");
    StrSetIfEmpty(empty, QStringLiteral("d"));
    StrSetIfEmpty(full, QStringLiteral("d"));
    EXPECT_EQ(empty + full, QStringLiteral("dx"));
}

TEST(StrUtil, SearchingCountsFromOne)
{
    // A forward start below 1 is raised to 1, so -4 still finds "a", while a start beyond the text
    // finds nothing. Backwards, the search runs down from the start: from 5 in "a,b,c" it meets
    // the comma at 4. A backward start of 0 means the end of the text, hence 4 for "bc" in
    // "abcbc", but a backward start of 1 looks at the first place only.
    struct {
        const char *pattern, *text;
        bool caseSensitive;
        int start;
        bool forward;
        int pos;
    } rows[] = {
        {"b", "abcb", true, 3, true, 4}, {"B", "abcb", false, 1, true, 2},  {",", "a,b,c", false, 5, false, 4},
        {"B", "abcb", true, 1, true, 0}, {"", "abc", false, 1, true, 0},    {"c", "abc", true, 9, true, 0},
        {"a", "abc", true, -4, true, 1}, {"B", "abcb", false, 1, false, 0}, {"bc", "abcbc", true, 0, false, 4},
    };
    for (const auto &r : rows)
        EXPECT_EQ(StrSmartPos(QString::fromLatin1(r.pattern), QString::fromLatin1(r.text), r.caseSensitive, r.start,
                              r.forward),
                  r.pos)
            << r.pattern << " in " << r.text;
    // Only a to z are folded.
    EXPECT_EQ(StrSmartPos(u("É"), u("café"), false, 1, true), 0);
    // The pattern comes first here, whereas the StrPosIn call below takes the text first. Swapping
    // two strings compiles without complaint, so check the order at each call.
    EXPECT_EQ(StrLastPos(QStringLiteral("ab"), QStringLiteral("xabyab")), 5);
    EXPECT_EQ(StrLastPos(QStringLiteral("zz"), QStringLiteral("xabyab")), 0);
    EXPECT_EQ(StrPosIn(QStringLiteral("xabyab"), QStringLiteral("ab"), 0, 0, 99), 2);
    // Despite its name this returns a position. Starting at 3 skips the match at 2 and lands on
    // the one at 5.
    EXPECT_EQ(StrContainsNoCaseFrom(QStringLiteral("xabyab"), QStringLiteral("AB"), 0, 0, 3), 5);
    EXPECT_EQ(StrCharPosFrom(QStringLiteral("abcb"), QLatin1Char('b'), 3), 4);
    EXPECT_EQ(StrPosChar(QLatin1Char('b'), QStringLiteral("abcb"), 0), 2);
    EXPECT_EQ(StrCharPosNoCaseFrom(QStringLiteral("abcB"), QLatin1Char('b'), 3), 4);
    EXPECT_EQ(StrCharPosFrom(QStringLiteral("abc"), QLatin1Char('a'), 4), 0);

    // An empty pattern counts as contained in every text tried here, even an empty one, while
    // StrSmartPos above answers 0 for an empty pattern.
    EXPECT_TRUE(StrContainsNoCase(QString(), QStringLiteral("x")));
    EXPECT_TRUE(StrContainsNoCase(QStringLiteral("ABC"), QStringLiteral("xabcx")));
    EXPECT_TRUE(StrContainsNoCase(QString(), QString()));
    EXPECT_FALSE(StrContainsNoCase(u("É"), u("é")));
    EXPECT_TRUE(StrSameText(QStringLiteral("Brosk"), QStringLiteral("bROSK")));
    EXPECT_TRUE(StrSameText(QString(), QString()));
    EXPECT_FALSE(StrSameText(QStringLiteral("ab"), QStringLiteral("abc")));
}

TEST(StrUtil, TolerantIntegerReaders)
{
    // The three readers part ways on large values. StrToIntSafe takes nine digits but gives 0 for
    // ten, even for 1234567890, which would fit; StrToIntSafe10 takes ten digits up to 2147483647.
    // The 16-bit reader keeps the low 16 bits instead of refusing: 70000 - 65536 = 4464, and
    // 123456789 leaves 52501, which as a signed value is -13035. "12,7" reads as 12 but "1,5" as
    // 0.
    struct {
        const char *text;
        qint32 safe, safe10;
        qint16 small;
    } rows[] = {
        {"12*", 12, 12, 12},
        {"12.7", 12, 12, 12},
        {"12,7", 12, 12, 12},
        {"1,5", 0, 0, 0},
        {"x12", 0, 0, 0},
        {"1234567890", 0, 1234567890, 722},
        {"123456789", 123456789, 123456789, -13035},
        {" 42 ", 42, 42, 42},
        {"-12.9", -12, -12, -12},
        {"n/a", 0, 0, 0},
        {"", 0, 0, 0},
        {"12**", 12, 12, 12},
        {"1.234,56", 0, 0, 0},
        {"9e99", 2147483647, 0, 0},
        {"3000000000", 0, 0, 24064},
        {"2147483647", 0, 2147483647, -1},
        {"2147483648", 0, 0, 0},
        {"70000", 70000, 70000, 4464},
        {"123456789012", 0, 0, 6676},
        {"-", 0, 0, 0},
        {"1e", 0, 0, 0},
        {"*", 0, 0, 0},
    };
    for (const auto &r : rows) {
        const QString t = QString::fromLatin1(r.text);
        EXPECT_EQ(StrToIntSafe(t), r.safe) << r.text;
        EXPECT_EQ(StrToIntSafe10(t), r.safe10) << r.text;
        EXPECT_EQ(StrToSmallIntSafe(t), r.small) << r.text;
    }
}

// Plain decimals are read without the general reader: every one must come out to the same bit.
TEST(StrUtil, PlainDecimalsReadAsTheGeneralReaderReadsThem)
{
    // The fixed seed yields the same random sequence on each run, so a failing text can be
    // reproduced.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> digit(0, 9);
    // Chosen around the limits of a double: fifteen nines are held exactly, but sixteen nines
    // exceed 2^53 and have to be rounded. The lone point, the doubled point and the points at
    // either end test the shape of the text.
    QStringList texts{QStringLiteral("0"),
                      QStringLiteral("0.1"),
                      QStringLiteral("."),
                      QStringLiteral("5."),
                      QStringLiteral(".5"),
                      QStringLiteral("999999999999999"),
                      QStringLiteral("9999999999999999"),
                      QStringLiteral("0.000000000000001"),
                      QStringLiteral("1..2"),
                      QStringLiteral("12345678.90123456")};
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // Lengths cycle from 1 to 17 digits, passing the point where a double can hold every whole
        // number exactly.
        const int length = 1 + round % 17;
        for (int i = 0; i < length; ++i)
            text += QChar(u'0' + digit(random));
        // The point moves with the round: round 0 puts it before its single digit, round 1 between
        // its two digits, round 17 after its single digit.
        text.insert(round % (length + 1), QLatin1Char('.'));
        texts << text;
    }
    for (const QString &text : texts) {
        double general = 0.0;
        // A non-zero result counts as a failed read. Failed and non-finite results become 0,
        // because that is what the tolerant reader answers for them.
        if (platform::ValFloat(text, general) != 0 || !std::isfinite(general)) general = 0.0;
        const double quick = StrToFloatSafe(text);
        // Comparing bytes catches a difference in the last bit and also tells 0.0 from -0.0, which
        // a comparison with a tolerance would let pass.
        EXPECT_EQ(std::memcmp(&quick, &general, sizeof quick), 0) << text.toStdString();
    }
}

TEST(StrUtil, TolerantFloatAndDigitReaders)
{
    // A dollar sign, outer blanks and a trailing star are tolerated, but grouped thousands,
    // hexadecimal and anything not finite, such as "inf" or "1e999", read as 0.
    struct {
        QString text;
        double value;
    } floats[] = {
        {QStringLiteral(" $12,50 "), 12.5}, {QStringLiteral("1.234,50"), 0}, {QStringLiteral("1,234.56"), 0},
        {QStringLiteral("n/a"), 0},         {QStringLiteral("12.5*"), 12.5}, {QStringLiteral("$"), 0},
        {QStringLiteral("inf"), 0},         {QStringLiteral("1e999"), 0},    {QStringLiteral("-3.25"), -3.25},
        {QStringLiteral("0x10"), 0},        {QStringLiteral("1,5"), 0},      {QStringLiteral("1.234"), 1.234},
    };
    for (const auto &r : floats)
        EXPECT_DOUBLE_EQ(StrToFloatSafe(r.text), r.value) << r.text.toStdString();

    // More than digits survive: points, commas and the accented letter stay, while plain letters,
    // the hyphen and blanks go.
    EXPECT_EQ(StrKeepDigits(u("a1.2,3é- x")), u("1.2,3é"));
    // A point or an accented letter makes the result 0, while plain letters, blanks and hyphens
    // are skipped. The 32-bit reader wraps up to a limit: 4199999999 - 4294967296 = -94967297, yet
    // 4200000000 gives 0. Twenty nines exceed 64 bits and give 0 in both.
    struct {
        QString text;
        qint64 value64;
        qint32 value32;
    } digits[] = {
        {QStringLiteral("ISBN 978-3"), 9783, 9783},
        {QStringLiteral("1.5"), 0, 0},
        {QString(), 0, 0},
        {u("12é"), 0, 0},
        {QStringLiteral("4199999999"), 4199999999LL, -94967297},
        {QStringLiteral("4200000000"), 4200000000LL, 0},
        {QStringLiteral("2147483648"), 2147483648LL, std::numeric_limits<qint32>::min()},
        {QStringLiteral("99999999999999999999"), 0, 0},
    };
    for (const auto &r : digits) {
        EXPECT_EQ(StrDigitsToInt64(r.text), r.value64) << r.text.toStdString();
        EXPECT_EQ(StrDigitsToInt(r.text), r.value32) << r.text.toStdString();
    }

    // The result is a whole number, so 1.5 rounds to "2". Text without a mantissa, with a comma in
    // it or with trailing characters comes back unchanged.
    struct {
        const char *text, *fixed;
    } exps[] = {
        {"9.31234E+12", "9312340000000"}, {"1.5e0", "2"},       {"E12", "E12"}, {"abc", "abc"},
        {"9,3e+1x", "9,3e+1x"},           {"12,5e1", "12,5e1"},
    };
    for (const auto &r : exps)
        EXPECT_EQ(StrExpToFixed(QString::fromLatin1(r.text)), QString::fromLatin1(r.fixed)) << r.text;
    EXPECT_EQ(StrInchesToMm(QStringLiteral("1")), QStringLiteral("25.40"));
    EXPECT_EQ(StrMmToInches(QStringLiteral("25,40")), QStringLiteral("1.00"));
}

TEST(StrUtil, NumbersToTextUseAPointWhateverTheLocale)
{
    // German writes a decimal comma, so a formatter that followed the default locale would fail
    // below. The old default is kept here because the change would otherwise reach later tests in
    // the same process.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(IntToStrZeroPad(42, 5), QStringLiteral("00042"));
    // The width is exact, not a minimum: longer numbers lose their leading digits, and a width of
    // 0 leaves nothing.
    EXPECT_EQ(IntToStrZeroPad(123456, 3), QStringLiteral("456"));
    EXPECT_EQ(IntToStrZeroPad(7, 0), QString());
    // Zeros are put before the finished text, so the minus sign ends up behind them.
    EXPECT_EQ(IntToStrZeroPad(-5, 3), QStringLiteral("0-5"));
    // Padding stops at twelve zeros, so a width of 20 still gives only 13 characters.
    EXPECT_EQ(IntToStrZeroPad(5, 20), QStringLiteral("0000000000005"));
    EXPECT_EQ(IntToStrOrNA(0), QStringLiteral("n/a"));
    EXPECT_EQ(IntToStrOrEmpty(0), QString());
    EXPECT_EQ(IntToStrOrEmpty(-3), QStringLiteral("-3"));
    EXPECT_EQ(UIntToStrOrEmpty(4000000000u), QStringLiteral("4000000000"));
    EXPECT_EQ(StrOfInt(12), QStringLiteral("12"));
    // Padded with blanks to eight characters; longer numbers, like the nine characters of
    // 123456.79, are not cut.
    EXPECT_EQ(FloatToStr2(3.14159), QStringLiteral("    3.14"));
    EXPECT_EQ(FloatToStr2(-1234.5), QStringLiteral("-1234.50"));
    EXPECT_EQ(FloatToStr2(123456.789), QStringLiteral("123456.79"));
    EXPECT_EQ(FloatToStrDec(3, 12.3456), QStringLiteral("12.346"));
    // Halves round away from zero: rounding to the even digit would give "2" here.
    EXPECT_EQ(FloatToStrDec(0, 2.5), QStringLiteral("3"));
    EXPECT_EQ(FloatToStrDec(4, 1.5), QStringLiteral("1.5000"));
    EXPECT_EQ(FloatToStrOrEmpty(2, 0), QString());
    EXPECT_EQ(FloatToStrOrEmpty(1, 7.25), QStringLiteral("7.3"));
    EXPECT_EQ(FloatToStrOrNA(0), QStringLiteral("n/a"));
    EXPECT_EQ(FloatToStrOrNA(2.5), QStringLiteral("2.50"));
    EXPECT_EQ(FloatToStrZeroPad(3.5, 6), QStringLiteral("003.50"));
    QLocale::setDefault(before);
}

TEST(StrUtil, DecimalMarkRule)
{
    // Both directions must give the same text for every row. In "1.234,56" the two marks trade
    // places, and "12,5" gets a point, but "1,234" and "1,5" keep their comma. That last row
    // matches the readers above, which take "1,5" as 0.
    struct {
        const char *in, *out;
    } rows[] = {
        {"1.234,56", "1,234.56"}, {"12,5", "12.5"},   {"1,234", "1,234"},
        {"1,5", "1,5"},           {"12.50", "12.50"}, {"1.234.567,8", "1,234,567.8"},
        {"1,234.56", "1,234.56"}, {"abcd", "abcd"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(StrNormaliseDecimal(QString::fromLatin1(r.in)), QString::fromLatin1(r.out)) << r.in;
        EXPECT_EQ(StrLocaliseDecimal(QString::fromLatin1(r.in)), QString::fromLatin1(r.out)) << r.in;
    }
}

TEST(StrUtil, RatingsAndNumericRoutines)
{
    // Not a plain proportion: 5 of 50 gives 65, and on a scale of 100 the low values 1 and 5
    // become 90 and 93, while 92 stays as it is.
    struct {
        int a, b, to100;
    } hundred[] = {{7, 100, 100}, {5, 100, 93}, {1, 100, 90}, {10, 100, 100}, {92, 100, 92}, {0, 100, 0}, {5, 50, 65}};
    for (const auto &r : hundred)
        EXPECT_EQ(RatingTo100(r.a, r.b), r.to100) << r.a << "/" << r.b;
    // When one argument is 0 the other is handed back, as in 0 and 5 giving 5, unless it is too
    // large for the scale: 9 and 0 give 0.
    struct {
        int a, b, to7;
    } seven[] = {{90, 100, 4},  {85, 100, 2}, {0, 5, 5}, {3, 0, 3},
                 {100, 100, 7}, {50, 100, 0}, {9, 0, 0}, {95, 100, 6}};
    for (const auto &r : seven)
        EXPECT_EQ(RatingTo7(r.a, r.b), r.to7) << r.a << "/" << r.b;

    // The value is a bit mask and several bits may be set: 6 is 4 + 2, 24 is 16 + 8. Even with all
    // five low bits set, as in 31, one letter results.
    struct {
        int bits;
        const char *letter;
    } letters[] = {{6, "W"}, {0, "?"}, {24, "B"}, {12, "S"}, {8, "F"}, {31, "R"}};
    for (const auto &r : letters)
        EXPECT_EQ(WineTypeLetter(r.bits), QString::fromLatin1(r.letter)) << r.bits;

    // Special cases give fixed answers instead of errors: a negative exponent yields 1, a zero or
    // negative base yields 0.
    EXPECT_FLOAT_EQ(FloatPower(2, -1), 1);
    EXPECT_NEAR(FloatPower(2, 3), 8, 1e-5);
    EXPECT_FLOAT_EQ(FloatPower(-2, 2), 0);
    EXPECT_FLOAT_EQ(FloatPower(0, 1), 0);
    EXPECT_FLOAT_EQ(FloatPower(10, 100), 0); // overflows single precision
    // Bits are numbered from 1, so index 3 gives 4. Index 0 acts like 1, 32 reaches the sign bit,
    // and 33 wraps round to the first bit.
    EXPECT_EQ(BitOfIndex(0), 1);
    EXPECT_EQ(BitOfIndex(1), 1);
    EXPECT_EQ(BitOfIndex(3), 4);
    EXPECT_EQ(BitOfIndex(32), std::numeric_limits<qint32>::min());
    EXPECT_EQ(BitOfIndex(33), 1);
    EXPECT_EQ(IntDivSafe(7, 2), 3);
    // Division truncates towards zero; rounding down would give -4.
    EXPECT_EQ(IntDivSafe(-7, 2), -3);
    EXPECT_EQ(IntDivSafe(1, 0), 0);
    EXPECT_EQ(IntMin(3, -2), -2);
    EXPECT_EQ(IntMax(3, -2), 3);
    EXPECT_FLOAT_EQ(FloatMin(1.5f, 2.5f), 1.5f);
    EXPECT_FLOAT_EQ(FloatMax(1.5f, 2.5f), 2.5f);
    // The tolerance is a fraction, not an absolute amount: 0.05 of 100 allows a difference of 5,
    // so 105 passes and 106 does not.
    EXPECT_TRUE(FloatWithinTolerance(105, 100, 0.05f));
    EXPECT_FALSE(FloatWithinTolerance(106, 100, 0.05f));
    // 65 + 66 = 131, so the line break characters add nothing.
    EXPECT_EQ(StrCharSum(QStringLiteral("AB\r\n")), QStringLiteral("131"));
    // The sum wraps at 16 bits: 700 * 233 = 163100, less 2 * 65536 leaves 32028.
    EXPECT_EQ(StrCharSum(QString(700, QChar(233))), QStringLiteral("32028"));
    EXPECT_EQ(StrCharSum(QString()), QStringLiteral("0"));
    // The top byte is dropped and the lower three are kept in their order.
    EXPECT_EQ(ColorRGB(0x80FF0102u), 0xFF0102u);
    EXPECT_EQ(ColorRGB2(0x80FF0102u), 0xFF0102u);
    EXPECT_EQ(CheckModeOf(true), 1);
    EXPECT_EQ(CheckModeOf(false), 2);
}

namespace
{
// Stands in for the window services and keeps each requested cursor in call order, so the test can
// check the whole sequence and not just the final state.
class CursorRecorder : public platform::MainWindowServices
{
public:
    int SetCursor(int cursor) override
    {
        shown.append(cursor);
        return 0;
    }
    QList<int> shown;
};
} // namespace

TEST(StrUtil, WaitCursorNests)
{
    CursorRecorder recorder;
    platform::TMainWindowSeam::Install(&recorder);
    // The nesting count outlives a single test, so it is brought to zero first; the list is then
    // cleared to drop whatever the reset itself requested.
    WaitCursorReset();
    recorder.shown.clear();
    WaitCursorBegin();
    WaitCursorBegin();
    WaitCursorEnd();
    EXPECT_EQ(WaitCursorCount(), 1);
    // Ignored because the count is still 1, which is why -21 appears only once in the expected
    // list.
    WaitCursorSet(-21); // not while the hourglass shows
    WaitCursorEnd();
    // One end more than there were begins: it requests cursor 0 again, but the count stays at 0
    // and does not go negative.
    WaitCursorEnd();
    EXPECT_EQ(WaitCursorCount(), 0);
    WaitCursorSet(-21);
    EXPECT_EQ(recorder.shown, (QList<int>{-11, -11, -11, 0, 0, -21}));
    WaitCursorBegin();
    // A reset drops the open begin at once and goes back to cursor 0, without a matching end.
    WaitCursorReset();
    EXPECT_EQ(WaitCursorCount(), 0);
    EXPECT_EQ(recorder.shown.last(), 0);
    // The recorder lives on this function's stack, so it must be uninstalled before the function
    // returns, or the seam would keep a dangling pointer.
    platform::TMainWindowSeam::Install(nullptr);
}
