// A menu written in the scene format: the UI's field names load, bindings resolve, scripted input plays it.

#include "ui_fixture.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"

namespace lb {

// Copies the text of a label when its operation is called, so the test can see what the label held
// at the moment the button was clicked.
class NameProbe : public Component {
  LB_COMPONENT(NameProbe)
 public:
  Ref<Text> Label;
  // The marker for a missing label keeps an unresolved reference apart from a label that is merely
  // blank.
  void Confirm() { confirmed = Label ? Label->text : "<none>"; }
  std::string confirmed;
};
LB_REGISTER_COMPONENT(NameProbe) {
  type.field("Label", &NameProbe::Label);
  type.method<&NameProbe::Confirm>("Confirm");
}

namespace {

// References are by id and may point forward: "menu" refers to "value", which is defined further
// down. Each names an object, while the field receives that object's component of the type it
// needs, such as the Text for Label.
const char* kMenu = R"({ "objects": [
  { "id": "menu", "name": "Menu", "components": [ { "type": "NameProbe", "Label": { "ref": "value" } } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] },
                                      { "type": "EventSystem" } ],
    "children": [
      { "id": "field", "name": "NameField",
        "components": [
          { "type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
            "sizeDelta": [400, 80], "anchoredPosition": [0, 60] },
          { "type": "Image", "color": [0.06, 0.07, 0.1, 0.78], "cornerRadius": 14 },
          { "type": "InputField", "textComponent": { "ref": "value" }, "placeholder": { "ref": "hint" },
            "characterLimit": 12 } ],
        "children": [
          { "id": "value", "name": "Value", "components": [
              { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
              { "type": "Text", "fontSize": 32, "alignment": "MiddleLeft" } ] },
          { "id": "hint", "name": "Hint", "components": [
              { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
              { "type": "Text", "text": "Your name", "color": [1, 1, 1, 0.45], "outline": false } ] } ] },
      { "name": "OkButton",
        "components": [
          { "type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
            "sizeDelta": [240, 96], "anchoredPosition": [0, 40] },
          { "type": "Image", "color": [0.96, 0.76, 0.22, 1], "shape": "Rectangle", "raycastTarget": true },
          { "type": "Button", "interactable": true,
            "onClick": [ { "target": { "ref": "menu" }, "method": "NameProbe.Confirm" } ] } ] } ] } ] })";

TEST(UiData, AMenuFromSceneDataPlaysByScript) {
  UiScene scene;  // for the screen size and the services; its own canvas stays empty
  SceneLoadResult loaded = LoadSceneText(scene.world, kMenu, "menu.json");
  // Stops here if loading reported problems, since the lookups below rely on the objects being
  // there.
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front().text();
  // The order matters: the press focuses the field, the text goes to whatever has focus, and the
  // click then confirms. "Arthur" has 6 characters, within the field's limit of 12.
  scene.play("0 ui press NameField\n1 text Arthur\n2 mouse down 640 80\n3 mouse up\n");
  LogCapture log;
  // One step for each of the script's frames, 0 to 3.
  scene.world.step(4);
  EXPECT_EQ(log.errorCount(), 0);
  auto* probe = scene.world.Find("Menu")->GetComponent<NameProbe>();
  // Covers the whole chain: typed text reaches the Value label, the button finds the menu object,
  // and Confirm reads the label.
  EXPECT_EQ(probe->confirmed, "Arthur");
  auto* field = scene.world.Find("Canvas/NameField")->GetComponent<InputField>();
  EXPECT_FALSE(field->isFocused());  // the button press took the focus away
  // Anchored at the middle of the bottom edge of a 1280 wide screen: x is 640 - 240 / 2 = 520 and
  // y is the offset of 40. The scripted click at 640, 80 lies inside this rectangle.
  ExpectRect(scene.world.Find("Canvas/OkButton")->GetComponent<RectTransform>()->screenRect(), 520, 40, 240, 96);
}

}  // namespace
}  // namespace lb
