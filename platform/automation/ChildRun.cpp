/*
 * Starts a second copy of the running executable and collects what it prints, and makes uniquely
 * named temporary folders. The child writes into a pipe, which the parent reads to its end before
 * it collects the exit status. A failed start comes back as an empty optional, a failed folder as
 * an empty path.
 */
#include "platform/automation/ChildRun.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vexa {

std::optional<ChildRunResult> RunThisProgram(const std::vector<std::string>& arguments, std::string* error) {
    const auto fail = [error](const std::string& why) -> std::optional<ChildRunResult> {
        if (error) *error = why + ": " + std::strerror(errno);
        return std::nullopt;
    };
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return fail("cannot find this program");
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return fail("cannot make a pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output stays open across the exec, while O_CLOEXEC closes the
    // original pipe ends in the child.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::string program = self.string();
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        // posix_spawn returns its error number instead of setting errno, which is where fail
        // looks.
        errno = spawned;
        return fail("cannot start " + program);
    }
    ChildRunResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    // Waiting comes after the pipe is drained, because a child blocked on a full pipe would never
    // exit.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::filesystem::path MakeTemporaryFolder(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    // mkdtemp replaces the six X characters in place, so the string then holds the real name.
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

} // namespace vexa
