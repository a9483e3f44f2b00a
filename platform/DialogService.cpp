#include "platform/DialogService.h"

namespace platform {

namespace {

class NoDialogs : public DialogService {
public:
    DialogAnswer Run(const DialogRequest &) override { return DialogAnswer{}; }
};

NoDialogs g_noDialogs;
DialogService *g_service = nullptr;

} // namespace

DialogService &Dialogs() { return g_service ? *g_service : g_noDialogs; }

void SetDialogs(DialogService *service) { g_service = service; }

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

ScopedDialogs::ScopedDialogs(DialogService *service) : previous_(g_service) { g_service = service; }

ScopedDialogs::~ScopedDialogs() { g_service = previous_; }

} // namespace platform
