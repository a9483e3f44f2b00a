/*
 * Turns a wine's type bits and maturity code into display colours, with maturity taking precedence
 * over type when one colour is chosen for a cell.
 */
#include "store/IOCellarColours.h"

#include "store/IOCellarMaturity.h"

quint32 IOCellarWineColour(const TCellar &record)
{
    // The bits are tested in a fixed order and the first hit wins: a wine with both the red and
    // the sparkling bit gets kWineColourRed.
    const quint8 bits = record.WineData.Wine.bRedOrWhite;
    if (bits & kColourRed) return kWineColourRed;
    if (bits & kColourWhite) return kWineColourWhite;
    if (bits & kColourBlush) return kWineColourBlush;
    if (bits & kColourSparkling) return kWineColourSparkling;
    return kWineColourOther;
}

quint32 IOCellarWineColourOfLetter(QChar letter)
{
    // Capitals only: 'r' falls to the default and gives kWineColourOther.
    switch (letter.unicode()) {
    case 'B':
        return kWineColourBlush;
    case 'R':
        return kWineColourRed;
    case 'S':
        return kWineColourSparkling;
    case 'W':
        return kWineColourWhite;
    default:
        return kWineColourOther;
    }
}

quint32 IOCellarMaturityColour(const TCellar &record)
{
    TCellar work = record;
    switch (IOCellarMaturityCode(QString(), work).unicode()) {
    case 'A':
        return kMaturityAged;
    case 'M':
        return kMaturityMature;
    case 'D':
        return kMaturityDrinkNow;
    case 'I':
        return kMaturityImproving;
    case 'Y':
        return kMaturityYoung;
    default:
        return kMaturityNone;
    }
}

// Goes through the colour, so a code outside the five known ones comes back as 'W'. The five
// colours must stay distinct, as equal case labels do not compile.
QChar IOCellarMaturityLetter(const TCellar &record)
{
    switch (IOCellarMaturityColour(record)) {
    case kMaturityAged:
        return QLatin1Char('A');
    case kMaturityMature:
        return QLatin1Char('M');
    case kMaturityDrinkNow:
        return QLatin1Char('D');
    case kMaturityImproving:
        return QLatin1Char('I');
    case kMaturityYoung:
        return QLatin1Char('Y');
    default:
        return QLatin1Char('W');
    }
}

quint32 IOCellarCellColour(const TCellar &record, quint32 colour)
{
    const quint32 maturity = IOCellarMaturityColour(record);
    if (maturity != kMaturityNone) return maturity;
    // With no maturity colour and colour 0, a red wine gives 0xFF800000.
    return colour != 0 ? colour : IOCellarWineColour(record);
}
