/*
 * Generates reference data in a temporary folder when a profile is first asked for and hands the
 * same set to every later caller. The generator writes the data files and a manifest of facts,
 * which is parsed here for tests to compare with. The static map owns the sets, so their folders
 * last until the process ends.
 */
#pragma once

#include "RefGen.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include <gtest/gtest.h>

// One generated data set per profile for the whole test run, with its manifest.
struct RefGeneratedSet {
    QTemporaryDir dir;
    QJsonObject manifest;

    QString refFolder() const { return dir.path() + QStringLiteral("/Ref"); }
    QJsonObject country(const QString &code) const
    {
        for (const QJsonValue &c : manifest["countries"].toArray())
            if (c["code"].toString() == code) return c.toObject();
        return {};
    }
};

inline const RefGeneratedSet &RefGenerated(refgen::Profile profile)
{
    static std::map<refgen::Profile, std::unique_ptr<RefGeneratedSet>> sets;
    auto &set = sets[profile];
    if (!set) {
        set = std::make_unique<RefGeneratedSet>();
        refgen::Options options;
        options.profile = profile;
        options.outDir = set->refFolder();
        options.manifestPath = set->dir.path() + QStringLiteral("/manifest.json");
        QString error;
        // A failure is reported only in the test that asks first, because the set is already
        // stored and is not generated again.
        EXPECT_TRUE(refgen::Generate(options, &error)) << error.toStdString();
        QFile f(options.manifestPath);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        set->manifest = QJsonDocument::fromJson(f.readAll()).object();
    }
    return *set;
}
