#pragma once

#include "../store/CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/TMainForm.h"

#include <memory>

// A cellar test's folders, clock and scripted dialogs with the real main window offscreen. SetUp leaves the
// window to the test (`form`), the start cellar forgotten and the Search page as the start page; TearDown
// removes the window and ends the main window's module.
template <class Base> class CellarWindow : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        MainState().MainUIReady = false;
        IniCellar().Cellar.clear();
        IniProgram().StartPage = QStringLiteral("Search");
    }
    void TearDown() override
    {
        DoMainSetOperationObserver({});
        form.reset();
        DoMainFinalization();
        MainState().MainUIReady = false;
        Base::TearDown();
    }

    template <class T = QWidget> T *child(const QString &name) const { return form->findChild<T *>(name); }

    std::unique_ptr<TMainForm> form;
};

using CellarWindowTest = CellarWindow<CellarLifeTest>;
