/*
 * Loads an interface from scene-file JSON and checks that its fields, references and button
 * handlers work as written. The handler is registered under a name, the parser builds the objects,
 * and a tap then has to travel from the button to the component and the object the file refers to.
 * A second test feeds in a bad enum name and expects the error to give the field's path.
 */
#include "platform/data/SceneFile.h"
#include "platform/scene/FieldInfo.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIHandlers.h"
#include "tests/platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

namespace vexa::test {

// The target of buttons wired in the file below.
class UiFileMenu final : public Behaviour {
public:
    // Starts at a value the file never passes to the handler, so 45 can only come from the tap.
    int chosen = 0;
    void OnChooseLevel(int level) { chosen = level; }
};
VEXA_REGISTER_COMPONENT(UiFileMenu);

namespace {

// The canvas reference equals the test screen, so the numbers below are pixels.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Menu", "id": "menu", "components": [{"type": "UiFileMenu"}]},
  {"name": "Canvas", "components": [
     {"type": "Canvas", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}},
     {"type": "GraphicRaycaster"}],
   "children": [
     {"name": "Hint", "id": "hint", "components": [{"type": "RectTransform"}]},
     {"name": "Level45", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                             "sizeDelta": [300, 200], "anchoredPosition": [100, 100]}},
        {"type": "Image", "fields": {"color": "#3399FF", "type": "Sliced"}},
        {"type": "Button", "fields": {"colors": {"pressedColor": [0.5, 0.5, 0.5, 1]},
          "onClick": {"persistentCalls": [
            {"target": {"ref": "menu"}, "handler": "OnChooseLevel", "argument": 45},
            {"handler": "SetActive", "object": {"ref": "hint"}, "argument": 0}]}}}],
      "children": [
        {"name": "Caption", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Text", "fields": {"text": "45", "fontSize": 60, "alignment": "MiddleCenter",
                                      "raycastTarget": false}}]}]}]}
]})";

TEST_F(UiTestScene, ButtonsWiredInSceneFilesTapTheirHandlers) {
    UIHandlers::Register<UiFileMenu>("OnChooseLevel", &UiFileMenu::OnChooseLevel);
    std::vector<AssetError> errors;
    ASSERT_TRUE(SceneFile::ParseScene(scene, kMenu, "menu.json", errors))
        << (errors.empty() ? "" : errors[0].ToString());
    auto* menu = scene.FindFirst<UiFileMenu>();
    auto* caption = scene.FindFirst<Text>();
    ASSERT_TRUE(menu && caption);
    EXPECT_EQ(caption->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(scene.FindFirst<Image>()->type, ImageType::Sliced);
    StepFrames(1);
    // The caption is stretched over its parent with no size delta, so it reports the button's own
    // rectangle.
    EXPECT_EQ(caption->GetRectTransform().ScreenRect(), (Rect{100, 100, 300, 200}));
    // The centre of the button: 100 + 300 / 2 and 100 + 200 / 2. The caption covers it but isn't a
    // raycast target.
    Tap({250, 200}, {250, 200});
    EXPECT_EQ(menu->chosen, 45);
    // The button's second call passes 0, which switches the hint off.
    EXPECT_FALSE(scene.FindByName("Hint")->IsActiveSelf());
}

TEST_F(UiTestScene, BadInterfaceFieldsAreNamedInErrors) {
    std::vector<AssetError> errors;
    const char* bad = R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Text", "fields": {"alignment": "Middle"}}]}]})";
    EXPECT_FALSE(SceneFile::ParseScene(scene, bad, "bad.json", errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].ToString().find("fields/alignment"), std::string::npos) << errors[0].ToString();
}

} // namespace
} // namespace vexa::test
