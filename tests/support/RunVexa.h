#pragma once

#include "tests/support/TempDataDir.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vexa::test {

struct RunResult {
    int exitCode = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// Runs the vexa binary with `arguments` (already quoted for the shell; tests pass fixed texts
// and temporary paths only) and collects its standard output and standard error. `prefix` goes
// before the binary (a command that runs it, such as WithoutFileOverride::CommandPrefix()).
inline RunResult RunVexa(const std::string& arguments, const std::string& prefix = "") {
    RunResult result;
    static int runs = 0;
    const std::filesystem::path errFile = std::filesystem::temp_directory_path() /
                                          ("vexa-stderr-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    const std::string command = prefix + "'" + VEXA_BINARY + "' " + arguments + " 2>'" + errFile.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* err = std::fopen(errFile.c_str(), "r")) {
        while ((n = std::fread(buffer.data(), 1, buffer.size(), err)) > 0) result.err.append(buffer.data(), n);
        std::fclose(err);
    }
    std::error_code ec;
    std::filesystem::remove(errFile, ec);
    return result;
}

} // namespace vexa::test
