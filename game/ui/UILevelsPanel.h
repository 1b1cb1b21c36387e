#pragma once

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

class PageView;

// The level selection: fills the snapping page view with one page per chapter while the scene
// starts, whether or not the panel is on screen. It must sit on an object that is active at start.
class UILevelsPanel : public Behaviour {
public:
    static constexpr float kButtonsFadeSeconds = 0.3f;

    Ref<PageView> scrollView;
    // The largest scale the fitting may give (0: no limit). Screens wider than the scene was laid
    // out for would otherwise grow the pages over the panel's title and page buttons.
    float maxScale = 0;

    // Scales the page view to the screen's aspect ratio.
    void Awake() override;
    // Makes room under a notch, then builds the pages.
    void Start() override;

    // Builds the pages while the view is hidden, then shows it with its page buttons fading in.
    Routine CreateChunks();
    // The view's scale for a screen `width` x `height` pixels: 1 at a height/width of 2.165.
    static float FitScale(float width, float height);

private:
    // The top row moves down by a notch's inset; the pages give up as much height at their top.
    void ClearTheInset();
};

} // namespace vexa
