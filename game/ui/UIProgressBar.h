#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>
#include <vector>

namespace vexa {

class RectTransform;
class Text;

// A bar widget: a fill whose width follows a progress value, a caption and two marks placed
// along the bar as fractions of its width.
class UIProgressBar : public Behaviour {
public:
    Ref<RectTransform> bar;
    Ref<Text> text;
    std::vector<Ref<RectTransform>> marks; // entries 0 and 1
    float progress = 0;                    // 0..1

    void SetProgress(float pr);
    void SetText(std::string txt);
    // Places mark 0 at fraction mark1 of the width and mark 1 at mark2 (0 left end, 1 right end).
    void SetMarks(float mark1, float mark2);

private:
    float Width() const;
};

} // namespace vexa
