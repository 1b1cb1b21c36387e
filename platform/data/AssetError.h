#pragma once

#include <string>

namespace vexa {

// One problem found in an asset file: which file, where in it (a JSON pointer such as
// "/children/2/components/0/fields/shotTime"; empty for the whole file) and what is wrong.
struct AssetError {
    std::string file;
    std::string where;
    std::string message;

    std::string ToString() const {
        return where.empty() ? file + ": " + message : file + ": " + where + ": " + message;
    }
};

} // namespace vexa
