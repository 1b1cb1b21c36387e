#pragma once

#include <string>

namespace vexa {

// Facts about the device the game runs on.
class SystemInfo {
public:
    // The operating system's name and release, e.g. "Linux 6.1.0-18-amd64"; "unknown" when the
    // system will not say.
    static std::string OperatingSystem();
};

} // namespace vexa
