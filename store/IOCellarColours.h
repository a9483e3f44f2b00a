#pragma once

#include "foundation/CellarRecord.h"

#include <QChar>
#include <QtGlobal>

// Colours of wines by type and by maturity, as 32-bit alpha-RGB values.

inline constexpr quint32 kWineColourRed = 0xFF800000u;       // maroon
inline constexpr quint32 kWineColourWhite = 0xFFFFFFFFu;     // white
inline constexpr quint32 kWineColourBlush = 0xFFFFCCCCu;     // pale pink
inline constexpr quint32 kWineColourSparkling = 0xFF008080u; // teal
inline constexpr quint32 kWineColourOther = 0xFF800080u;     // purple

// White also stands for "no maturity colour".
inline constexpr quint32 kMaturityNone = 0xFFFFFFFFu;
inline constexpr quint32 kMaturityAged = 0xFFFF0000u;      // red
inline constexpr quint32 kMaturityMature = 0xFFFFA500u;    // orange
inline constexpr quint32 kMaturityDrinkNow = 0xFF00FF00u;  // lime
inline constexpr quint32 kMaturityImproving = 0xFF4CBB17u; // kelly green
inline constexpr quint32 kMaturityYoung = 0xFF4169E1u;     // royal blue

quint32 IOCellarWineColour(const TCellar &record);
quint32 IOCellarWineColourOfLetter(QChar letter);
quint32 IOCellarMaturityColour(const TCellar &record);
QChar IOCellarMaturityLetter(const TCellar &record);
// The maturity colour when known, else the given colour when not 0, else the type colour.
quint32 IOCellarCellColour(const TCellar &record, quint32 colour);
