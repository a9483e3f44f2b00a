#include "foundation/DoPref.h"

#include "foundation/IniSettings.h"
#include "foundation/Util.h"

void PrefDefaultReportHeader()
{
    TIniProgram &p = IniProgram();
    p.ReportLogo = UtilFolders().ImgDir + QStringLiteral("zurodoz.jpg");
    p.ReportHeaderTopCentre = QStringLiteral("Custom Text");
    p.ReportHeaderTopRight = QStringLiteral("Date");
    p.ReportHeaderMidCentre.clear();
    p.ReportHeaderMidRight = QStringLiteral("Report Name");
    p.ReportHeaderBottomLeft.clear();
    p.ReportHeaderBottomCentre = QStringLiteral("Cellar");
    p.ReportHeaderBottomRight = QStringLiteral("Page Number");
    p.ReportHeaderFontName = QStringLiteral("Arial");
    p.ReportHeaderFontSize = QStringLiteral("18");
    p.ReportHeaderFontColor = 0xFF800000u;
    p.ReportHeaderFontBold.clear();
    p.ReportHeaderFontItalic.clear();
    p.ReportFooterText =
        QStringLiteral("Values shown are estimates for your own records and are not an offer to buy or sell.");
}
