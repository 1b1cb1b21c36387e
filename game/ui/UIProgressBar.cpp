/*
 * Sizes a fill and places two marks by fractions of the component's own width, which is measured
 * anew at each call, so a resized bar looks right once the setters run again. Unset references are
 * skipped, and fractions are used without clamping.
 */
#include "game/ui/UIProgressBar.h"

#include "platform/scene/FieldInfo.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vexa {

float UIProgressBar::Width() const {
    const RectTransform* own = GetComponent<RectTransform>();
    return own ? own->Size().x : 0;
}

void UIProgressBar::SetProgress(float pr) {
    progress = pr;
    if (RectTransform* fill = bar.Get()) fill->SetWidth(Width() * pr);
}

void UIProgressBar::SetText(std::string txt) {
    if (Text* caption = text.Get()) caption->SetText(std::move(txt));
}

void UIProgressBar::SetMarks(float mark1, float mark2) {
    const float w = Width();
    const float fractions[] = {mark1, mark2};
    for (std::size_t i = 0; i < 2 && i < marks.size(); ++i) {
        RectTransform* mark = marks[i].Get();
        if (!mark) continue;
        Transform& t = mark->GetTransform();
        Vector3 p = t.LocalPosition();
        // Positions count from the middle of the bar, hence the half width taken off: with w =
        // 200, fraction 0.25 gives x = -50 and fraction 1 gives 100.
        p.x = w * fractions[i] - w * 0.5f;
        t.SetLocalPosition(p);
    }
}

VEXA_REGISTER_COMPONENT(UIProgressBar, VEXA_FIELD(bar), VEXA_FIELD(text), VEXA_FIELD(marks), VEXA_FIELD(progress));

} // namespace vexa
