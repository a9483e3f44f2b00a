/*
 * Checks that ResolvePathNoCase turns a path typed in any case into the spelling found on disk,
 * working part by part from the root. The tests build real folders, so the second one needs a file
 * system that tells upper from lower case.
 */
#include "platform/CaseInsensitivePath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::ResolvePathNoCase;

TEST(CaseInsensitivePath, FindsTheRealSpellingOfEachPart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    QDir().mkpath(root + QStringLiteral("/Config/Ref"));
    QFile f(root + QStringLiteral("/Config/Ref/AUSwine.ref"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    const struct {
        const char *asked;
        const char *found;
    } rows[] = {
        {"/Config/Ref/AUSwine.ref", "/Config/Ref/AUSwine.ref"},
        {"/CONFIG/REF/AUSWINE.REF", "/Config/Ref/AUSwine.ref"},
        {"/config/ref/auswine.ref", "/Config/Ref/AUSwine.ref"},
        // A missing part and what follows it stay as asked; the parts before it are resolved.
        {"/CONFIG/ref/USAwine.ref", "/Config/Ref/USAwine.ref"},
        {"/config/Missing/AUSwine.ref", "/Config/Missing/AUSwine.ref"},
    };
    // The root is prepended unchanged to both sides, so only the parts below it are put to the
    // test. "/CONFIG/ref/USAwine.ref" resolves two parts and keeps its last one as asked.
    for (const auto &r : rows)
        EXPECT_EQ(ResolvePathNoCase(root + QString::fromLatin1(r.asked)), root + QString::fromLatin1(r.found))
            << r.asked;
    EXPECT_EQ(ResolvePathNoCase(QString()), QString());
}

TEST(CaseInsensitivePath, PrefersTheExactSpellingWhenSeveralExist)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"/Country.txt", "/COUNTRY.TXT"}) {
        QFile f(dir.path() + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ResolvePathNoCase(dir.path() + QStringLiteral("/COUNTRY.TXT")),
              dir.path() + QStringLiteral("/COUNTRY.TXT"));
    // Neither file matches exactly, so order decides: 'O' (0x4F) sorts before 'o' (0x6F), which
    // puts COUNTRY.TXT ahead of Country.txt.
    EXPECT_EQ(ResolvePathNoCase(dir.path() + QStringLiteral("/country.txt")),
              dir.path() + QStringLiteral("/COUNTRY.TXT"))
        << "the first in name order";
}
