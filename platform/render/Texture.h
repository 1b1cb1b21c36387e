#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vexa {

enum class TextureFormat { Rgba8, R8 };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// An image for drawing: RGBA colour, or one channel (font atlases: drawn as white with the channel
// as alpha). Pixels are given top row first, as image files and stb store them; texture
// coordinates have (0, 0) at the image's bottom-left corner, so pixel row y (from the top) is at
// v = 1 - y / height. The pixels stay in memory; the GPU copy is made on first draw (so textures
// can be made without a GL context, e.g. in headless tests) and remade after SetPixels.
// Share through std::shared_ptr; a drawn texture must outlive the frame it is submitted in.
class Texture {
public:
    Texture(int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> FromRgba(int width, int height, std::vector<std::uint8_t> rgba);
    static std::shared_ptr<Texture> FromR8(int width, int height, std::vector<std::uint8_t> alpha);
    // PNG (or any format stb_image reads) from a file or memory; empty, with a log line naming the
    // file, when it cannot be read.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& path);
    static std::shared_ptr<Texture> DecodePng(std::span<const std::uint8_t> bytes, const std::string& name);
    // A shared 1×1 white texture.
    static const std::shared_ptr<Texture>& White();

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    // Replaces the pixels (same size rules as the constructor); the GPU copy follows on next draw.
    void SetPixels(int newWidth, int newHeight, std::vector<std::uint8_t> newPixels);

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;
    // Smaller copies for drawing the picture shrunk without shimmer (colour textures with
    // bilinear filtering only; set before the first draw).
    bool mipmaps = true;
    std::string name;

    // Texture coordinate of a pixel position given from the top-left corner.
    Vector2 UvOf(float pixelX, float pixelYFromTop) const {
        return {pixelX / static_cast<float>(width), 1.0f - pixelYFromTop / static_cast<float>(height)};
    }

    // Renderer internal: binds the GPU copy to texture unit `unit`, uploading when needed.
    void Bind(int unit) const;

private:
    void SetSampling() const;
    bool UsesMipmaps() const;
    int width;
    int height;
    TextureFormat format;
    std::vector<std::uint8_t> pixels;
    mutable unsigned gpuName = 0;
    mutable unsigned gpuContext = 0; // the GL context generation gpuName belongs to
    mutable bool dirty = true;
    mutable FilterMode uploadedFilter = FilterMode::Bilinear;
    mutable WrapMode uploadedWrap = WrapMode::Clamp;
    mutable bool uploadedMipmaps = true;
    mutable bool hasMipmaps = false;
};

} // namespace vexa
