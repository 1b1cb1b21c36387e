#pragma once

#include <memory>

namespace vexa {

class RenderTexture;
class Window;

// The pictures one frame is drawn into: the game's own picture (colour and depth, the size of the
// window), the multisampled buffer the cameras draw into when edges are smoothed (resolved into
// the picture before the effects), and the picture as the camera-image effects leave it, which is
// kept until the next frame so that screenshots read the finished frame. Needs a current GL
// context; a new context (the window made again) starts everything afresh.
class FrameTarget {
public:
    FrameTarget();
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Starts a frame of width × height pixels with `samples` per pixel (1: none): makes the
    // pictures that are missing or of another size, gives back the image kept from the last
    // frame, and binds the cameras' target.
    void Begin(int width, int height, int samples);
    // The cameras' target: the multisampled buffer when there is one, else the game's picture.
    void BindSceneTarget() const;
    // Copies the multisampled buffer into the game's picture (nothing without one).
    void Resolve() const;

    // The frame's picture after the effects so far (the game's picture before any).
    RenderTexture& Current() const { return *current; }
    // An effect drew the picture into `next` (a temporary image): it becomes the current one, and
    // the one before goes back to the pool unless it is the game's picture.
    void Advance(RenderTexture* next);
    // Ends the frame: the current picture is kept as the finished one.
    void End();
    // Copies the finished picture to the window and swaps.
    void Present(Window& window) const;
    // The last finished frame (null before the first).
    const RenderTexture* Finished() const;

private:
    void ReleaseMultisample();

    std::unique_ptr<RenderTexture> scene;
    RenderTexture* current = nullptr; // the frame's picture after the effects so far
    RenderTexture* held = nullptr;    // scratch image kept as last frame's picture
    unsigned context = 0;
    unsigned msFramebuffer = 0, msColor = 0, msDepth = 0;
    int msSamples = 0, msWidth = 0, msHeight = 0;
};

} // namespace vexa
