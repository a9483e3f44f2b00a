#include "foundation/Ini.h"

TIniReference IniReference;
