#pragma once

#include "platform/core/CreationSerial.h"

#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexa {

class Shader;
class Texture;

// What a surface looks like: a shader, its colour ("_Color"; alpha counts for transparent
// shaders), a main texture and named float and colour properties the shader reads as uniforms.
// Renderers share materials; Drawable::GetMaterial hands out a per-renderer copy.
class Material {
public:
    // Tells this apart from every other one in the order they were made (draw order ties).
    std::uint64_t Serial() const { return serial.Value(); }
    Material();
    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    // A material of the named shader; with an unknown name the shader stays empty (draws nothing)
    // and the log says so.
    static std::shared_ptr<Material> Create(std::string_view shaderName);

    std::string name;
    std::shared_ptr<Shader> shader;
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    int renderQueue = -1; // -1 = the shader's

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const; // 0 when never set
    bool HasFloat(std::string_view property) const;
    // "_Color" is `color`; other names are extra colour uniforms (vec4).
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    const std::vector<std::pair<std::string, float>>& Floats() const { return floats; }
    int RenderQueue() const;
    // Same shader, texture and properties, colour aside: draws of the two can share one call.
    bool DrawsLike(const Material& other) const;

    // Renderer internal: the current program gets the properties; the main texture (or white) is
    // bound to unit 0.
    void Apply() const;

private:
    CreationSerial serial;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, Color>> colors;
};

} // namespace vexa
