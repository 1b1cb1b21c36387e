/*
 * Keeps an image in CPU memory and mirrors it lazily into one OpenGL texture object. Pixels arrive
 * raw, or as PNG bytes parked in `encoded` until Decode turns them into `pixels` at the first read
 * or bind. Bind needs a current GL context and drives the upload: `dirty` says the GPU pixels are
 * stale, and the `uploaded...` fields say which sampling settings the GL object already has. These
 * caches are mutable, so const calls change them.
 */
#include "platform/render/Texture.h"

#include "platform/core/Assert.h"
#include "platform/core/FileBytes.h"
#include "platform/core/Log.h"
#include "platform/render/MipmapChain.h"
#include "platform/window/Window.h"

#define GL_GLEXT_PROTOTYPES // NOLINT(readability-identifier-naming): the GL header's own switch
#include <GL/glcorearb.h>
#include <stb_image.h>

#include <algorithm>

namespace vexa {
namespace {
// Bytes per pixel, which sets the size checks, row strides and buffer sizes below.
std::size_t Channels(TextureFormat f) { return f == TextureFormat::R8 ? 1 : 4; }
} // namespace

Texture::Texture(int w, int h, TextureFormat f, std::vector<std::uint8_t> p)
    : width(w), height(h), format(f), pixels(std::move(p)) {
    // Negative sizes count as zero, because casting them straight to size_t would wrap to a huge
    // number. A 4×2 image needs 32 bytes as Rgba8 and 8 as R8.
    const std::size_t expected =
        static_cast<std::size_t>(w > 0 ? w : 0) * static_cast<std::size_t>(h > 0 ? h : 0) * Channels(f);
    if (!VEXA_ASSERT(w > 0 && h > 0 && pixels.size() == expected,
                     "texture pixels must hold width*height*channels bytes")) {
        // Rejected input becomes a single pixel with every channel at 255, so size and buffer
        // still agree for later code.
        width = height = 1;
        pixels.assign(Channels(f), 255);
    }
}

Texture::~Texture() {
    // A GL name means something only in the context that made it. After a context change the same
    // number could belong to another texture, so it is deleted only when the generation matches
    // and a window exists.
    if (gpuName && gpuContext == Window::ContextGeneration() && Window::Current()) glDeleteTextures(1, &gpuName);
}

std::shared_ptr<Texture> Texture::FromRgba(int w, int h, std::vector<std::uint8_t> rgba) {
    return std::make_shared<Texture>(w, h, TextureFormat::Rgba8, std::move(rgba));
}

std::shared_ptr<Texture> Texture::FromR8(int w, int h, std::vector<std::uint8_t> alpha) {
    return std::make_shared<Texture>(w, h, TextureFormat::R8, std::move(alpha));
}

std::shared_ptr<Texture> Texture::DecodePng(std::span<const std::uint8_t> bytes, const std::string& sourceName) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb expand the picture to RGBA whatever the file holds; `n` only reports
    // the file's own channel count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        Log::Error("texture: cannot decode \"" + sourceName + "\": " + stbi_failure_reason());
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    auto texture = FromRgba(w, h, std::move(rgba));
    texture->name = sourceName;
    return texture;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& path, Decoding decoding) {
    auto read = FileBytes::Read(path);
    if (!read) {
        Log::Error("texture: cannot open \"" + path.string() + "\"");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes = std::move(*read);
    // The header alone gives the size; the body waits for the first use of the pixels.
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) || w <= 0 || h <= 0) {
        Log::Error("texture: cannot decode \"" + path.string() + "\": " + stbi_failure_reason());
        return nullptr;
    }
    // A 1×1 placeholder satisfies the constructor's size check before the header's size replaces
    // it. Until Decode runs, `pixels` is empty and does not match width and height.
    auto texture = FromRgba(1, 1, {0, 0, 0, 0});
    texture->width = w;
    texture->height = h;
    texture->pixels.clear();
    texture->encoded = std::make_unique<Encoded>(Encoded{std::move(bytes), path.string()});
    texture->name = path.stem().string();
    if (decoding == Decoding::Now && !texture->Decode()) return nullptr;
    return texture;
}

bool Texture::Decode() const {
    // Taking the bytes out first means decoding is tried once, whatever the outcome, and the
    // file's bytes are freed on return. Callers must check that `encoded` is set, since it is
    // dereferenced here.
    const std::unique_ptr<Encoded> file = std::move(encoded);
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load_from_memory(file->bytes.data(), static_cast<int>(file->bytes.size()), &w, &h, &n, 4);
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // Callers may already have used the header's size, so a body of another size counts as a
    // failure instead of changing it.
    const bool decoded = data && w == width && h == height;
    if (decoded) {
        pixels.assign(data, data + size);
    } else {
        Log::Error("texture: cannot decode \"" + file->source +
                   "\": " + (data ? "its size differs from its header's" : stbi_failure_reason()));
        pixels.assign(size, 0);
    }
    // `data` may be null here, which stb's free accepts.
    stbi_image_free(data);
    return decoded;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = FromRgba(1, 1, {255, 255, 255, 255});
    return white;
}

