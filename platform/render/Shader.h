#pragma once

#include "platform/core/CreationSerial.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vexa {

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Off };

// How a shader's draws combine with the picture. Opaque draws go first (depth written), then the
// others back to front.
struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthWrite = true;
    bool depthTest = true;
    int queue = 2000; // draw order: 2000 opaque, 3000 transparent; lower first
};

// A GPU program found by name. The built-in ones:
//   "Vexa/Lit"               flat-shaded colour × texture × vertex colour, soft sun and sky light
//   "Vexa/LitDoubleSided"    the same, both faces drawn
//   "Vexa/LitTransparent"    lit, honours the colour's alpha (fades)
//   "Vexa/Unlit"             colour × texture, no light
//   "Vexa/UnlitTransparent"  unlit, alpha-blended, both faces
//   "Vexa/Sprite"            pictures in the world (SpriteRenderer), alpha-blended
//   "Vexa/Particle"          particles and trails, alpha-blended, soft dot by default
//   "Vexa/ParticleAdditive"  the same, additive
//   "Vexa/UI"                user-interface quads (the renderer's own)
//   "Hidden/PostEffectShader" full-screen: blends the image toward black and white by "_bwBlend"
//                            (0 leaves it untouched, 1 is grey)
//   "Hidden/BlitCopy"        full-screen copy
//   "Hidden/Blur", "Hidden/BlurComposite", "Hidden/Sky"  the camera blur's passes, the sky
// Materials read their named float properties as uniforms of the same name ("_bwBlend").
// GLSL is compiled on first use in the current context; a shader that fails to compile logs its
// name and the compiler's message, and draws nothing.
class Shader {
public:
    // Tells this apart from every other one in the order they were made (draw order ties).
    std::uint64_t Serial() const { return serial.Value(); }
    Shader(std::string name, std::string vertexSource, std::string fragmentSource, RenderState state);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Empty when no shader has that name.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Adds (or replaces) a shader in the table. Vertex shaders get the mesh attributes (see
    // ShaderLibrary.cpp for the layout and the standard uniforms).
    static std::shared_ptr<Shader> Register(std::string name, std::string vertexSource, std::string fragmentSource,
                                            RenderState state);
    static std::vector<std::string> Names();

    const std::string& Name() const { return name; }
    const RenderState& State() const { return state; }

    // Renderer internal: makes the program current; false when it does not compile.
    bool Use() const;
    // Location of a uniform in the current program (-1 when absent).
    int Uniform(std::string_view uniform) const;

private:
    CreationSerial serial;
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
    RenderState state;
    mutable unsigned program = 0;
    mutable unsigned programContext = 0;
    mutable bool failed = false;
    mutable std::unordered_map<std::string, int> uniforms;
};

} // namespace vexa
