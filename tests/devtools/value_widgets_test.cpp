/*
 * Drives the inspector's editing functions with a scripted user and checks what becomes of the
 * values. EditComponent and EditTransform walk the values and call ScriptedWidgets for each, which
 * answers at one chosen path and keeps the texts it is shown. The Probe fixture applies one edit
 * per call and reads the component back through the state dump. A value therefore has to pass
 * through the widget, the component and the dump to count as changed.
 */
#include "platform/core/world.hpp"
#include "platform/devtools/value_widgets.hpp"
#include "platform/scene/dump.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace lb {

enum class ProbeGait { Walk, Run, Crawl };
// These names are what the scripted user picks from and what the dump writes, so "Crawl" is
// compared as text, not as 2.
LB_DESCRIBE_ENUM(ProbeGait, {{"Walk", 0}, {"Run", 1}, {"Crawl", 2}});

struct ProbeStride {
  float Speed = 3;
  int Steps = 2;
};
LB_RECORD_TYPE(ProbeStride);
// A record opens a group of its own, which gives its fields paths such as "Stride/Speed".
LB_DESCRIBE_RECORD(ProbeStride, r) { r.field("Speed", &ProbeStride::Speed).field("Steps", &ProbeStride::Steps); }

// Holds one member for each kind of value the inspector has to tell apart: plain values, vector,
// rotation, enum, record, list and reference.
class InspectorProbe : public Component {
  LB_COMPONENT(InspectorProbe)
 public:
  bool Armed = false;
  int Count = 1;
  float Reach = 0.5f;
  std::string Label = "crate";
  Vec3 Offset{0};
  Quat Facing = kIdentity;
  ProbeGait Gait = ProbeGait::Walk;
  ProbeStride Stride;
  std::vector<float> Samples{1, 2};
  Ref<GameObject> Target;

 private:
  float _timer = 4;
};
LB_REGISTER_COMPONENT(InspectorProbe) {
  type.field("Armed", &InspectorProbe::Armed);
  type.field("Count", &InspectorProbe::Count);
  type.field("Reach", &InspectorProbe::Reach);
  type.field("Label", &InspectorProbe::Label);
  type.field("Offset", &InspectorProbe::Offset);
  type.field("Facing", &InspectorProbe::Facing);
  type.field("Gait", &InspectorProbe::Gait);
  type.field("Stride", &InspectorProbe::Stride);
  type.field("Samples", &InspectorProbe::Samples);
  type.field("Target", &InspectorProbe::Target);
  // Registered as state, not as a field: an edit aimed at it has to be refused.
  type.state("_timer", &InspectorProbe::_timer);
}

namespace {

using Answer = std::variant<bool, int, std::vector<float>, std::string>;

/// Plays a user who changes the widget at `path` ("Stride/Speed", "Samples (2)/[0]") to `answer`; every group is
/// opened, and every shown text is kept by path.
struct ScriptedWidgets : ValueWidgets {
  std::string path;
  // Must hold the type the widget asks for: floats for any editFloats, even a single number, and a
  // string for both text and enums.
  Answer answer;
  std::vector<std::string> groups;
  std::vector<std::pair<std::string, std::string>> shown;
  int readOnlyDepth = 0;

  // Joins the labels of the open groups and the widget's own, so "Speed" inside the group "Stride"
  // becomes "Stride/Speed".
  std::string at(const char* label) const {
    std::string p;
    for (const std::string& g : groups) p += g + "/";
    return p + label;
  }
  template <class T>
  const T* wanted(const char* label) const {
    // Null for another path and also for an answer of another type, so a mismatched answer counts
    // as no edit.
    return at(label) == path ? std::get_if<T>(&answer) : nullptr;
  }
  bool editBool(const char* label, bool& v) override {
    // The comma operator stores the answer first and then returns true.
    if (auto* a = wanted<bool>(label)) return v = *a, true;
    return false;
  }
  bool editInt(const char* label, int& v) override {
    if (auto* a = wanted<int>(label)) return v = *a, true;
    return false;
  }
  bool editFloats(const char* label, float* v, int count) override {
    auto* a = wanted<std::vector<float>>(label);
    if (!a) return false;
    EXPECT_EQ(static_cast<int>(a->size()), count) << path;
    // Bounded by both lengths, so an answer of the wrong size is reported above but does not read
    // or write past either array.
    for (int i = 0; i < count && i < static_cast<int>(a->size()); ++i) v[i] = (*a)[i];
    return true;
  }
  bool editText(const char* label, char* buffer, size_t capacity) override {
    auto* a = wanted<std::string>(label);
    // A text as long as the capacity is refused too, because the terminating zero copied below
    // needs a place.
    if (!a || a->size() >= capacity) return false;
    std::memcpy(buffer, a->c_str(), a->size() + 1);
    return true;
  }
  bool editEnum(const char* label, const ValueType& type, int& v) override {
    if (auto* a = wanted<std::string>(label))
      for (const auto& [name, value] : type.enumValues)
        if (name == *a) return v = value, true;
    // Also reached when the type has no value of that name.
    return false;
  }
  void showText(const char* label, const char* text) override { shown.emplace_back(at(label), text); }
  bool beginGroup(const char* label) override {
    groups.emplace_back(label);
    return true;
  }
  void endGroup() override { groups.pop_back(); }
  // Just counted, not enforced: the edit calls go on answering, so keeping such values unchanged
  // is up to the code under test.
  void beginReadOnly() override { ++readOnlyDepth; }
  void endReadOnly() override { --readOnlyDepth; }
  void pushId(int) override {}
  void popId() override {}
};

// The members are initialised in order and each needs the one before: the world, the object in it,
// the component on that.
struct Probe {
  World world;
  GameObject* object = world.CreateObject("Probe");
  InspectorProbe* probe = object->AddComponent<InspectorProbe>();
  Probe() { probe->Target = world.CreateObject("Door"); }

