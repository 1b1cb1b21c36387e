#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

// What a finished run of a child program left behind.
struct ChildRunResult {
    int exitCode = -1;  // -1 when it was killed by a signal
    std::string output; // everything it wrote to standard output
};

// Runs this same program again with `arguments` (without the program's own name), waits for it and
// returns its exit status and standard output; its standard error goes nowhere. Empty when it could
// not be started (then `error` says why). For automation that tries something in a copy of the game.
std::optional<ChildRunResult> RunThisProgram(const std::vector<std::string>& arguments, std::string* error = nullptr);

// A new empty folder under the system's temporary folder (the caller removes it); empty on failure.
std::filesystem::path MakeTemporaryFolder(const std::string& prefix);

} // namespace vexa
