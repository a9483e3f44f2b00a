#pragma once

#include <QString>

#include <cstdint>

// The reference data generator: writes every file of the Ref folder (flat, country code + file name)
// and a manifest of the facts a correct reader must find in them.
namespace refgen
{

enum class Profile { Tiny, Realistic, Stress };

bool ParseProfile(const QString &name, Profile &profile);
QString ProfileName(Profile profile);

struct Options {
    Profile profile = Profile::Tiny;
    QString outDir;       // the Ref folder to fill (created when missing)
    QString manifestPath; // empty: outDir + "/manifest.json"
    std::uint64_t seed = 20210823;
};

// Writes the data set; false with a message when a file cannot be written.
bool Generate(const Options &options, QString *error);

} // namespace refgen
