#pragma once

#include <string>

namespace vexa {

// A shared library opened when first needed rather than by the program loader at start, so that a
// run that never uses it does not pay for loading it and everything it depends on.
class SharedLibrary {
public:
    // Opens `soname` (kept open for the life of the process); on failure the reason is kept.
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool IsOpen() const { return handle != nullptr; }
    // Why the library or the last symbol asked for could not be found ("" when all went well).
    const std::string& Error() const { return error; }

    // Points `function` at the symbol `name`; false (and the reason kept) when there is none.
    template <typename F>
    bool Bind(F& function, const char* name) {
        function = reinterpret_cast<F>(Symbol(name));
        return function != nullptr;
    }

private:
    void* Symbol(const char* name);

    void* handle = nullptr;
    std::string error;
};

} // namespace vexa
