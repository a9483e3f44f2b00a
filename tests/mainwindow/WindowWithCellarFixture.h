#pragma once

// The main form offscreen over a temporary HOME, with the test clock (17 May 2024), scripted dialogs and a
// small cellar opened from the window.
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "mainwindow/Bgnd.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/TMainForm.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarLineCodec.h"
#include "store/TListCellar.h"
#include "support/TestHome.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

class WindowWithCellarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UtilSetDefaultFolders();
        LogInit();
        InitStartDate();
        MainState().MainUIReady = false;
        IniCellar().Cellar.clear();
        IniProgram().StartPage = QStringLiteral("Cellar");
        form = std::make_unique<TMainForm>();
    }
    void TearDown() override
    {
        form.reset();
        DoMainFinalization();
        MainState().MainUIReady = false;
    }

    template <class T = QWidget> T *child(const QString &name) const { return form->findChild<T *>(name); }

    // A cellar of n wines "Winery 0001" on (vintage 1990 + i, i counted in a cycle of vintageCycle), written by
    // the in-memory cellar's export and opened in the window; the first row's wine is shown.
    void openCellar(int n, int vintageCycle = 1000)
    {
        openFromMenu(QStringLiteral("Window.clr"), n, vintageCycle);
        ASSERT_EQ(IOCellarFileName(), path);
        MainState().MainStartupCountdown = 0;
        IniProgram().CreateSampleCellar = QStringLiteral("N");
        BgndDisplayTask(kPageCellar);
        MainCellarDisplayWineFromRow(1, QString());
        ASSERT_EQ(MainState().MainCellarPageState, 1);
    }
    // Those wines written to the data folder under name and opened with Cellar › Open, as the user does.
    void openFromMenu(const QString &name, int n, int vintageCycle = 1000)
    {
        path = UtilFolders().DataDir + name;
        writeCellar(path, n, vintageCycle);
        dialogs.answer(platform::mrOk, path);
        child<QAction>(QStringLiteral("MenuCellarOpen"))->trigger();
        ASSERT_EQ(IOCellarFileName(), path);
    }
    // The cellar file of those wines, not opened.
    static void writeCellar(const QString &file, int n, int vintageCycle = 1000)
    {
        TListCellar cellar;
        for (int i = 1; i <= n; ++i) {
            TCellar r = BlankCellarRecord();
            IOCellarSetFieldText(QString(), r, 170_fn, 0, QStringLiteral("Winery %1").arg(i, 4, 10, QLatin1Char('0')));
            IOCellarSetFieldText(QString(), r, 171_fn, 0, QStringLiteral("Label"));
            IOCellarSetFieldText(QString(), r, 172_fn, 0, QStringLiteral("Shiraz"));
            IOCellarSetFieldText(QString(), r, 169_fn, 0, QString::number(1990 + i % vintageCycle));
            IOCellarSetFieldText(QString(), r, 180_fn, 0, QStringLiteral("3"));
            r.wID = qint16(i);
            TListRecord wine;
            wine.CsvToList(StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
            cellar.Add(wine, 0, QStringLiteral("*"));
        }
        QDir().mkpath(UtilFolders().DataDir);
        ASSERT_TRUE(cellar.ExportToFile(file, QStringLiteral("CSV"), false, false, QString()));
    }

    // Typed as the keyboard types: the box's own key handling changes the text.
    static void type(QWidget *box, const QString &text)
    {
        box->setFocus();
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &release);
        }
    }
    static void leave(QWidget *box)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &out);
    }
    QLineEdit *box(const char *name) const { return child<QLineEdit>(QString::fromLatin1(name)); }

    TestHome home;
    platform::FixedClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 0))};
    platform::TClockSeam::Scoped scopedClock{&clock};
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scopedDialogs{&dialogs};
    std::unique_ptr<TMainForm> form;
    QString path;
};
