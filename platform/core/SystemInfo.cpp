/*
 * Builds the system description from the name and release fields that POSIX uname fills in.
 */
#include "platform/core/SystemInfo.h"

#include <sys/utsname.h>

namespace vexa {

std::string SystemInfo::OperatingSystem() {
    utsname names{};
    if (uname(&names) != 0) return "unknown";
    return std::string(names.sysname) + " " + names.release;
}

} // namespace vexa
