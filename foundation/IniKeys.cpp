/*
 * Builds the rows that the configuration pass walks and fixes the order of their tables. Each
 * builder ties a section and key name to one setting through a pair of closures: get turns the
 * setting into text, and set parses the text that the pass hands back. The closures hold
 * references, so a setting must outlive its rows. Rows can also carry a repair step, which the
 * pass runs after the setter.
 */
#include "foundation/IniKeys.h"

#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "platform/RtlText.h"

#include <cmath>
#include <memory>

namespace
{

// Parsing in 64 bits accepts both the signed and the unsigned spelling: "-1" and "4294967295" each
// give 0xFFFFFFFF. Text that is no number gives 0, which InitKeepColoursApart turns into opaque
// black.
quint32 colourOfText(const QString &text)
{
    bool ok = false;
    const qint64 n = platform::Trim(text).toLongLong(&ok, 10);
    return ok ? quint32(quint64(n) & 0xFFFFFFFFu) : 0u;
}

// Any non-zero entry becomes "Y", so a count kept in the set loses its number here and needs a key
// of its own.
QString printOptionsText(const TPrintOptions &set)
{
    QString s;
    for (int k = 0; k < 32; ++k)
        s += set[k] != 0 ? QLatin1Char('Y') : QLatin1Char('N');
    return s;
}

} // namespace

TIniKey IniTextKey(const QString &section, const QString &name, QString &value, const QString &whenEmpty)
{
    return {section,   name,   [&value] { return value; }, [&value](const QString &text) { value = text; },
            whenEmpty, nullptr};
}

TIniKey IniIntKey(const QString &section, const QString &name, int &value)
{
    return {section,
            name,
            [&value] { return IntToStrSafe(value); },
            [&value](const QString &text) { value = StrToIntSafe(text); },
            QString(),
            nullptr};
}

TIniKey IniRealKey(const QString &section, const QString &name, double &value)
{
    return {section,
            name,
            [&value] {
                // Two decimals, unless they would lose the value (a factor of 3.5 % is 0.035).
                const QString two = platform::Trim(FloatToStr2(value));
                // The text is read back with the same function the setter uses. 0.07 survives as
                // "0.07", but 0.035 does not fit two decimals, so it goes on to six and loses its
                // trailing zeros to become "0.035".
                if (std::abs(StrToFloatSafe(two) - value) < 1e-9) return two;
                QString more = platform::Trim(FloatToStrDec(6, value));
                while (more.endsWith(QLatin1Char('0')))
                    more.chop(1);
                return more;
            },
            [&value](const QString &text) { value = StrToFloatSafe(text); },
            QString(),
            nullptr};
}

TIniKey IniColourKey(const QString &section, const QString &name, quint32 &value)
{
    // The colour is written as a signed number, so 0xFFFFFFFF is stored as -1; colourOfText
    // restores the same 32 bits.
    return {section,
            name,
            [&value] { return IntToStrSafe(qint32(value)); },
            [&value](const QString &text) { value = colourOfText(text); },
            QString(),
            nullptr};
}

TIniKey IniListKey(const QString &section, const QString &name, QStringList &value, const QString &whenEmpty)
{
    return {section,
            name,
            [&value] { return StrListToCSV(value); },
            [&value](const QString &text) { StrListFromCSV(text, value); },
            whenEmpty,
            nullptr};
}

TIniKey IniRemovedKey(const QString &section, const QString &name)
{
    // The marker makes IniFileString delete the key in a write pass. The setter ignores its text,
    // since a read pass may deliver the old value or the marker itself.
    return {section, name, [] { return kIniDeleteValue; }, [](const QString &) {}, QString(), nullptr};
}

TIniKey IniStep(std::function<void()> step)
{
    // The empty name makes the pass skip get and set, which is why both can be null.
    return {QString(), QString(), nullptr, nullptr, QString(), std::move(step)};
}

TIniKey IniWithRepair(TIniKey key, std::function<void()> repair)
{
    // Replaces any repair the row already had. It runs in read and write passes alike.
    key.repair = std::move(repair);
    return key;
}

std::pair<TIniKey, TIniKey> IniPrintOptionKeys(const QString &section, TPrintOptions &set, bool cellarSet)
{
    // Shared by both rows and owned by their closures, because it must live on after this function
    // returns.
    auto savedCount = std::make_shared<int>(0);
    TIniKey options{section,
                    QStringLiteral("Print Options"),
                    [&set, savedCount, cellarSet] {
                        *savedCount = set[kPrintVintagesIndex];
                        if (cellarSet) IniState().IniCellarPrintOption26 = set[26];
                        return printOptionsText(set);
                    },
                    [&set, cellarSet](const QString &text) {
                        // A short value leaves the missing flags off.
                        const QString value =
                            platform::UpperAscii(text) + QStringLiteral("012345678901234567890123456789012");
                        // The padding alone is 33 characters, so index 31 exists even for empty
                        // text, and its digits read as off: "yn" sets flag 0 and clears the other
                        // 31.
                        for (int k = 0; k < 32; ++k)
                            set[k] = value.at(k) == QLatin1Char('Y') ? 1 : 0;
                        if (cellarSet) {
                            IniState().IniCellarPrintOption26 = set[26];
                            // Flag 22 ends up on for the cellar's set whatever the text says.
                            set[22] = 1;
                        }
                    },
                    QString(),
                    nullptr};
    TIniKey vintages{section,
                     QStringLiteral("Print Vintages"),
                     [savedCount] { return IntToStrSafe(*savedCount == 0 ? 1 : *savedCount); },
                     [&set](const QString &text) { set[kPrintVintagesIndex] = quint8(StrToIntSafe(text)); },
                     QString(),
                     nullptr};
    return {options, vintages};
}

const std::vector<TIniKeyTableFunction> &IniKeyTables()
{
    // Holds functions, not rows: the list is made once, while the rows are built again in each
    // pass. A table that depends on another's settings must stand after it.
    static const std::vector<TIniKeyTableFunction> tables = {
        IniProgramStartKeys,
        IniCellarPrintOptionKeys,
        IniValuationKeys,
        IniUserFieldKeys,
        IniReferenceKeys,
        IniCellarFileKeys,
        IniReferencePrintOptionKeys,
        IniPrinterKeys,
        IniReportKeys,
        IniHtmlTemplateKeys,
        IniExchangeRateKeys,
        IniPromptKeys,
        IniTagPrintingKeys,
        IniBackupKeys,
        IniColourKeys,
        IniRackKeys,
        IniPageKeys,
        IniAccountKeys,
        IniCellarDisplayKeys,
        IniRackMouseoverKeys,
        IniTagNumberKeys,
        IniSortAndRuleKeys,
        IniUpdateKeys,
        IniColumnKeys,
        IniWindowKeys,
        IniSearchAndMiscKeys,
    };
    return tables;
}
