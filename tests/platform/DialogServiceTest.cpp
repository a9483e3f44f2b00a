/*
 * Drives the dialog seam without any user interface: code asks through Dialogs().Run or RunForm,
 * and an installed ScriptedDialogs replies from a queue filled beforehand while recording each
 * request. Plain questions carry buttons and text, whereas forms also carry a typed model that is
 * matched by form id. Scoped installs the script for the length of a block, and the answers must
 * be queued before the questions are put.
 */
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
    // Two answers met three questions, so one question found the queue empty.
    EXPECT_EQ(script.unanswered(), 1);
    ASSERT_EQ(script.asked().size(), 3);
    EXPECT_EQ(script.asked()[1].text, "second");
}

namespace
{

// A form's whole data model, as a rack editor would pass it.
struct TRackModel {
    QString name;
    int columns = 0;
    QStringList labels;
};
// The template argument ties the id to its model type, so passing the wrong model for a form does
// not compile.
constexpr TFormId<TRackModel> kRackForm{"TRackForm"};
constexpr TFormId<int> kOtherForm{"TOtherForm"};

} // namespace

TEST(DialogService, AFormCarriesItsDataModelBothWays)
{
    ScriptedDialogs script;
    script.answerForm(kRackForm, mrOk, TRackModel{"Cellar Wall", 12, {"A", "B"}});
    TDialogSeam::Scoped scope(&script);
    DialogRequest request;
    request.caption = "Edit Rack";

    const TFormAnswer<TRackModel> answer = RunForm(kRackForm, request, TRackModel{"Wall", 6, {}});
    EXPECT_EQ(answer.result(), mrOk);
    // The answer replaces the whole model: columns go from 6 to 12 and the labels from none to
    // two.
    EXPECT_EQ(answer.payload.name, "Cellar Wall");
    EXPECT_EQ(answer.payload.columns, 12);
    EXPECT_EQ(answer.payload.labels, (QStringList{"A", "B"}));

    ASSERT_EQ(script.asked().size(), 1);
    const DialogRequest &asked = script.asked()[0];
    EXPECT_EQ(asked.kind, DialogKind::Form);
    EXPECT_EQ(asked.formName, "TRackForm");
    EXPECT_EQ(asked.caption, "Edit Rack");
    // The recorded request keeps the model as it was sent, unaffected by the answer that came
    // back.
    const TRackModel *sent = FormPayload(kRackForm, asked);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->name, "Wall");
    EXPECT_EQ(sent->columns, 6);
    EXPECT_EQ(FormPayload(kOtherForm, asked), nullptr) << "another form's model is never read as this one";
}

TEST(DialogService, AScriptedFormAnswerWaitsForItsForm)
{
    ScriptedDialogs script;
    script.answerForm(kRackForm, mrOk, TRackModel{"Cellar Wall", 12, {}});
    TDialogSeam::Scoped scope(&script);
    DialogRequest question;
    question.buttons = YesNo;
    EXPECT_EQ(Dialogs().Run(question).result, mrCancel) << "a question never takes a form's answer";
    // With no answer queued for this form, the payload passed in comes back, here 3.
    EXPECT_EQ(RunForm(kOtherForm, DialogRequest{}, 3).payload, 3);
    // The plain question and the other form both went without a scripted answer, yet neither used
    // up the one queued for the rack form.
    EXPECT_EQ(script.unanswered(), 2);
    EXPECT_EQ(RunForm(kRackForm, DialogRequest{}, TRackModel{}).payload.columns, 12);
    EXPECT_EQ(script.pending(), 0);
}

TEST(DialogService, AFormAnsweredWithoutItsModelGivesTheModelBackUnchanged)
{
    const TRackModel model{"Wall", 6, {"1"}};
    {
        const TFormAnswer<TRackModel> answer = RunForm(kRackForm, DialogRequest{}, model);
        EXPECT_EQ(answer.result(), mrCancel) << "no service: closed";
        EXPECT_EQ(answer.payload.name, "Wall");
    }
    ScriptedDialogs script;
    // The order matters: the first pass of the loop takes the plain Cancel, and the second finds
    // only an answer meant for the other form.
    script.answer(mrCancel).answerForm(kOtherForm, mrOk, 7);
    TDialogSeam::Scoped scope(&script);
    for (const char *shows : {"a plain Cancel", "a model of another type"}) {
        const TFormAnswer<TRackModel> answer = RunForm(kRackForm, DialogRequest{}, model);
        EXPECT_EQ(answer.payload.name, "Wall") << shows;
        EXPECT_EQ(answer.payload.columns, 6) << shows;
        EXPECT_EQ(answer.payload.labels, QStringList{"1"}) << shows;
    }
}
