/*
 * Turns a world's JSON settings file into a PhysicsSettings value, leaving it to the caller to
 * apply it. Read gives up as a whole only when there is no readable JSON object. After that each
 * key is handled by itself, and a bad entry goes through Complain, which logs it and clears
 * `clean` while reading goes on. Gravity and the trigger flag stay empty when absent or refused,
 * so the caller can keep its own values.
 */
#include "platform/data/PhysicsSettings.h"

#include "platform/core/Log.h"
#include "platform/data/DataFile.h"

#include <string>

namespace vexa {

namespace {

// A string goes through the lookup and anything else must read as an integer. Both results pass
// the same range check, so an unknown name, the number 40 and a node that is neither kind all come
// back as -1.
int LayerOf(const DataNode& node, const PhysicsSettings::LayerLookup& layerOf) {
    const std::string* name = node.String();
    const std::optional<int> layer = name ? std::optional<int>(layerOf(*name)) : node.Int();
    return layer && Layers::IsLayer(*layer) ? *layer : -1;
}

void Complain(PhysicsSettings& settings, const DataNode& node, std::string message) {
    Log::Error(node.Error(std::move(message)).ToString());
    settings.clean = false;
}

void ReadGravity(const DataNode& node, int axes, PhysicsSettings& settings) {
    const auto count = static_cast<std::size_t>(axes);
    std::vector<float> gravity;
    // The shape is tested in the loop condition, so a wrong one collects nothing and fails the
    // count below. With 3 axes, [0, -10] yields 0 values and [0, "x", 0] yields 2; neither is 3,
    // so settings.gravity stays empty.
    for (std::size_t i = 0; node.IsArray() && node.Size() == count && i < count; ++i) {
        if (const auto value = node.At(i).Float()) gravity.push_back(*value);
    }
    if (gravity.size() != count) {
        Complain(settings, node, "expected " + std::to_string(axes) + " numbers; gravity keeps its default");
        return;
    }
    settings.gravity = std::move(gravity);
}

void ReadIgnoredPairs(const DataNode& node, const PhysicsSettings::LayerLookup& layerOf, PhysicsSettings& settings) {
    if (!node.IsArray()) {
        Complain(settings, node, "expected a list of [layer, layer] pairs");
        return;
    }
    for (std::size_t i = 0; i < node.Size(); ++i) {
        const DataNode pair = node.At(i);
        const bool two = pair.IsArray() && pair.Size() == 2;
        const int a = two ? LayerOf(pair.At(0), layerOf) : -1;
        const int b = two ? LayerOf(pair.At(1), layerOf) : -1;
        if (a < 0 || b < 0) {
            Complain(settings, pair, "expected two layers of layers.json (names or 0..31), got " + pair.Text());
            continue;
        }
        settings.ignoredPairs.emplace_back(a, b);
    }
}

} // namespace

std::optional<PhysicsSettings> PhysicsSettings::Read(const std::filesystem::path& file, int axes,
                                                     const LayerLookup& layerOf) {
    std::vector<AssetError> errors;
    const auto data = DataFile::Read(file, errors);
    if (!data) {
        Log::Error(errors.front().ToString() + "; physics settings unchanged");
        return std::nullopt;
    }
    const DataNode root = data->Root();
    if (!root.IsObject()) {
        Log::Error(root.Error("expected a JSON object; physics settings unchanged").ToString());
        return std::nullopt;
    }
    PhysicsSettings settings;
    if (const auto gravity = root.Find("gravity")) ReadGravity(*gravity, axes, settings);
    if (const auto pairs = root.Find("ignoreCollisions")) ReadIgnoredPairs(*pairs, layerOf, settings);
    if (const auto triggers = root.Find("queriesHitTriggers")) {
        if (const auto value = triggers->Bool()) settings.queriesHitTriggers = *value;
        else Complain(settings, *triggers, "expected true or false");
    }
    return settings;
}

} // namespace vexa
