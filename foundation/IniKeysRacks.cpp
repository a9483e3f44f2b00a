/*
 * Builds two tables that bind rack settings in the shared program settings to named keys of the
 * program section. Two entries carry a repair that changes the setting in memory: one swaps a
 * particular highlight colour, the other supplies a mouseover default when its marker setting is
 * empty. Four names are listed as removed keys and have no setting behind them.
 */
#include "foundation/IniKeys.h"

TIniKeyTable IniRackKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniTextKey(s, QStringLiteral("Rack"), p.Rack),
        IniTextKey(s, QStringLiteral("Rack Allocation Name"), p.RackAllocationName),
        IniTextKey(s, QStringLiteral("Rack Allocation"), p.RackAllocation),
        IniColourKey(s, QStringLiteral("Rack Location Color"), p.RackLocationColor),
        IniColourKey(s, QStringLiteral("Rack Unavailable Color"), p.RackUnavailableColor),
        IniWithRepair(IniColourKey(s, QStringLiteral("Rack Highlit Color"), p.RackHighlitColor),
                      [&p] {
                          // Only this exact value is replaced: the opaque green becomes an opaque
                          // yellow, while 0xFF00F001 or another colour stays as it is.
                          if (p.RackHighlitColor == 0xFF00F000u) p.RackHighlitColor = 0xFFFFD801u;
                      }),
        IniTextKey(s, QStringLiteral("Rack Show Hint"), p.RackShowHint),
        IniTextKey(s, QStringLiteral("Rack Show Wine Names"), p.RackShowWineNames),
        IniTextKey(s, QStringLiteral("Rack Dual View"), p.RackDualView),
        IniTextKey(s, QStringLiteral("Rack Right Rack"), p.RackRightRack),
        IniTextKey(s, QStringLiteral("Rack Left Rack"), p.RackLeftRack),
        IniTextKey(s, QStringLiteral("Rack Show Maturity"), p.RackShowMaturity),
    };
}

TIniKeyTable IniRackMouseoverKeys()
{
    TIniProgram &p = IniProgram();
    const QString &s = kIniSectionProgram;
    return {
        IniRemovedKey(s, QStringLiteral("Rack Columns Alpha")),
        IniRemovedKey(s, QStringLiteral("Rack Rows Alpha")),
        IniRemovedKey(s, QStringLiteral("Rack Dual Columns")),
        IniRemovedKey(s, QStringLiteral("Rack Dual Rows")),
        IniTextKey(s, QStringLiteral("Rack Custom Mouseover"), p.RackCustomMouseover),
        IniWithRepair(IniTextKey(s, QStringLiteral("Rack Custom Mouseover Exists"), p.RackCustomMouseoverExists),
                      [&p] {
                          // The marker tells a choice not yet made from a text left blank on
                          // purpose. While it is empty, "Maturity" replaces whatever the text
                          // holds; once it is "Y", a blank text is kept.
                          if (p.RackCustomMouseoverExists.isEmpty()) {
                              p.RackCustomMouseover = QStringLiteral("Maturity");
                              p.RackCustomMouseoverExists = QStringLiteral("Y");
                          }
                      }),
    };
}
