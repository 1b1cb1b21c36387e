// The built-in shaders. Mesh vertex layout (all programs that draw geometry):
//   0 a_Position vec3, 1 a_Normal vec3, 2 a_UV vec2, 3 a_Color vec4,
//   4..7 i_Model mat4 and 8 i_Color vec4 (per instance: object matrix and material colour).
// Standard uniforms: u_ViewProj, u_CameraPos, u_LightDir (the way the light travels), u_LightColor,
// u_AmbientSky, u_AmbientGround, u_FogColor, u_FogRange (start, end; off unless end > start),
// _MainTex (unit 0), _MainTex_ST (tiling xy, offset zw).
// Full-screen programs get v_UV over the destination, _MainTex = the source image, _SecondTex on
// unit 1 and u_TexelSize (1/width, 1/height of the source).
#include "platform/render/Shader.h"

namespace vexa {
namespace {

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 i_Model;
layout(location = 8) in vec4 i_Color;
uniform mat4 u_ViewProj;
uniform vec4 _MainTex_ST;
out vec3 v_World;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    vec4 world = i_Model * vec4(a_Position, 1.0);
    v_World = world.xyz;
    v_Normal = mat3(i_Model) * a_Normal;
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color * i_Color;
    gl_Position = u_ViewProj * world;
}
)";

// Soft light: wrapped diffuse from the sun plus a sky/ground ambient, so shaded sides stay
// readable and faces keep distinct tones; far surfaces fade into the fog colour.
const char* kLitFragment = R"(#version 330 core
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_AmbientSky;
uniform vec3 u_AmbientGround;
uniform vec3 u_CameraPos;
uniform vec3 u_FogColor;
uniform vec2 u_FogRange;
out vec4 o_Color;
void main() {
    // Derivatives only in uniform control flow: the face normal is worked out for every pixel and
    // stands in where the mesh has no normals.
    vec3 towardViewer = -cross(dFdx(v_World), dFdy(v_World));
    vec3 n = dot(v_Normal, v_Normal) < 1e-8 ? towardViewer : (gl_FrontFacing ? v_Normal : -v_Normal);
    n = normalize(n);
    float wrap = max((dot(n, -u_LightDir) + 0.3) / 1.3, 0.0);
    vec3 ambient = mix(u_AmbientGround, u_AmbientSky, n.y * 0.5 + 0.5);
    vec4 base = texture(_MainTex, v_UV) * v_Color;
    vec3 lit = base.rgb * (ambient + u_LightColor * wrap);
    float span = u_FogRange.y - u_FogRange.x;
    float fog = span > 0.0 ? clamp((distance(v_World, u_CameraPos) - u_FogRange.x) / span, 0.0, 1.0) : 0.0;
    o_Color = vec4(mix(lit, u_FogColor, fog), base.a);
}
)";

const char* kUnlitFragment = R"(#version 330 core
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
    o_Color = texture(_MainTex, v_UV) * v_Color;
}
)";

const char* kCutoutFragment = R"(#version 330 core
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color;
    if (c.a < 0.004) discard;
    o_Color = c;
}
)";

const char* kFullScreenVertex = R"(#version 330 core
out vec2 v_UV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_UV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kCopyFragment = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV); }
)";

// Rec. 601 luma: the grey a viewer expects from a colour picture.
const char* kPostEffectFragment = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform float _bwBlend;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    o_Color = vec4(mix(c.rgb, vec3(grey), clamp(_bwBlend, 0.0, 1.0)), c.a);
}
)";

// Nine-tap Gaussian along u_Direction using linear filtering (two texels per tap).
const char* kBlurFragment = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec2 u_TexelSize;
uniform float u_DirX;
uniform float u_DirY;
out vec4 o_Color;
void main() {
    vec2 step = u_TexelSize * vec2(u_DirX, u_DirY);
    vec4 c = texture(_MainTex, v_UV) * 0.2270270270;
    c += texture(_MainTex, v_UV + step * 1.3846153846) * 0.3162162162;
    c += texture(_MainTex, v_UV - step * 1.3846153846) * 0.3162162162;
    c += texture(_MainTex, v_UV + step * 3.2307692308) * 0.0702702703;
    c += texture(_MainTex, v_UV - step * 3.2307692308) * 0.0702702703;
    o_Color = c;
}
)";

