#pragma once

#include <QtGlobal>

// The program's pseudo-random generator: state := state * 134775813 + 1 (mod 2^32); a draw below n is
// (state * n) >> 32, taken after the update. Seeded, it gives the same numbers on every machine.
namespace platform
{

void RandSeed(quint32 seed);
quint32 RandState();
// 0 <= result < n for n > 0; 0 for n <= 0 (the state still moves).
int RandomBelow(int n);

} // namespace platform
