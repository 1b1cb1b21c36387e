/*
 * Keeps shaders in a table by name and turns their sources into GL programs on first use. Register
 * only stores the text; Use compiles, links and caches the program, and Uniform caches locations
 * for it. Program, failure flag and locations belong to one context generation, so Use drops them
 * together when that changes. Use must therefore succeed before Uniform gives meaningful answers.
 */
#include "platform/render/Shader.h"

#include "platform/core/Log.h"
#include "platform/window/GlDialect.h"
#include "platform/window/Window.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <map>

namespace vexa {

void RegisterBuiltinShaders(); // ShaderLibrary.cpp

namespace {
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Table() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> table;
    static bool builtins = false;
    if (!builtins) {
        // Set before the call: Register comes back through Table, and a flag still false would
        // start the registration again.
        builtins = true;
        RegisterBuiltinShaders();
    }
    return table;
}

GLuint Compile(GLenum kind, const std::string& source, const std::string& shaderName) {
    GLuint s = glCreateShader(kind);
    const std::string dialectSource = GlDialect::ShaderSource(source);
    const char* text = dialectSource.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer compiler message is cut to 2047 characters.
        char message[2048] = {};
        glGetShaderInfoLog(s, sizeof message, nullptr, message);
        Log::Error("shader \"" + shaderName + "\": " + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   " stage does not compile: " + message);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

Shader::Shader(std::string n, std::string vs, std::string fs, RenderState rs)
    : name(std::move(n)), vertexSource(std::move(vs)), fragmentSource(std::move(fs)), state(rs) {}

Shader::~Shader() {
    // The program is deleted only in the context that made it; elsewhere its number could name
    // another object.
    if (program && programContext == Window::ContextGeneration() && Window::Current()) glDeleteProgram(program);
}

std::shared_ptr<Shader> Shader::Find(std::string_view shaderName) {
    auto& table = Table();
    auto it = table.find(shaderName);
    return it == table.end() ? nullptr : it->second;
}

std::shared_ptr<Shader> Shader::Register(std::string shaderName, std::string vs, std::string fs, RenderState rs) {
    // The name is copied here because the next line moves it into the table's key.
    auto shader = std::make_shared<Shader>(shaderName, std::move(vs), std::move(fs), rs);
    // Replacing an entry affects later Find calls only; holders of the old shader keep it alive
    // and unchanged.
    Table()[std::move(shaderName)] = shader;
    return shader;
}

std::vector<std::string> Shader::Names() {
    std::vector<std::string> names;
    for (const auto& [n, s] : Table()) names.push_back(n);
    return names;
}

bool Shader::Use() const {
    // In a new context the old program number means nothing, and a shader that failed before gets
    // another try.
    if (programContext != Window::ContextGeneration()) {
        program = 0;
        failed = false;
        uniforms.clear();
        programContext = Window::ContextGeneration();
    }
    // A failure is remembered, so it is compiled and logged once per context, not on each draw.
    if (failed) return false;
    if (!program) {
        // Both stages are compiled before either is checked, so one run logs the errors of both.
        GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
        GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            if (fs) glDeleteShader(fs);
            failed = true;
            return false;
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glLinkProgram(p);
        // GL keeps attached shaders until the program goes, so deleting them here only gives up
        // our hold on them.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char message[2048] = {};
            glGetProgramInfoLog(p, sizeof message, nullptr, message);
            Log::Error("shader \"" + name + "\" does not link: " + message);
            glDeleteProgram(p);
            failed = true;
            return false;
        }
        program = p;
        // glUniform1i writes to the program in use, so it must be current before the sampler units
        // are set.
        glUseProgram(program);
        // Samplers have fixed units: the main texture on 0, a second image on 1.
        if (GLint loc = glGetUniformLocation(program, "_MainTex"); loc >= 0) glUniform1i(loc, 0);
        if (GLint loc = glGetUniformLocation(program, "_SecondTex"); loc >= 0) glUniform1i(loc, 1);
    }
    glUseProgram(program);
    return true;
}

int Shader::Uniform(std::string_view uniform) const {
    if (!program) return -1;
    auto it = uniforms.find(std::string(uniform));
    if (it != uniforms.end()) return it->second;
    const std::string key(uniform);
    const int loc = glGetUniformLocation(program, key.c_str());
    // Absent uniforms are cached as -1 too, so GL is asked once per name; locations stay fixed
    // after linking.
    uniforms.emplace(key, loc);
    return loc;
}

} // namespace vexa
