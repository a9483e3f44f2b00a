#pragma once

#include <QString>
#include <QStringList>

// Food and wine: five food groups with their preparations, each with a best and an alternate wine
// choice written as a short code for a list of varietals. Answers which varietals suit a dish and
// which dishes suit a varietal, and the "Suggested Food:" text shown with a wine's varietal notes.
class TFood
{
public:
    void Clear() {}
    static constexpr int iFood = 0;
    static constexpr int iStyle = 1;

    // The code of the last code-table entry listing the varietal; a varietal listed nowhere unchanged.
    QString MatchVarietalAbbr(const QString &sVarietal) const;
    // Item icsv (0 foods, 1 preparations, 2 best codes, 3 alternate codes) of a food group, as stored,
    // and with the codes expanded to their varietals (";" between them).
    QString MatchAbreviatedStringCSV(int iFoodGroup, int icsv) const;
    QString MatchStringCSV(int iFoodGroup, int icsv) const;
    QString MatchFoodCSV(bool fSorted) const;
    // The group of a food; 0 for a food that is not listed.
    int MatchFoodGroup(const QString &sFood) const;
    QString MatchFoodStyleCSV(const QString &sFood) const;
    // The varietals of a preparation of a food (row 2 best, 3 alternate); for "Any" or a style the group
    // does not list, every varietal of the group's row.
    QString ToVarietalGroupCSV(const QString &sFood, const QString &sFoodStyle, int iBestOrAltRow) const;
    QString MatchBestVarietalCSV(const QString &sFood, const QString &sFoodStyle) const;
    QString MatchAlternateVarietalCSV(const QString &sFood, const QString &sFoodStyle) const;
    // The foods (sorted comma text) of every group whose best or alternate cell is the varietal's code.
    QString VarietalToFoodGroupCSV(const QString &sVarietal) const;
    // As VarietalToFoodGroupCSV, but empty for a list of varietals unless blends are included.
    QString MatchBestFoodCSV(const QString &sVarietal, bool fIncludeBlends) const;

    // Preparations and, item for item, the comma text of their foods for the varietals.
    void _StyleAndFoodList(QStringList &ResultStyleList, QStringList &ResultFoodCSVList,
                           const QStringList *BestStyleList, const QStringList *BestFoodCSVList,
                           const QString &sVarietal, bool IsAlternate) const;
    // Alternates leave out what the best suggestions already give.
    void StyleAndFoodList(QStringList &ResultStyleList, QStringList &ResultFoodCSVList, const QString &sVarietal,
                          bool IsAlternate) const;
    // Sorted lines "preparation foods" ("Garlic Beef,Lamb or Veal").
    void NotesList(QStringList &sResultList, const QString &sVarietal, bool IsAlternate) const;
    QString NotesText(const QString &sVarietal, bool IsAlternate) const;
    QString NotesCsv(const QString &sVarietal, bool IsAlternate) const;
    // "Suggested Food:" with the best and alternate notes, or the notes of the colour's blend.
    QString NotesWithHeading(const QString &sVarietal, int bRedOrWhite) const;
};

QString RefFoodStylesOfFood(const QString &food);
QString RefFoodGroupsOfVarietal(const QString &varietal);
QString RefBestVarietalsForFood(const QString &food, const QString &style);
QString RefAlternateVarietalsForFood(const QString &food, const QString &style);