  bool edit(const std::string& path, Answer answer) {
    ScriptedWidgets ui;
    ui.path = path;
    ui.answer = std::move(answer);
    bool changed = EditComponent(ui, *probe);
    // Checked after every edit, changed or not: each group and read-only section that was begun
    // must have been ended.
    EXPECT_EQ(ui.readOnlyDepth, 0);
    EXPECT_TRUE(ui.groups.empty());
    return changed;
  }
  /// The component as the state dump reads it back.
  nlohmann::json dumped() const { return DumpObject(*object)["components"][0]; }
};

TEST(ValueWidgets, AnEditThroughTheInspectorChangesTheComponentAndReadsBack) {
  struct Case {
    std::string path;
    Answer answer;
    std::string pointer;  ///< into the dumped component
    nlohmann::json expected;
  } cases[] = {
      {"enabled", false, "/enabled", false},
      {"Armed", true, "/fields/Armed", true},
      {"Count", 7, "/fields/Count", 7},
      {"Reach", std::vector<float>{2.5f}, "/fields/Reach", 2.5},
      {"Label", std::string("barrel"), "/fields/Label", "barrel"},
      {"Offset", std::vector<float>{1, -2, 0.5f}, "/fields/Offset", {1, -2, 0.5}},
      {"Gait", std::string("Crawl"), "/fields/Gait", "Crawl"},
      {"Stride/Speed", std::vector<float>{6}, "/fields/Stride/Speed", 6},
      {"Stride/Steps", 5, "/fields/Stride/Steps", 5},
  };
  for (const Case& c : cases) {
    // A fresh component for each case, so no edit can hide behind an earlier one.
    Probe p;
    EXPECT_TRUE(p.edit(c.path, c.answer)) << c.path;
    EXPECT_EQ(p.dumped()[nlohmann::json::json_pointer(c.pointer)], c.expected) << c.path;
  }
  Probe p;
  // The rotation is edited as three Euler angles in degrees but stored as a quaternion, so it is
  // compared by angle and with a tolerance.
  EXPECT_TRUE(p.edit("Facing", std::vector<float>{0, 90, 0}));
  Vec3 euler = EulerAngles(p.probe->Facing);
  EXPECT_NEAR(euler.y, 90, 1e-3);
}

TEST(ValueWidgets, StateListsReferencesAndOverlongTextStayAsTheyAre) {
  Probe p;
  // One character more than can be edited.
  p.probe->Label = std::string(kMaxEditedText + 1, 'x');
  const nlohmann::json before = p.dumped();
  for (const std::string& path : {"_timer", "Samples (2)/[0]", "Label", "Nothing"})
    EXPECT_FALSE(p.edit(path, std::vector<float>{9})) << path;
  // The loop offered floats, which a text widget would ignore anyway; with a string, the length is
  // what has to stop the edit.
  EXPECT_FALSE(p.edit("Label", std::string("short")));
  EXPECT_EQ(p.dumped(), before);

  ScriptedWidgets ui;
  EditComponent(ui, *p.probe);
  auto text = [&](const std::string& path) {
    for (const auto& [at, shown] : ui.shown)
      if (at == path) return shown;
    // Tells a path that was not shown apart from one shown with an empty text.
    return std::string("(not shown)");
  };
  EXPECT_EQ(text("Target"), "Door");
  EXPECT_EQ(text("Label"), p.probe->Label);
  p.world.Destroy(p.probe->Target.get());
  // Destruction waits for the end of the frame, so the reference is empty after this step.
  p.world.step();
  // Texts are appended and the lookup takes the first match, so the old "Door" would be found
  // again without this.
  ui.shown.clear();
  EditComponent(ui, *p.probe);
  EXPECT_EQ(text("Target"), "none");
}

TEST(ValueWidgets, TransformEditsAreLocal) {
  World world;
  GameObject* parent = world.CreateObject("Parent");
  parent->transform().setPosition(Vec3(10, 0, 0));
  GameObject* child = world.CreateObject("Child", parent);
  struct Case {
    const char* path;
    std::vector<float> value;
  } cases[] = {{"position", {1, 2, 3}}, {"rotation", {0, 45, 0}}, {"scale", {2, 2, 2}}};
  // All three edits go to the same child, so the checks below also show that none undoes another.
  for (const Case& c : cases) {
    ScriptedWidgets ui;
    ui.path = c.path;
    ui.answer = c.value;
    EXPECT_TRUE(EditTransform(ui, child->transform())) << c.path;
  }
  const Transform& t = child->transform();
  EXPECT_EQ(t.localPosition(), Vec3(1, 2, 3));
  // The parent's 10 plus the local 1; an edit in world space would have left the child at 1.
  EXPECT_NEAR(t.position().x, 11, 1e-5);
  EXPECT_NEAR(t.localEulerAngles().y, 45, 1e-3);
  EXPECT_EQ(t.localScale(), Vec3(2));
}

}  // namespace
}  // namespace lb
