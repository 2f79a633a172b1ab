// The math library, for the command line only when a run computes a strength. Mapping and
// relocating libm at every start costs a one-password run more than everything the program
// does itself, yet only a strength figure (--entropy, bits=, format=json, rules drawn exactly)
// needs its functions. The core calls them by their usual names; the definitions here take
// those calls and hand them to the system's own libm, loaded on the first one, so that every
// figure is the same as in the window program, which links libm as usual.
//
// Linked into the command line with --as-needed (app/CMakeLists.txt), which then carries no
// dependency on libm: the build's check of the program's libraries fails if one comes back.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <gnu/lib-names.h>

namespace {

[[noreturn]] void mathLibraryMissing(const char* what) {
    const char* reason = dlerror();
    std::fprintf(stderr, "quillarc: cannot load the math library (%s): %s\n", what,
                 reason ? reason : "unknown reason");
    // The status of a run that could not deliver what it was asked for.
    std::_Exit(1);
}

void* mathLibrary() {
    static void* const library = [] {
        void* handle = dlopen(LIBM_SO, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            mathLibraryMissing(LIBM_SO);
        return handle;
    }();
    return library;
}

template <typename Function> Function* mathFunction(const char* name) {
    void* const address = dlsym(mathLibrary(), name);
    if (address == nullptr)
        mathLibraryMissing(name);
    return reinterpret_cast<Function*>(address);
}

using Unary = double(double);
using Binary = double(double, double);

} // namespace

// Declared by <math.h> as functions that throw nothing; the header is not included here, so
// that these definitions are the only declarations in this file.
#define QUILLARC_UNARY_MATH(name)                                                                      \
    extern "C" double name(double x) noexcept {                                                        \
        static Unary* const function = mathFunction<Unary>(#name);                                     \
        return function(x);                                                                            \
    }
#define QUILLARC_BINARY_MATH(name)                                                                     \
    extern "C" double name(double x, double y) noexcept {                                              \
        static Binary* const function = mathFunction<Binary>(#name);                                   \
        return function(x, y);                                                                         \
    }

QUILLARC_UNARY_MATH(exp)
QUILLARC_UNARY_MATH(expm1)
QUILLARC_UNARY_MATH(lgamma)
QUILLARC_UNARY_MATH(log)
QUILLARC_UNARY_MATH(log1p)
QUILLARC_UNARY_MATH(log2)
QUILLARC_BINARY_MATH(fmod)
QUILLARC_BINARY_MATH(pow)

extern "C" double ldexp(double x, int exponent) noexcept {
    static auto* const function = mathFunction<double(double, int)>("ldexp");
    return function(x, exponent);
}
