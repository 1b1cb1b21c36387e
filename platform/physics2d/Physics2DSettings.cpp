/*
 * Reads a JSON settings file and applies gravity, trigger queries and ignored layer pairs to a
 * Physics2D world. LoadSettings returns false only for an unreadable file or a top level that is
 * not an object, and then nothing has been applied. A missing key leaves its setting alone, and a
 * malformed entry is logged and skipped while the rest still applies.
 */
#include "platform/physics2d/Physics2DSettings.h"

#include "platform/core/Log.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/scene/Layers.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vexa::physics2d {

namespace {

// Keeps two failures apart: nullopt when the file cannot be opened, a null JSON value when its
// text does not parse. Parsing is told not to throw, and the null value then fails the is_object
// test in LoadSettings.
std::optional<nlohmann::json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) return nlohmann::json();
    return doc;
}

} // namespace

bool LoadSettings(Physics2D& world, const std::filesystem::path& file,
                  const std::function<int(std::string_view)>& givenLayerOf) {
    const std::string where = file.string();
    const auto read = ReadJson(file);
    if (!read) {
        Log::Error(where + ": cannot read the 2D physics settings");
        return false;
    }
    const std::function<int(std::string_view)> layerOf =
        givenLayerOf ? givenLayerOf : std::function<int(std::string_view)>(&Layers::NameToLayer);
    const nlohmann::json& doc = *read;
    if (!doc.is_object()) {
        Log::Error(where + ": not a JSON object; 2D physics settings unchanged");
        return false;
    }
    if (auto it = doc.find("gravity"); it != doc.end()) {
        // Elements past the second are ignored.
        if (it->is_array() && it->size() >= 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
            world.SetGravity({(*it)[0].get<float>(), (*it)[1].get<float>()});
        } else {
            Log::Error(where + ": gravity: expected [x, y]");
        }
    }
    if (auto it = doc.find("queriesHitTriggers"); it != doc.end()) {
        if (it->is_boolean()) world.SetQueriesHitTriggers(it->get<bool>());
        else Log::Error(where + ": queriesHitTriggers: expected true or false");
    }
    if (auto it = doc.find("ignoreCollisions"); it != doc.end()) {
        if (!it->is_array()) {
            Log::Error(where + ": ignoreCollisions: expected a list of layer pairs");
        } else {
            // Turns a layer number or name into an index, with -1 for a bad one. Numbers must be
            // integers from 0 to Layers::kCount - 1, so a value written as 3.0 is refused.
            auto layer = [&](const nlohmann::json& v) {
                if (v.is_number_integer()) {
                    const auto n = v.get<long long>();
                    return n >= 0 && n < Layers::kCount ? static_cast<int>(n) : -1;
                }
                return v.is_string() ? layerOf(v.get<std::string>()) : -1;
            };
            for (std::size_t i = 0; i < it->size(); ++i) {
                const auto& pair = (*it)[i];
                const int a = pair.is_array() && pair.size() == 2 ? layer(pair[0]) : -1;
                const int b = pair.is_array() && pair.size() == 2 ? layer(pair[1]) : -1;
                if (a < 0 || b < 0) {
                    Log::Error(where + ": ignoreCollisions[" + std::to_string(i) +
                               "]: expected two known layers, got " + pair.dump());
                    continue;
                }
                // Nothing here clears pairs that were ignored before the load.
                world.IgnoreLayerCollision(a, b);
            }
        }
    }
    return true;
}

} // namespace vexa::physics2d
