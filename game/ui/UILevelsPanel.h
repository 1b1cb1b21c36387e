#pragma once

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>

namespace vexa {

class PageView;

// The level selection: one page per chapter in the snapping page view. The pages are built the
// first time the view is on screen, from the results as they were when the scene started, so that
// a scene in which no one opens the panel never makes its buttons. It must sit on an object that
// is active at start.
class UILevelsPanel : public Behaviour {
public:
    static constexpr float kButtonsFadeSeconds = 0.3f;

    Ref<PageView> scrollView;
    // The largest scale the fitting may give (0: no limit). Screens wider than the scene was laid
    // out for would otherwise grow the pages over the panel's title and page buttons.
    float maxScale = 0;

    // Scales the page view to the screen's aspect ratio.
    void Awake() override;
    // Makes room under a notch, keeps the levels' results and hides the page view for the first
    // frame while its page buttons fade in.
    void Start() override;
    // Builds the pages in the first frame the view is active, before that frame is drawn.
    void LateUpdate() override;

    // Hides the view and the page buttons for the scene's first frame, then shows the view with its
    // page buttons fading in.
    Routine CreateChunks();
    // The pages, once: a copy of the chapter template per chapter, each with its level buttons.
    void BuildPages();
    bool PagesBuilt() const { return built; }
    // The view's scale for a screen `width` x `height` pixels: 1 at a height/width of 2.165.
    static float FitScale(float width, float height);

private:
    // The top row moves down by a notch's inset; the pages give up as much height at their top.
    void ClearTheInset();

    std::string results; // GlobalManager::ReadLevelResults at the start
    int lastLevel = 0;
    bool started = false;
    bool built = false;
};

} // namespace vexa
