/*
 * Tests collect names and wines in plain lists, and install() then copies them into the global
 * reference database and list objects, replacing what those held. Entry 0 of the wine array, the
 * vintage array and the name lists is a blank, so ids count from 1 and an id left at 0 points at
 * the blank. Names go in first because the ids they return fill the wines' fields. Anything added
 * after install() reaches the globals only through another install().
 */
#pragma once

#include "foundation/IniSettings.h"
#include "reference/RefIds.h"
#include "reference/RefInit.h"
#include "reference/RefNormalise.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"

#include <QStringList>

#include <vector>

// A reference country built in memory for one test: the lists and wines given, each wine's vintage run
// appended to the vintage array. Wines must be given in the order of their wineries' initials.
struct MiniWine {
    int winery = 0, label = 0, variety = 0, barcode = 0;
    quint32 brosk = 0, vrl = 0, consensus = 0;
    quint8 colour = 0;
    // Year bytes (year - 2000) with peak and merit; the first entry starts the run.
    std::vector<TVintage4> run;
    float value = 0;
};

class MiniReference
{
public:
    QString code = QStringLiteral("AUS");
    QStringList wineries{QString()}, wineryRegions{QStringLiteral("0")}, labels{QString()}, varieties{QString()},
        regions{QString()}, barcodes{QString()}, consensus{QString()};
    std::vector<MiniWine> wines;

    // Appends without looking for the name, unlike add(), so a repeated name gets a second id.
    // Name and region are added together to keep both lists in step by index.
    int winery(const QString &name, int region = 0)
    {
        wineries << name;
        wineryRegions << QString::number(region);
        return int(wineries.size()) - 1;
    }
    static int add(QStringList &list, const QString &name)
    {
        const qsizetype at = list.indexOf(name);
        if (at >= 0) return int(at);
        list << name;
        return int(list.size()) - 1;
    }
    // The number returned is the wine's index in _amWine once installed, where slot 0 is the blank
    // wine.
    int wine(MiniWine w)
    {
        wines.push_back(std::move(w));
        return int(wines.size());
    }

    // Makes this the loaded reference country.
    void install() const
    {
        IniReference().Country = code;
        TRefDatabase &db = RefDb();
        db._amWine.assign(wines.size() + 1, TWine{});
        db._iWines = int(wines.size());
        db._amVintage.assign(1, TVintage4{0, 0, 1, 0});
        for (std::size_t i = 0; i < wines.size(); ++i) {
            const MiniWine &m = wines[i];
            TWine &w = db._amWine[i + 1];
            w.wIDWinery = quint16(m.winery);
            w.wIDLabel = quint16(m.label);
            w.wIDVariety = quint16(m.variety);
            w.wIDBarcode = quint16(m.barcode);
            w.iVRLWineID = m.vrl;
            w.bRedOrWhite = m.colour;
            w.nbRating = 88;
            w.rValue = m.value;
            RefWineSetBroskID(w, m.brosk);
            RefWineSetConsensusID(w, m.consensus);
            if (!m.run.empty()) {
                // Taken before the run is appended: with entry 0 as placeholder, a first run of
                // three starts at 1 and the next run at 4.
                w.wIDVintages = int(db._amVintage.size());
                w.nbVintages = quint8(m.run.size());
                for (std::size_t k = 0; k < m.run.size(); ++k) {
                    TVintage4 e = m.run[k];
                    // The top bit marks where a run starts, so it is forced on for the first entry
                    // and off for the others, whatever the test passed in. A merit of 88 (0x58) is
                    // stored as 0xD8 in the first entry.
                    e.iAvgRatingMarkV = k == 0 ? quint8(e.iAvgRatingMarkV | 0x80) : quint8(e.iAvgRatingMarkV & 0x7F);
                    db._amVintage.push_back(e);
                }
            }
        }
        db._iVintages = int(db._amVintage.size());
        db.RefLabels = labels;

        TRefData &data = RefData();
        data.TRef_sCountryCode = code;
        data.TRef_sWineryName = wineries;
        data.TRef_fWineryNameLoaded = true;
        data.TRef_fWineryNameCountryCode = code;
        data.TRef_siWineryRegion = wineryRegions;
        data.TRef_fiWineryRegionLoaded = true;
        data.InitWineryExists();
        setList(RefVarieties(), varieties);
        setList(RefRegions(), regions);
        setList(RefBarcodes(), barcodes);
        setList(RefConsensus(), consensus);

        db.LetterFirst.fill(0);
        db.LetterLast.fill(db._iWines - 1);
        for (int j = 1; j <= db._iWines; ++j) {
            const int letter = RefLetterIndex(wineries.at(db._amWine[std::size_t(j)].wIDWinery));
            // Zero can mean "not set yet" because wines count from 1. Letter indexes 0, 0, 1 give
            // ranges 1 to 2 and 3 to 3; wines out of order would make the ranges overlap.
            if (db.LetterFirst[std::size_t(letter)] == 0) db.LetterFirst[std::size_t(letter)] = j;
            db.LetterLast[std::size_t(letter)] = j;
        }
        ++db.iLoadCount;
        RefNormaliseClearLastResult();
    }

private:
    static void setList(TRefStringList &list, const QStringList &lines)
    {
        list.TRef_StringList = lines;
        list.TRef_fLoaded = true;
    }
};
