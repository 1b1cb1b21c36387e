/*
 * Turns the list of errors from a level file into readable text and lays it over a canvas.
 * Describe only builds the string; Show creates the objects, a backing panel with a text label as
 * its child, so the two can be called separately.
 */
#include "game/play/LevelErrorNotice.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vexa {

namespace {
constexpr float kMargin = 24; // canvas units between the text and the screen's edges
constexpr float kFontSize = 30;
constexpr Color kBacking{0.08f, 0.05f, 0.05f, 0.92f};
constexpr Color kLetters{1.0f, 0.72f, 0.66f, 1.0f};
} // namespace

std::string LevelErrorNotice::Describe(const std::string& levelName, const std::vector<AssetError>& errors) {
    // The plural covers every count but one, so an empty list reads "0 errors".
    std::string text = levelName + " cannot be played: its file has " + std::to_string(errors.size()) +
                       (errors.size() == 1 ? " error" : " errors") + ".";
    for (const AssetError& error : errors) text += "\n\n" + error.ToString();
    return text;
}

void LevelErrorNotice::Show(Canvas& canvas, const std::string& text) {
    Scene& scene = Engine::Get().GetScene();
    SceneObject* panel = scene.CreateObject("LevelErrors", &canvas.Object());
    auto* backing = panel->AddComponent<Image>();
    backing->color = kBacking;
    RectTransform& panelRect = backing->GetRectTransform();
    // Anchors on the parent's corners with a zero sizeDelta make the panel follow the canvas size.
    panelRect.SetAnchors({0, 0}, {1, 1});
    panelRect.sizeDelta = {0, 0};
    panelRect.SetAnchoredPosition({0, 0});

    SceneObject* label = scene.CreateObject("Text", panel);
    auto* letters = label->AddComponent<Text>();
    letters->text = text;
    letters->fontSize = kFontSize;
    letters->color = kLetters;
    letters->alignment = TextAnchor::MiddleCenter;
    letters->raycastTarget = false;
    RectTransform& labelRect = letters->GetRectTransform();
    labelRect.SetAnchors({0, 0}, {1, 1});
    // With stretched anchors sizeDelta is added to the parent's size: -2 * 24 = -48 leaves 24
    // units at each edge.
    labelRect.sizeDelta = {-2 * kMargin, -2 * kMargin};
    labelRect.SetAnchoredPosition({0, 0});
}

} // namespace vexa
