#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace vexa {

class Physics2D;

namespace physics2d {

// Applies a 2D physics settings file to `world` (the format is Physics2D::LoadSettings').
bool LoadSettings(Physics2D& world, const std::filesystem::path& file,
                  const std::function<int(std::string_view)>& layerOf);

} // namespace physics2d
} // namespace vexa
