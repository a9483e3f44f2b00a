#pragma once

#include "foundation/DoFldSelect.h"
#include "platform/DialogService.h"

#include <QString>

// Answers the next field chooser with OK on the item given, as the user leaves it picked.
inline void AnswerFieldPick(platform::ScriptedDialogs &dialogs, const QString &item)
{
    TFieldSelectModel picked;
    picked.items = {item};
    picked.itemIndex = 0;
    dialogs.answerForm(kDlgFieldSelectForm, platform::mrOk, picked);
}
