#include "reference/RefInit.h"

namespace
{
RefInitDataFunction g_loader = nullptr;
}

void RefSetInitData(RefInitDataFunction loader)
{
    g_loader = loader;
}

void RefInitData(const QString &countryCode)
{
    if (g_loader) g_loader(countryCode);
}
