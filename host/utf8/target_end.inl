// The end of a kernel's source compiled for its own instruction set: the
// target its start pushed is popped (on x86; elsewhere nothing was pushed).
#if MLOAF_UTF8_X86
#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif
#endif
