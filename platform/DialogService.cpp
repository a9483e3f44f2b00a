#include "platform/DialogService.h"

namespace platform
{

DialogAnswer ScriptedDialogs::Run(const DialogRequest &request)
{
    asked_.append(request);
    if (script_.isEmpty()) {
        ++unanswered_;
        return DialogAnswer{};
    }
    return script_.takeFirst();
}

ScriptedDialogs &ScriptedDialogs::answer(int result, const QString &text, int index, bool checked)
{
    return answer(DialogAnswer{result, text, index, checked, QString()});
}

ScriptedDialogs &ScriptedDialogs::answer(const DialogAnswer &a)
{
    script_.append(a);
    return *this;
}

void ScriptedDialogs::clear()
{
    script_.clear();
    asked_.clear();
    unanswered_ = 0;
}

} // namespace platform
