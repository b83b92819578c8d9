// The level scripting's condition and command lists: read from a trigger's data as a level would give them, then
// tested and run for a second of game time against a few objects.
#include "platform/audio/audio_system.hpp"
#include "platform/core/json_depth.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/scene_loader.hpp"
#include "scripting/on_action.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace {
// A trigger among objects its commands can reach by id, tag and name.
nlohmann::json sceneAround(nlohmann::json trigger) {
  trigger["type"] = "OnAction";
  nlohmann::json scene = nlohmann::json::parse(R"({ "objects": [
    { "id": "crate", "name": "Crate", "tag": "Pushable", "position": [1, 0, 0],
      "components": [ { "type": "BoxCollider" }, { "type": "Rigidbody" } ] },
    { "id": "lamp", "name": "Lamp", "active": false, "position": [0, 2, 0] },
    { "id": "trigger", "name": "Trigger", "components": [] } ] })");
  scene["objects"][2]["components"].push_back(std::move(trigger));
  return scene;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lb::LogCapture quiet;  // one capture an input: it keeps what it caught
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (lb::FindJsonTooDeep(text) != std::string_view::npos) return 0;
  nlohmann::json fields = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!fields.is_object()) return 0;
  fields.erase("type");

  lb::World world;
  world.makeCurrent();
  lb::AudioSystem::Settings silent;
  silent.silent = true;
  world.service<lb::AudioSystem>().configure(silent);
  lb::SceneLoadResult loaded = lb::LoadSceneText(world, sceneAround(fields).dump(), "fuzz_script.json");
  if (!loaded.ok()) return 0;
  auto* trigger = world.Find("Trigger")->GetComponent<lb::OnAction>();
  trigger->Execute(world.Find("Crate"));
  for (int frame = 0; frame < 60; ++frame) world.stepFrame(1.0 / 60);
  return 0;
}
