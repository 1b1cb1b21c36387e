/*
 * Turns a running count into the bar's fill and the stars shown. InitLevel has to come first, as
 * it stores the level whose two marks both methods read through Marks; when that check fails, the
 * bar and stars stay as they are.
 */
#include "game/play/StarsBar.h"

#include "game/play/Level.h"
#include "platform/core/Assert.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vexa {

bool StarsBar::Marks(int& m0, int& m1) const {
    const Level* lvl = level.Get();
    if (!VEXA_ASSERT(lvl, "StarsBar needs InitLevel with the level before it shows progress")) return false;
    // The size is tested before the second entry is read, and that entry must be above 0 because
    // the callers divide by it.
    if (!VEXA_ASSERT(lvl->starsMarks.size() >= 2 && lvl->starsMarks[1] > 0,
                     "Level.starsMarks needs two entries, the second above 0")) {
        return false;
    }
    m0 = lvl->starsMarks[0];
    m1 = lvl->starsMarks[1];
    return true;
}

void StarsBar::InitLevel(Level* lvl) {
    level = lvl;
    int m0 = 0, m1 = 0;
    if (!Marks(m0, m1) || marks.empty() || !marks[0]) return;
    RectTransform& mark = *marks[0];
    if (Text* label = mark.Object().GetComponentInChildren<Text>(true)) label->SetText(std::to_string(m0));
    // In double: marks set from code need not be the small numbers level files are checked for.
    const float x = static_cast<float>((static_cast<double>(m1) - m0) / m1);
    // Marks 3 and 5 put it at (5 - 3) / 5 = 0.4, just where the fill ends after 3 counts.
    mark.anchorMin.x = x;
    mark.anchorMax.x = x;
}

void StarsBar::UpdateProgress(int bodyCounter) {
    int m0 = 0, m1 = 0;
    if (!Marks(m0, m1)) return;
    const double scale = m1;
    const double left = static_cast<double>(m1) - bodyCounter; // in double: no count overflows it
    // The fill is a fraction of the bar: counts past the second mark leave it empty, not inverted.
    const float from = static_cast<float>(std::clamp((left + 1) / scale, 0.0, 1.0));
    // The fill slides from the previous count's place: with a second mark of 5, count 2 runs from
    // 0.8 to 0.6.
    const float to = static_cast<float>(std::clamp(left / scale, 0.0, 1.0));
    Ref<RectTransform> fill = bar;
    GetEngine()
        .GetTweens()
        .Value(from, to, kProgressSeconds,
               [fill](float value) {
                   if (RectTransform* rect = fill.Get()) rect->anchorMax.x = value;
               })
        .SetEase(Ease::InOutCubic)
        .BindTo(Object().Id());
    // Reaching a mark keeps its star: with a mark of 3 the star shows at count 3 and goes at 4.
    if (stars.size() > 2 && stars[2]) stars[2]->SetActive(m0 >= bodyCounter);
    if (stars.size() > 1 && stars[1]) stars[1]->SetActive(m1 >= bodyCounter);
}

void StarsBar::SetText(std::string txt) {
    if (Text* label = text.Get()) label->SetText(std::move(txt));
}

VEXA_REGISTER_COMPONENT(StarsBar, VEXA_FIELD(bar), VEXA_FIELD(text), VEXA_FIELD(marks), VEXA_FIELD(stars));

} // namespace vexa
