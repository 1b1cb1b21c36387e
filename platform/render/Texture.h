#pragma once

#include "platform/core/CreationSerial.h"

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
// can be made without a GL context, e.g. in headless tests) and remade after SetPixels. A picture
// loaded from a file knows its size from the file's header and decodes its pixels the first time
// they are read or drawn: a headless run never pays for the pictures nothing draws.
// Share through std::shared_ptr; a drawn texture must outlive the frame it is submitted in.
class Texture {
public:
    // Tells this apart from every other one in the order they were made (draw order ties).
    std::uint64_t Serial() const { return serial.Value(); }
    Texture(int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> FromRgba(int width, int height, std::vector<std::uint8_t> rgba);
    static std::shared_ptr<Texture> FromR8(int width, int height, std::vector<std::uint8_t> alpha);
    // When a file's pixels are decoded: at their first read or draw, or at once.
    enum class Decoding { AtFirstUse, Now };
    // A PNG file: empty, with a log line naming the file, when it is missing or its header is not a
    // PNG's. AtFirstUse: a body that does not decode logs the file and the reason at the first use,
    // and the picture reads as fully clear pixels of the header's size. Now: such a file is empty.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& path,
                                            Decoding decoding = Decoding::AtFirstUse);
    // A PNG in memory, decoded now; empty, with a log line naming `name`, when it does not decode.
    static std::shared_ptr<Texture> DecodePng(std::span<const std::uint8_t> bytes, const std::string& name);
    // A shared 1×1 white texture.
    static const std::shared_ptr<Texture>& White();

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    const std::vector<std::uint8_t>& Pixels() const {
        if (encoded) Decode();
        return pixels;
    }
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
    CreationSerial serial;
    // A file's bytes kept until its pixels are first needed.
    struct Encoded {
        std::vector<std::uint8_t> bytes;
        std::string source; // the file, for the message when the body does not decode
    };
    bool Decode() const;
    void SetSampling() const;
    std::vector<std::uint8_t> BottomRowFirst() const;
    void UploadMipmaps(std::span<const std::uint8_t> bottomRowFirst) const;
    bool UsesMipmaps() const;
    int width;
    int height;
    TextureFormat format;
    mutable std::vector<std::uint8_t> pixels;
    mutable std::unique_ptr<Encoded> encoded;
    mutable unsigned gpuName = 0;
    mutable unsigned gpuContext = 0; // the GL context generation gpuName belongs to
    mutable bool dirty = true;
    mutable FilterMode uploadedFilter = FilterMode::Bilinear;
    mutable WrapMode uploadedWrap = WrapMode::Clamp;
    mutable bool uploadedMipmaps = true;
    mutable bool hasMipmaps = false;
};

} // namespace vexa
