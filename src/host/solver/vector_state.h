// Some libraries leave the upper halves of the processor's vector registers in use when
// they return (Qt's start-up does). Every later call into code built without the wide
// instructions, libm's atan2 among them, then pays a state change: ten times its cost.
// Clearing them where the solver starts, and once the application is built, takes that
// back.
#pragma once

namespace drawing {

inline void clearVectorState()
{
#if defined(__x86_64__) && !defined(__AVX__)
    // Built without the wide instructions, the compiler keeps nothing in the upper halves.
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide) asm volatile("vzeroupper" ::: "memory");
#endif
}

} // namespace drawing
