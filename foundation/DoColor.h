#pragma once

#include "platform/DialogService.h"

#include <QtGlobal>

// The colour picker. Colours are 32-bit alpha-red-green-blue values.

struct TColorPickModel {
    quint32 colour = 0;

    bool operator==(const TColorPickModel &) const = default;
};
inline constexpr platform::TFormId<TColorPickModel> kColorPickerForm{"TFormColorPicker"};

// The colour chosen with OK, otherwise the colour given.
quint32 ColorPick(quint32 colour);
