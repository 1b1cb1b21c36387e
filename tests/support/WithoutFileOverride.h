#pragma once

#include <linux/capability.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace vexa::test {

// Root reads and writes every file whatever its mode, so a read-only folder is only read-only to it
// without that power. While this lives, the calling thread runs without it (as any user does);
// for a user it changes nothing.
class WithoutFileOverride {
public:
    WithoutFileOverride() {
        if (::geteuid() != 0) return;
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        if (::syscall(SYS_capget, &header, saved) != 0) return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active = ::syscall(SYS_capset, &header, reduced) == 0;
    }
    ~WithoutFileOverride() {
        if (active) ::syscall(SYS_capset, &header, saved);
    }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

    // For a child process (a shell command prefix): the same for everything it runs.
    static std::string CommandPrefix() {
        return ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search -- " : "";
    }

private:
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool active = false;
};

} // namespace vexa::test
