/*
 * Runs the screen UI by walking the trees of the active root canvases in drawing order, placing
 * each element just before visiting it. The input phase edits the focused field, then sends
 * pointer presses, scripted presses and the keyboard's click through deliverDown, which climbs
 * from the element hit to find handlers, fields and buttons. A mouse or touch press on a button
 * waits in a hold slot until its release decides whether the button clicks. Drawing repeats the
 * walk, so what is drawn last is what a pointer hits first.
 */
#include "platform/ui/ui_system.hpp"

#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render_service.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/navigation.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <cmath>

namespace lb {

namespace {

const KeyCode kBackspace = Input::KeyFromName("Backspace");
const KeyCode kReturn = Input::KeyFromName("Return");
const KeyCode kEnter = Input::KeyFromName("Keypad Enter");
const KeyCode kEscape = Input::KeyFromName("Escape");

// Visits `object` and its subtree parent first, laying out each element in the frame its parent gives.
template <class Fn>
void visitTree(GameObject& object, const RectTransform::Frame& parent, Fn& visit) {
  if (!object.activeInHierarchy()) return;
  // Without a rectangle or a root canvas on the object, its children get this zero-sized frame at
  // its origin.
  RectTransform::Frame inner;
  if (auto* rect = object.GetComponent<RectTransform>()) {
    rect->layoutIn(parent);
    visit(object, *rect);
    inner = rect->frame();
  } else if (auto* canvas = object.GetComponent<Canvas>(); canvas && !canvas->isNested()) {
    inner = {Vec2(0), canvas->size()};
  }
  Transform& t = object.transform();
  for (size_t i = 0; i < t.childCount(); ++i) visitTree(t.GetChild(i)->gameObject(), inner, visit);
}

bool takesPointer(const GameObject& object, const Rect& rect, Vec2 pixel) {
  if (!rect.Contains(pixel)) return false;
  // An enabled image that takes pointers decides alone, without asking a text on the same object.
  // A circle in a 100 by 60 rectangle has radius 30, so a point 35 from the centre misses although
  // the rectangle contains it.
  if (auto* image = object.GetComponent<Image>(); image && image->enabled() && image->raycastTarget) {
    if (image->shape != ImageShape::Circle) return true;
    float r = std::min(rect.width, rect.height) * 0.5f;
    return glm::length(pixel - rect.center()) <= r;
  }
  auto* text = object.GetComponent<Text>();
  return text && text->enabled() && text->raycastTarget;
}

}  // namespace

UiSystem::UiSystem(World& world) : _world(world), _input(world.service<Input>()) {
  _canvases.reserve(8);
  _drawOrder.reserve(8);
  _fields.reserve(8);
  _selectables.reserve(32);
  _selectableRects.reserve(32);
  // Services live as long as their world, so the pass never outlives this one in use.
  RenderService& render = world.service<RenderService>();
  render.addOverlayPass(kOverlayOrder, [this, &render] { Draw(render.overlay()); });
}

void UiSystem::add(Canvas* canvas) { _canvases.push_back(canvas); }
void UiSystem::remove(Canvas* canvas) { std::erase(_canvases, canvas); }

template <class Fn>
void UiSystem::walk(Fn&& visit) {
  // Sorting a copy leaves _canvases in enabling order, so canvases with equal sortingOrder draw in
  // that order. The copy is shared by all walks: a visitor must not start another walk, which
  // would overwrite the list being iterated.
  _drawOrder.assign(_canvases.begin(), _canvases.end());
  // Insertion sort: stable, and no allocation for a handful of canvases.
  for (size_t i = 1; i < _drawOrder.size(); ++i)
    for (size_t j = i; j > 0 && _drawOrder[j - 1]->sortingOrder > _drawOrder[j]->sortingOrder; --j)
      std::swap(_drawOrder[j - 1], _drawOrder[j]);
  for (Canvas* canvas : _drawOrder) {
    // A nested canvas is not started here; it is reached as a child in its parent's tree.
    if (canvas->isNested() || !canvas->isActiveAndEnabled()) continue;
    canvas->apply();
    visitTree(canvas->gameObject(), RectTransform::Frame{Vec2(0), canvas->size()}, visit);
  }
}

// ---- queries ---------------------------------------------------------------------------------------------------

GameObject* UiSystem::Raycast(Vec2 pixel) {
  GameObject* hit = nullptr;
  walk([&](GameObject& object, RectTransform& rect) {
    // Later elements are drawn on top, so each match replaces the one before and the last one
    // standing is the topmost.
    if (takesPointer(object, rect.placedRect(), pixel)) hit = &object;
  });
  return hit;
}

bool UiSystem::IsPointerOverUI(int pointerId) {
  if (pointerId == kMousePointer) return Raycast(_input.mousePosition()) != nullptr;
  const Touch* touch = _input.findTouch(pointerId);
  return touch && Raycast(touch->position) != nullptr;
}

InputField* UiSystem::focused() const { return _focused.get(); }

void UiSystem::focus(InputField* field) {
  // Focusing the field that already has the focus leaves the platform's text entry as it is.
  if (_focused.get() == field) return;
  _focused = field;
  _input.setTextInputActive(field != nullptr);
}

// ---- the input phase -------------------------------------------------------------------------------------------

void UiSystem::input() {
  // Taken before typing() can end the entry, so the Return that closes a field does not also press
  // the selected element in navigate().
  bool wasEditing = focused() != nullptr;
  typing();
  _fields.clear();
  walk([&](GameObject& object, RectTransform&) {
    if (auto* field = object.GetComponent<InputField>(); field && field->enabled()) _fields.push_back(field);
  });
  // Mirroring may (de)activate placeholders, so not inside the walk.
  for (InputField* field : _fields) field->Mirror();

  // Downs are handled before ups, so a mouse press and release within one frame still clicks: the
  // first fills the hold slot that the second looks for.
  if (_input.GetMouseButtonDown(0)) pointerDown(kMousePointer, _input.mousePosition(), _input.mouseDelta());
  for (const Touch& t : _input.touches())
    if (t.phase == TouchPhase::Began) pointerDown(t.fingerId, t.position, t.deltaPosition);
  if (_input.GetMouseButtonUp(0)) pointerUp(kMousePointer, _input.mousePosition());
  for (const Touch& t : _input.touches())
    if (t.phase == TouchPhase::Ended) pointerUp(t.fingerId, t.position);

  for (const UiPress& press : _input.uiPresses())
    if (!Press(press.name))
      Log::Warning(_input.scriptSource() + ":" + std::to_string(press.line) + ": \"ui press " + press.name +
                   "\" finds no active, interactable UI element of that name");
  navigate(wasEditing);
}

void UiSystem::typing() {
  InputField* field = focused();
  if (!field) return;
  // A field disabled or made not interactable while focused loses the focus before this frame's
  // text reaches it.
  if (!field->isActiveAndEnabled() || !field->interactable) {
    focus(nullptr);
    return;
  }
  // Text goes in before Backspace is applied, so when both arrive in one frame Backspace removes
  // the last character just typed.
  field->Append(_input.typedText());
  if (_input.GetKeyDown(kBackspace)) field->Backspace();
  if (_input.GetKeyDown(kReturn) || _input.GetKeyDown(kEnter) || _input.GetKeyDown(kEscape)) focus(nullptr);
}

void UiSystem::pointerDown(int pointerId, Vec2 position, Vec2 delta) {
  _selected = nullptr;  // back to pointing: the ring would only be in the way
  GameObject* hit = Raycast(position);
  if (!hit) {
    focus(nullptr);
    return;
  }
  deliverDown(*hit, PointerEvent{pointerId, position, delta, hit}, false);
}

// Climbs twice from the hit, so a handler on a child does not keep a button on its parent from
// being pressed. With `click` the button clicks at once; otherwise it is held until pointerUp. The
// result is false only when the field or button found is not interactable; finding neither counts
// as success.
bool UiSystem::deliverDown(GameObject& hit, const PointerEvent& event, bool click) {
  // Pointer-down handlers: the first object up from the hit that has any hears it.
  for (GameObject* o = &hit; o;) {
    bool handled = false;
    for (size_t i = 0; i < o->components().size(); ++i) {  // a handler may add components: index, re-read size
      Component* c = o->components()[i].get();
      if (!c->enabled()) continue;
      if (auto* handler = dynamic_cast<PointerDownHandler*>(c)) {
        handled = true;
        handler->OnPointerDown(event);
      }
    }
    if (handled) break;
    Transform* parent = o->transform().parent();
    o = parent ? &parent->gameObject() : nullptr;
  }
  // Focus and clicks: the first input field or button up from the hit.
  for (GameObject* o = &hit; o;) {
    if (auto* field = o->GetComponent<InputField>(); field && field->enabled()) {
      // A field that is not interactable still ends the climb: it clears the focus and nothing
      // above it is pressed.
      focus(field->interactable ? field : nullptr);
      return field->interactable;
    }
    if (auto* button = o->GetComponent<Button>(); button && button->enabled()) {
      focus(nullptr);
      if (!button->interactable) return false;
      if (click) {
        button->Click();
      } else {
        // A slot this pointer already holds wins over the first free one, so a pointer never fills
        // two. When other pointers hold all the slots, the press is not recorded and its release
        // will not click.
        Hold* slot = nullptr;
        for (Hold& p : _holds)
          if (p.pointerId == event.pointerId || (!slot && p.pointerId == kNoPointer)) slot = &p;
        if (slot) {
          *slot = Hold{event.pointerId, button};
          button->_pressedBy = event.pointerId;
        }
      }
      return true;
    }
    Transform* parent = o->transform().parent();
    o = parent ? &parent->gameObject() : nullptr;
  }
  focus(nullptr);
  return true;
}

void UiSystem::pointerUp(int pointerId, Vec2 position) {
  for (Hold& p : _holds) {
    if (p.pointerId != pointerId) continue;
    Button* button = p.button.get();
    // The slot is emptied before the checks and the click, so the hold ends whether or not the
    // button still exists or can be clicked.
    p = Hold{};
    if (!button) continue;
    button->_pressedBy = Button::kNotPressed;
    if (!button->isActiveAndEnabled() || !button->interactable) continue;
    GameObject* hit = Raycast(position);
    // The release is hit-tested afresh. A hit on a child, such as a label that takes pointers,
    // counts as the button; a release anywhere else drops the press without a click.
    if (hit && (hit == &button->gameObject() || hit->transform().IsChildOf(button->transform()))) button->Click();
  }
}

// Fills two parallel lists, where an index into one names the same element in the other;
// navigate() relies on this.
void UiSystem::gatherSelectables() {
  _selectables.clear();
  _selectableRects.clear();
  const Canvas* last = nullptr;
  walk([&](GameObject& object, RectTransform& rect) {
    if (!IsSelectable(object)) return;
    const Canvas* canvas = nullptr;
    for (Transform* t = &object.transform(); t && !canvas; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<Canvas>(); c && !c->isNested()) canvas = c;
    // With a menu at order 10 over a canvas at order 0, the lower canvas's elements are gathered
    // first and dropped at the menu's first selectable one. If the menu has none, the lower ones
    // stay.
    if (canvas != last) {  // canvases come in drawing order: only the topmost one's are kept
      _selectables.clear();
      _selectableRects.clear();
      last = canvas;
    }
    _selectables.push_back(&object);
    _selectableRects.push_back(rect.placedRect());
  });
}

// Goes straight to the named object without a raycast, so an element covering it does not block
// the press.
bool UiSystem::Press(std::string_view nameOrPath) {
  GameObject* object = _world.Find(nameOrPath);
  if (!object) return false;
  auto* rect = object->GetComponent<RectTransform>();
  Vec2 center = rect ? rect->screenRect().center() : Vec2(object->transform().position());
  return deliverDown(*object, PointerEvent{kScriptedPointer, center, Vec2(0), object}, true);
}

// ---- drawing ---------------------------------------------------------------------------------------------------

void UiSystem::Draw(Overlay& overlay) {
  // The caret shows for the first half of each second: at 3.2 s the remainder 0.2 is on, at 3.7 s
  // it is off.
  bool caretOn = std::fmod(_world.time().realtimeSinceStartup(), 1.0f) < 0.5f;
  InputField* editing = focused();
  GameObject* selection = selected();
  walk([&](GameObject& object, RectTransform& rect) {
    Rect r = rect.placedRect();
    float scale = rect.transform().lossyScale().y;  // reference pixels to screen pixels
    // Drawn before the element's own image, which then covers the middle and leaves the ring
    // around it.
    if (&object == selection) drawSelection(overlay, object, r, scale);
    if (auto* image = object.GetComponent<Image>(); image && image->enabled()) {
      Color color = image->color;
      if (auto* button = object.GetComponent<Button>(); button && button->enabled()) {
        if (!button->interactable) color.a *= 0.5f;
        else if (button->isPressed()) color = Color(Vec3(color) * 0.8f, color.a);
      }
      if (image->shape == ImageShape::Circle) overlay.circle(r.center(), std::min(r.width, r.height) * 0.5f, color);
      else overlay.rect(r, color, image->cornerRadius * scale);
    }
    if (auto* text = object.GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
      overlay.text(text->text, r, text->fontSize * scale, text->color, HorizontalAlign(text->alignment),
                   VerticalAlign(text->alignment), text->outline);
    }
    if (editing && caretOn && &object == &editing->gameObject()) {
      Text* shown = editing->textComponent.get();
      // This leaves only the visit of this element; the walk goes on with its children.
      if (!shown) return;
      float size = shown->fontSize * shown->transform().lossyScale().y;
      Rect box = shown->GetComponent<RectTransform>() ? shown->GetComponent<RectTransform>()->placedRect() : r;
      float width = overlay.measureText(shown->text, size).x;
      TextAlign align = HorizontalAlign(shown->alignment);
      // The caret sits at the end of the text. For a box at 100, 200 wide, and text 60 wide, left
      // gives 160, centre 200 + 30 = 230, and right the box's edge at 300.
      float x = align == TextAlign::Left ? box.x + width
                : align == TextAlign::Center ? box.center().x + width * 0.5f
                                             : box.x + box.width;
      // At size 40 the bar is 3.2 pixels wide and 36 high, starting 18 below the box's centre; the
      // minimum of 2 keeps it visible at small sizes.
      overlay.rect(Rect{x + 2, box.center().y - size * 0.45f, std::max(2.0f, size * 0.08f), size * 0.9f},
                   shown->color);
    }
  });
}

}  // namespace lb