const char* kBlurCompositeFragment = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform sampler2D _SecondTex;
uniform float _BlendAmount;
out vec4 o_Color;
void main() {
    vec4 sharp = texture(_MainTex, v_UV);
    vec4 blurred = texture(_SecondTex, v_UV);
    o_Color = mix(sharp, blurred, clamp(_BlendAmount, 0.0, 1.0));
}
)";

// Sky gradient from the view direction (perspective) or the screen height (orthographic). Points
// of the far and near planes are affine in screen position, so the ray per corner interpolates
// exactly and the per-pixel work stays small.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 u_InvViewProj;
out vec2 v_UV;
out vec3 v_Ray;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_UV = p;
    vec2 ndc = p * 2.0 - 1.0;
    vec4 nearP = u_InvViewProj * vec4(ndc, -1.0, 1.0);
    vec4 farP = u_InvViewProj * vec4(ndc, 1.0, 1.0);
    v_Ray = farP.xyz / farP.w - nearP.xyz / nearP.w;
    gl_Position = vec4(ndc, 1.0, 1.0);  // on the far plane: hidden wherever something was drawn
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 v_UV;
in vec3 v_Ray;
uniform vec3 u_SkyTop;
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyGround;
uniform float u_Orthographic;
out vec4 o_Color;
void main() {
    float h = u_Orthographic > 0.5 ? v_UV.y * 1.2 - 0.2 : normalize(v_Ray).y;
    vec3 c = h >= 0.0 ? mix(u_SkyHorizon, u_SkyTop, sqrt(clamp(h, 0.0, 1.0)))
                      : mix(u_SkyHorizon, u_SkyGround, clamp(-h * 4.0, 0.0, 1.0));
    o_Color = vec4(c, 1.0);
}
)";

} // namespace

void RegisterBuiltinShaders() {
    RenderState opaque;
    RenderState doubleSided;
    doubleSided.cull = CullMode::Off;
    RenderState transparent{BlendMode::Alpha, CullMode::Off, false, true, 3000};
    RenderState transparentLit{BlendMode::Alpha, CullMode::Back, false, true, 3000};
    RenderState additive{BlendMode::Additive, CullMode::Off, false, true, 3000};
    RenderState fullScreen{BlendMode::Opaque, CullMode::Off, false, false, 0};

    Shader::Register("Vexa/Lit", kMeshVertex, kLitFragment, opaque);
    Shader::Register("Vexa/LitDoubleSided", kMeshVertex, kLitFragment, doubleSided);
    Shader::Register("Vexa/LitTransparent", kMeshVertex, kLitFragment, transparentLit);
    Shader::Register("Vexa/Unlit", kMeshVertex, kUnlitFragment, opaque);
    Shader::Register("Vexa/UnlitTransparent", kMeshVertex, kUnlitFragment, transparent);
    Shader::Register("Vexa/Sprite", kMeshVertex, kCutoutFragment, transparent);
    Shader::Register("Vexa/Particle", kMeshVertex, kCutoutFragment, transparent);
    Shader::Register("Vexa/ParticleAdditive", kMeshVertex, kCutoutFragment, additive);
    Shader::Register("Vexa/UI", kMeshVertex, kUnlitFragment,
                     RenderState{BlendMode::Alpha, CullMode::Off, false, false, 4000});
    Shader::Register("Hidden/BlitCopy", kFullScreenVertex, kCopyFragment, fullScreen);
    Shader::Register("Hidden/PostEffectShader", kFullScreenVertex, kPostEffectFragment, fullScreen);
    Shader::Register("Hidden/Blur", kFullScreenVertex, kBlurFragment, fullScreen);
    Shader::Register("Hidden/BlurComposite", kFullScreenVertex, kBlurCompositeFragment, fullScreen);
    Shader::Register("Hidden/Sky", kSkyVertex, kSkyFragment, fullScreen);
}

} // namespace vexa
