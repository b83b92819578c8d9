/*
 * Turns the live objects of a world into one JSON value. DumpWorld walks each root with dumpTree,
 * which appends one entry per object to a flat array, a parent before its children; an entry does
 * not contain those of its children. fieldsOf reads a component through its registered type chain
 * and WriteValue, so what no type in the chain lists does not appear. WriteDump puts the result in
 * a file.
 */
#include "platform/scene/dump.hpp"

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/asset_registry.hpp"
#include "platform/scene/value_io.hpp"

#include <fstream>

namespace lb {

using nlohmann::json;

namespace {
json vec(Vec3 v) { return WriteValue(typeOf<Vec3>(), &v); }

// `state` picks which of the two lists each type in the chain contributes.
json fieldsOf(const Component& c, bool state) {
  // Base types first, so a derived field of the same name wins.
  std::vector<const ComponentType*> chain;
  for (const ComponentType* t = &c.componentType(); t; t = t->base) chain.insert(chain.begin(), t);
  json out = json::object();
  // The accessors get the address of the Component part, whatever the derived type is.
  const void* self = static_cast<const void*>(&c);
  for (const ComponentType* t : chain)
    for (const FieldInfo& f : state ? t->state : t->fields) out[f.name] = WriteValue(*f.type, f.get(self));
  return out;
}

void dumpTree(const GameObject& object, const AssetRegistry* assets, json& out) {
  // Returning before the recursion drops the whole subtree. `assets` is null when the world has no
  // registry, and then only destroyed objects are left out.
  if (object.isDestroyed() || (assets && assets->Holds(object))) return;
  out.push_back(DumpObject(object));
  const Transform& t = object.transform();
  for (size_t i = 0; i < t.childCount(); ++i) dumpTree(t.GetChild(i)->gameObject(), assets, out);
}
}  // namespace

json DumpObject(const GameObject& object) {
  const Transform& t = object.transform();
  json components = json::array();
  for (const auto& c : object.components())
    components.push_back({{"type", c->componentType().name},
                          {"enabled", c->enabled()},
                          {"fields", fieldsOf(*c, false)},
                          {"state", fieldsOf(*c, true)}});
  return {{"path", ObjectPath(object)},
          {"id", object.dataId()},
          {"activeSelf", object.activeSelf()},
          {"activeInHierarchy", object.activeInHierarchy()},
          {"layer", object.layer()},
          {"tag", object.tag()},
          {"position", vec(t.position())},
          {"euler", vec(t.eulerAngles())},
          {"scale", vec(t.localScale())},
          {"components", std::move(components)}};
}

json DumpWorld(const World& world) {
  const Time& time = world.time();
  json objects = json::array();
  const AssetRegistry* assets = world.findService<AssetRegistry>();
  for (const GameObject* root : world.roots()) dumpTree(*root, assets, objects);
  return {{"frame", time.frameCount},
          {"time", time.gameTime},
          {"realtime", time.realTime},
          {"timeScale", ShortestFloat(time.timeScale)},
          {"scene", world.sceneName()},
          {"objects", std::move(objects)}};
}

bool WriteDump(const World& world, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << DumpWorld(world).dump(2) << '\n';
  // One test after writing covers a file that did not open as well as a failed write.
  if (!out) {
    Log::Error("cannot write the dump to " + file.string());
    return false;
  }
  return true;
}

}  // namespace lb
