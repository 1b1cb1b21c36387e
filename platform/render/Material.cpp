/*
 * Stores shader properties by name and hands them to GL when a draw needs them. Floats and extra
 * colours live in small lists searched from the front, while "_Color" is redirected to its own
 * member. Apply expects the material's shader to be the current program already.
 */
#include "platform/render/Material.h"

#include "platform/core/Log.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

namespace vexa {

Material::Material() = default;
Material::Material(std::shared_ptr<Shader> s) : shader(std::move(s)) {
    // Reads the member, because the parameter has just been moved from.
    if (shader) name = shader->Name();
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    auto shader = Shader::Find(shaderName);
    if (!shader) Log::Warn("material: no shader named \"" + std::string(shaderName) + "\"");
    auto m = std::make_shared<Material>(std::move(shader));
    // Keeps the requested name even when no shader was found, so the material can still be
    // identified.
    m->name = std::string(shaderName);
    return m;
}

void Material::SetFloat(std::string_view property, float value) {
    for (auto& [n, v] : floats) {
        if (n == property) {
            v = value;
            return;
        }
    }
    floats.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    for (const auto& [n, v] : floats)
        if (n == property) return v;
    return 0.0f;
}

bool Material::HasFloat(std::string_view property) const {
    for (const auto& [n, v] : floats)
        if (n == property) return true;
    return false;
}

void Material::SetColor(std::string_view property, Color value) {
    if (property == "_Color") {
        color = value;
        return;
    }
    for (auto& [n, v] : colors) {
        if (n == property) {
            v = value;
            return;
        }
    }
    colors.emplace_back(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_Color") return color;
    for (const auto& [n, v] : colors)
        if (n == property) return v;
    return Color{0, 0, 0, 0};
}

int Material::RenderQueue() const {
    // Zero counts as an override; only negative values defer to the shader, or to 2000 without
    // one.
    if (renderQueue >= 0) return renderQueue;
    return shader ? shader->State().queue : 2000;
}

bool Material::DrawsLike(const Material& other) const {
    if (this == &other) return true;
    // The lists compare in insertion order, so equal properties set in a different order count as
    // different. Colour is left out on purpose, which means Apply does not upload it and the
    // caller must supply it.
    return shader == other.shader && mainTexture == other.mainTexture && mainTextureScale == other.mainTextureScale &&
           mainTextureOffset == other.mainTextureOffset && floats == other.floats && colors == other.colors;
}

void Material::Apply() const {
    if (!shader) return;
    // Properties the shader has no uniform for are skipped.
    for (const auto& [n, v] : floats)
        if (int loc = shader->Uniform(n); loc >= 0) glUniform1f(loc, v);
    for (const auto& [n, c] : colors)
        if (int loc = shader->Uniform(n); loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
    // Packs scale into xy and offset into zw, so the defaults give (1, 1, 0, 0).
    if (int loc = shader->Uniform("_MainTex_ST"); loc >= 0)
        glUniform4f(loc, mainTextureScale.x, mainTextureScale.y, mainTextureOffset.x, mainTextureOffset.y);
    (mainTexture ? *mainTexture : *Texture::White()).Bind(0);
}

} // namespace vexa
