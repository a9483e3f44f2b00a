#include "platform/DialogService.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DialogService, WithoutAServiceEveryDialogIsAnsweredCancel)
{
    DialogRequest r;
    r.buttons = YesNo;
    EXPECT_EQ(Dialogs().Run(r).result, mrCancel);
}

TEST(DialogService, ScriptedDialogsAnswerInOrderAndRecordWhatWasAsked)
{
    ScriptedDialogs script;
    script.answer(mrYes).answer(mrOk, "typed");
    TDialogSeam::Scoped scope(&script);
    DialogRequest q;
    q.text = "first";
    EXPECT_EQ(Dialogs().Run(q).result, mrYes);
    q.text = "second";
    EXPECT_EQ(Dialogs().Run(q).text, "typed");
    q.text = "third";
    EXPECT_EQ(Dialogs().Run(q).result, mrCancel) << "an unscripted question never counts as agreement";
    EXPECT_EQ(script.unanswered(), 1);
    ASSERT_EQ(script.asked().size(), 3);
    EXPECT_EQ(script.asked()[1].text, "second");
}
