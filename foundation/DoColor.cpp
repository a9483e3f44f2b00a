/*
 * Runs the colour form seeded with the given colour, so leaving without OK changes nothing.
 */
#include "foundation/DoColor.h"

quint32 ColorPick(quint32 colour)
{
    platform::DialogRequest request;
    request.caption = QStringLiteral("Color Selection");
    const auto answer = platform::RunForm(kColorPickerForm, request, TColorPickModel{colour});
    return answer.result() == platform::mrOk ? answer.payload.colour : colour;
}
