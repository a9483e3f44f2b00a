/*
 * Now() asks the clock installed in TClockSeam, and Today() follows it.
 */
#include "platform/Clock.h"

namespace platform
{

QDateTime Now()
{
    return TClockSeam::Get().now();
}

QDate Today()
{
    return Now().date();
}

} // namespace platform
