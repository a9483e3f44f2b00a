/*
 * Drives the two web account windows through their widgets, which are found by object name, and
 * checks the messages they raise. The forms are shown without a modal loop, so each click returns
 * to the test and its effect can be read at once. Scripted dialogs stand in the dialog seam for
 * the length of a test and record the messages; they are declared before the scope that installs
 * them, so they outlive it.
 */
#include "forms/TDlgOpenWebCellar.h"
#include "forms/TWebNewWebAccountDialog.h"

#include "foundation/IniSettings.h"
#include "platform/DialogService.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// Gives null when no child has both this name and this type. The first test relies on that to
// report missing buttons by name; elsewhere the result is used directly.
template <class T> T *control(QWidget &form, const char *name)
{
    return form.findChild<T *>(QLatin1String(name));
}

} // namespace

TEST(WebCellarDialogTest, TheFormHasItsControlsAndHandsEachButtonToItsAction)
{
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scoped{&dialogs};
    TWebOpenModel model;
    model.ListboxWebCellars = {QStringLiteral("www.alpha.clr"), QStringLiteral("www.beta.clr")};
    // This flag alone decides the disabled state checked below for ButtonSaveAsWebCellar.
    model.saveAsEnabled = false;
    TDlgOpenWebCellar form(model);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Open or Create a Raz Idiriz"));
    for (const char *name : {"ButtonWebCreateAccount", "ButtonLogin", "ButtonLogoff", "ButtonWebUpdateEmail",
                             "ButtonWebResendPassword", "BtnNewWebCellar", "ButtonRefresh", "ButtonWebListCellars",
                             "BtnOpen", "ButtonDelete", "ButtonSaveAsWebCellar", "BtnCancel"})
        EXPECT_NE(control<QPushButton>(form, name), nullptr) << name;
    EXPECT_FALSE(control<QPushButton>(form, "ButtonSaveAsWebCellar")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(form, "EditWebPassword")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(control<QLineEdit>(form, "EditWebEmail")->isEnabled());

    auto *list = control<QListWidget>(form, "ListboxWebCellars");
    ASSERT_EQ(list->count(), 2);
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(control<QLineEdit>(form, "EditWebCellar")->text(), QStringLiteral("www.beta.clr"));

    // No email address has been entered, so the login stops at a single message and the form stays
    // open.
    control<QPushButton>(form, "ButtonLogin")->click();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("Please enter your Raz Idiriz Email Address"));
    EXPECT_TRUE(form.isVisible()) << "no failure closes the dialog";
}

// The requests are counted across both forms, so the count of 1 from the short password must still
// hold after the accepted one and after Cancel.
TEST(WebCellarDialogTest, TheNewAccountDialogClosesOnlyWhenItsCheckPasses)
{
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Scoped scoped{&dialogs};
    TWebNewWebAccountDialog form;
    form.show();
    control<QLineEdit>(form, "WebNewAccountsWebEmail")->setText(QStringLiteral("a@b.c"));
    // Five characters, one short of the limit, and repeated identically below so that the length
    // is the reason for the refusal. The later "abc123" has exactly six and passes.
    control<QLineEdit>(form, "WebNewAccountsPassword")->setText(QStringLiteral("abc12"));
    control<QLineEdit>(form, "WebNewAccountsRepeatPassword")->setText(QStringLiteral("abc12"));
    control<QPushButton>(form, "OKBtn")->click();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().last().text,
              QStringLiteral("You must enter a password of at least 6 characters for your Raz Idiriz Account"));

    control<QLineEdit>(form, "WebNewAccountsPassword")->setText(QStringLiteral("abc123"));
    control<QLineEdit>(form, "WebNewAccountsRepeatPassword")->setText(QStringLiteral("abc123"));
    control<QPushButton>(form, "OKBtn")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(platform::mrOk));
    EXPECT_EQ(form.Model().WebNewAccountsPassword, QStringLiteral("abc123"));

    // A fresh form with empty fields, which OK would have had to check; Cancel closes it without
    // raising a message.
    TWebNewWebAccountDialog cancelled;
    cancelled.show();
    control<QPushButton>(cancelled, "CancelBtn")->click();
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.result(), int(platform::mrCancel));
    EXPECT_EQ(dialogs.asked().size(), 1) << "Cancel closes without a check";
}
