#pragma once

#include "platform/DialogService.h"

// Answers every dialog at once as a user clicking through would: a question with Yes, a confirmation or
// message with OK (its edit box and note as offered; a form of its own with its model unchanged), and a
// file chooser with the file set beforehand.
class TBenchDialogs : public platform::DialogService
{
public:
    platform::DialogAnswer Run(const platform::DialogRequest &request) override
    {
        ++asked;
        platform::DialogAnswer answer;
        switch (request.kind) {
        case platform::DialogKind::OpenFile:
        case platform::DialogKind::SaveFile:
        case platform::DialogKind::Folder:
            answer.result = chosenFile.isEmpty() ? platform::mrCancel : platform::mrOk;
            answer.text = chosenFile;
            break;
        default:
            answer.result = request.buttons == platform::YesNo || request.buttons == platform::YesNoCancel
                                ? platform::mrYes
                                : platform::mrOk;
            answer.text = request.editText;
            answer.index = request.itemIndex;
            answer.memoText = request.memoText;
            break;
        }
        return answer;
    }

    QString chosenFile;
    int asked = 0;
};
