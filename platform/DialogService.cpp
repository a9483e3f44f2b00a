/*
 * Plays back scripted answers in order; Run() logs each request in asked_ before comparing it with
 * the script's first entry.
 */
#include "platform/DialogService.h"

namespace platform
{

DialogAnswer ScriptedDialogs::Run(const DialogRequest &request)
{
    asked_.append(request);
    // An entry with a form name stays first until that form is asked; one without a name fits
    // whatever comes.
    if (script_.isEmpty() || (!script_.first().formName.isEmpty() && script_.first().formName != request.formName)) {
        ++unanswered_;
        return DialogAnswer{};
    }
    return script_.takeFirst().answer;
}

ScriptedDialogs &ScriptedDialogs::answer(int result, const QString &text, int index, bool checked)
{
    return answer(DialogAnswer{result, text, index, checked, QString(), {}});
}

ScriptedDialogs &ScriptedDialogs::answer(const DialogAnswer &a)
{
    return answer(a, QString());
}

ScriptedDialogs &ScriptedDialogs::answer(const DialogAnswer &a, const QString &formName)
{
    script_.append(Scripted{a, formName});
    return *this;
}

void ScriptedDialogs::clear()
{
    script_.clear();
    asked_.clear();
    unanswered_ = 0;
}

} // namespace platform
