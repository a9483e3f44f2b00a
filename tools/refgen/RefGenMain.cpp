/*
 * Reads pairs of option and value from the command line, requires an output folder, runs Generate
 * and reports failures on stderr; the exit code is 0 on success, 1 when generation fails and 2 for
 * bad arguments.
 */
#include "RefGen.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// refgen --profile tiny|realistic|stress --out <Ref folder> [--manifest <file>] [--seed <n>]
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    refgen::Options options;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option at the very end gets an empty value: --seed rejects it in toULongLong, while
        // --out leaves outDir empty and so reaches the usage message.
        const QString value = i + 1 < args.size() ? args.at(i + 1) : QString();
        bool ok = true;
        if (a == QLatin1String("--profile"))
            ok = refgen::ParseProfile(value, options.profile);
        else if (a == QLatin1String("--out"))
            options.outDir = value;
        else if (a == QLatin1String("--manifest"))
            options.manifestPath = value;
        else if (a == QLatin1String("--seed"))
            options.seed = value.toULongLong(&ok);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "refgen: bad argument %s\n", qPrintable(a));
            return 2;
        }
        // Steps over the value just used.
        ++i;
    }
    if (options.outDir.isEmpty()) {
        std::fprintf(stderr, "usage: refgen --profile tiny|realistic|stress --out DIR [--manifest FILE] [--seed N]\n");
        return 2;
    }
    QString error;
    if (!refgen::Generate(options, &error)) {
        std::fprintf(stderr, "refgen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