void Texture::SetPixels(int w, int h, std::vector<std::uint8_t> p) {
    // The format cannot change here, so the byte count is checked against the existing one. A
    // mismatch leaves the old picture in place.
    if (!VEXA_ASSERT(w > 0 && h > 0 &&
                         p.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * Channels(format),
                     "SetPixels needs width*height*channels bytes"))
        return;
    width = w;
    height = h;
    pixels = std::move(p);
    // Without this, the next read or draw would decode the file over the new pixels.
    encoded.reset();
    dirty = true;
}

void Texture::Bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    // The old name died with its context, so it is forgotten without a delete, and marking the
    // texture dirty forces a full upload under a new name.
    if (gpuContext != Window::ContextGeneration()) {
        gpuName = 0;
        gpuContext = Window::ContextGeneration();
        dirty = true;
    }
    if (!gpuName) glGenTextures(1, &gpuName);
    glBindTexture(GL_TEXTURE_2D, gpuName);
    if (dirty) {
        dirty = false;
        // BottomRowFirst reads `pixels` directly, so decoding has to come first.
        if (encoded) Decode();
        const std::vector<std::uint8_t> rows = BottomRowFirst();
        // Rows are tightly packed. With GL's default alignment of 4, an R8 row 5 pixels wide would
        // be read as 8 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (format == TextureFormat::R8) {
#ifdef GL_TEXTURE_SWIZZLE_RGBA
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, rows.data());
            // Shaders then sample (1, 1, 1, coverage), so a one-channel texture works with the
            // same programs as a colour one.
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#else
            // WebGL 2 has no swizzle: store what the swizzle would read, white with the coverage as alpha.
            std::vector<std::uint8_t> expanded(rows.size() * 4, 255);
            for (std::size_t i = 0; i < rows.size(); ++i) expanded[i * 4 + 3] = rows[i];
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, expanded.data());
#endif
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        }
        // The smaller levels still belong to the previous pixels. Clearing the flag before
        // SetSampling keeps it from relying on them.
        hasMipmaps = false;
        if (UsesMipmaps()) UploadMipmaps(rows);
        SetSampling();
        return;
    }
    // With unchanged pixels, only a changed sampling setting costs further GL calls.
    if (uploadedFilter != filterMode || uploadedWrap != wrapMode || uploadedMipmaps != mipmaps) SetSampling();
}

// Image rows come top first; GL's first row is the bottom one.
std::vector<std::uint8_t> Texture::BottomRowFirst() const {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * Channels(format);
    std::vector<std::uint8_t> flipped(pixels.size());
    for (int y = 0; y < height; ++y) {
        // With height 3, row 0 is copied to row 2, row 1 stays and row 2 goes to row 0.
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes), rowBytes,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * rowBytes));
    }
    return flipped;
}

// Levels 1 and on, down to 1×1, made here rather than by glGenerateMipmap: the same bytes under
// llvmpipe, without the blit programs the driver would compile for the first frame.
void Texture::UploadMipmaps(std::span<const std::uint8_t> bottomRowFirst) const {
    std::vector<std::uint8_t> level;
    std::span<const std::uint8_t> larger = bottomRowFirst; // each level is made from the one before
    int w = width, h = height;
    for (GLint index = 1; w > 1 || h > 1; ++index) {
        // `larger` may view the buffer `level` holds now, so Next must finish before the
        // assignment replaces it, and `larger` is then pointed at the new bytes. `w` and `h` still
        // describe the larger level here and shrink afterwards.
        level = MipmapChain::Next(larger, w, h);
        larger = level;
        w = MipmapChain::NextSize(w);
        h = MipmapChain::NextSize(h);
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    }
    hasMipmaps = true;
}

bool Texture::UsesMipmaps() const {
    // A 1×1 picture has no smaller level to make.
    return mipmaps && format == TextureFormat::Rgba8 && filterMode == FilterMode::Bilinear && (width > 1 || height > 1);
}

void Texture::SetSampling() const {
    const GLint filter = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // A mipmapped filter on a texture without its smaller copies would draw black.
    if (UsesMipmaps() && !hasMipmaps) {
        // Reached when mipmaps or bilinear filtering were switched on after the upload, so the
        // levels are built late from the kept pixels.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        UploadMipmaps(BottomRowFirst());
    }
    // Only the shrinking filter can use mipmaps; GL accepts just nearest or linear for
    // magnification.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, UsesMipmaps() ? GL_LINEAR_MIPMAP_LINEAR : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Remembered so that Bind can tell when the public settings have changed since.
    uploadedFilter = filterMode;
    uploadedWrap = wrapMode;
    uploadedMipmaps = mipmaps;
}

} // namespace vexa
