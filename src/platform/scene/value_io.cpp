/*
 * Converts between JSON and reflected values, steered by a type description instead of code for
 * each class. Reading recurses: a record goes through the fields its data names, a list through
 * its elements, and a reference is parsed here but becomes a handle in the overridable `resolve`.
 * Checking and loading share this one path, so both apply the same rules of form and range. Two
 * things live across the recursion: the asset kind of the field being read, and a cache of
 * judgements on asset paths. Writing is a separate recursion over the same kinds that turns
 * handles back into paths.
 */
#include "platform/scene/value_io.hpp"
#include "platform/core/float_chars.hpp"

#include "platform/core/asset_kinds.hpp"
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/scene/asset_registry.hpp"
#include "platform/scene/assets.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace lb {

using nlohmann::json;

// ReadHandle and WriteHandle copy exactly sizeof(HandleId) bytes without knowing which Ref<T> they
// touch. If Ref gained another member, they would copy only part of it, so the build stops here
// instead.
static_assert(sizeof(Ref<Object>) == sizeof(HandleId) && sizeof(Ref<GameObject>) == sizeof(HandleId));

// Copies the bytes instead of casting the pointer, because the caller has only an untyped address
// of some Ref<T>.
HandleId ReadHandle(const void* refValue) {
  HandleId id;
  std::memcpy(&id, refValue, sizeof id);
  return id;
}

void WriteHandle(void* refValue, HandleId id) { std::memcpy(refValue, &id, sizeof id); }

void ValueReader::error(const DataFile& file, const std::string& pointer, std::string message) {
  AddError(_errors, file, pointer, std::move(message));
}

// Null references never get here, since readRef settles them first. A plain ValueReader therefore
// still accepts null and refuses only references that name something.
bool ValueReader::resolve(const DataFile& file, const RefSpec&, const ValueType&, const std::string& pointer,
                          HandleId&) {
  error(file, pointer, "references are not allowed here");
  return false;
}

bool ValueReader::assetExists(std::string_view path) { return Assets::exists(path); }

// An empty result is cached too, so a good path is looked up on disk once. The kind is part of the
// key: the same path asked with and without a kind gives two entries. The returned reference stays
// valid while later entries are added, because std::map does not move its elements. A file that
// changes on disk during the reader's lifetime is not judged again.
const std::string& ValueReader::assetProblem(const std::string& path, std::string_view kind) {
  auto key = std::make_pair(path, std::string(kind));
  if (auto it = _assetProblems.find(key); it != _assetProblems.end()) return it->second;
  std::string problem;
  if (!Assets::insideRoot(path)) {
    problem = "asset path '" + path + "' leads outside the assets folder";
  } else if (!assetExists(path)) {
    problem = "missing asset '" + path + "'";
  } else if (!kind.empty()) {
    // The kind comes last because judging it needs a path that lies inside the root and exists.
    if (std::string wrong = AssetKinds::Problem(kind, Assets::resolve(path), path); !wrong.empty())
      problem = "'" + path + "' is not a usable " + std::string(kind) + ": " + wrong;
  }
  return _assetProblems.emplace(std::move(key), std::move(problem)).first->second;
}

namespace {
// A finite float can still overflow once the game multiplies it (a pivot of 3.4e38 times a width is infinite); no
// length, speed or time in a level comes near this.
constexpr float kMaxDataNumber = 1e9f;
constexpr const char* kOutOfRange = "number out of range (data numbers stay within -1e9..1e9)";
// Takes the value already narrowed to float, and both limits are included. Floats near 1e9 lie 64
// apart, so 1000000010 in the data rounds to 1e9 and passes.
bool inDataRange(float f) { return std::isfinite(f) && std::fabs(f) <= kMaxDataNumber; }

std::string expectedOf(const ValueType& type) {
  switch (type.kind) {
    case ValueKind::Bool: return "true or false";
    case ValueKind::Int: return "a whole number";
    case ValueKind::Float: return "a number";
    case ValueKind::String: return "a string";
    case ValueKind::Vec2: return "an array of 2 numbers";
    case ValueKind::Vec3: return "an array of 3 numbers";
    case ValueKind::Vec4: return "an array of 4 numbers";
    case ValueKind::Quat: return "Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
    case ValueKind::Enum: return "a name or number of " + type.name;
    case ValueKind::Record: return "an object with fields of " + type.name;
    case ValueKind::List: return "an array";
    case ValueKind::ObjectRef: return "{ \"ref\": ID } or { \"asset\": PATH } or null";
    case ValueKind::ComponentRef: return "{ \"ref\": ID } or { \"ref\": ID, \"component\": TYPE } or null";
    case ValueKind::Asset: return "an asset path";
  }
  return "a value";
}

std::string enumChoices(const ValueType& type) {
  std::string out;
  for (const auto& [name, value] : type.enumValues) out += (out.empty() ? "" : ", ") + name;
  return out;
}
}  // namespace

// Goes on after a bad element so that one pass reports each of them at its own place. On failure
// `out` may be partly filled: [1, "x", 3] writes the first and third numbers and returns false.
// Callers therefore pass a local array and copy it on only after success.
bool ValueReader::readNumbers(const DataFile& file, const json& value, size_t count, float* out,
                              const std::string& pointer, const char* what) {
  if (!value.is_array() || value.size() != count) {
    error(file, pointer, std::string("wrong type: expected ") + what + ", got " + DescribeJsonKind(value) +
                             (value.is_array() ? " of " + std::to_string(value.size()) : ""));
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < count; ++i) {
    const json& v = value[i];
    if (!v.is_number()) {
      error(file, PointerTo(pointer, i), "wrong type: expected a number, got " + DescribeJsonKind(v));
      ok = false;
      continue;
    }
    double d = v.get<double>();
    if (!inDataRange(static_cast<float>(d))) {
      error(file, PointerTo(pointer, i), kOutOfRange);
      ok = false;
      continue;
    }
    out[i] = static_cast<float>(d);
  }
  return ok;
}

bool ValueReader::read(const DataFile& file, const json& value, const ValueType& type, void* dst,
                       const std::string& pointer) {
  // Returns false so that a case can report and leave in a single statement.
  auto wrongType = [&] {
    error(file, pointer, "wrong type: expected " + expectedOf(type) + ", got " + DescribeJsonKind(value));
    return false;
  };
  switch (type.kind) {
    case ValueKind::Bool:
      if (!value.is_boolean()) return wrongType();
      if (dst) *static_cast<bool*>(dst) = value.get<bool>();
      return true;
    case ValueKind::Int: {
      if (!value.is_number()) return wrongType();
      double d = value.get<double>();
      // Judges the value, not how it was written: 3.0 passes as 3, while 3.5 is a wrong type. 3e9
      // is whole but above the largest 32-bit int, so the next test reports it as out of range.
      // That test must come before the casts below, which need a value that fits.
      if (d != std::floor(d)) return wrongType();
      if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        error(file, pointer, "number out of range");
        return false;
      }
      if (dst) *static_cast<int*>(dst) = value.is_number_integer() ? static_cast<int>(value.get<int64_t>())
                                                                    : static_cast<int>(d);
      return true;
    }
    case ValueKind::Float: {
      if (!value.is_number()) return wrongType();
      float f = static_cast<float>(value.get<double>());
      if (!inDataRange(f)) {
        error(file, pointer, kOutOfRange);
        return false;
      }
      if (dst) *static_cast<float*>(dst) = f;
      return true;
    }
    case ValueKind::String:
      if (!value.is_string()) return wrongType();
      if (dst) *static_cast<std::string*>(dst) = value.get<std::string>();
      return true;
    case ValueKind::Vec2:
    case ValueKind::Vec3:
    case ValueKind::Vec4: {
      // The vector is handled as n consecutive floats, so the same code serves all three sizes and
      // copies only the floats that the target has.
      size_t n = type.kind == ValueKind::Vec2 ? 2 : type.kind == ValueKind::Vec3 ? 3 : 4;
      float v[4] = {0, 0, 0, 0};
      if (!readNumbers(file, value, n, v, pointer, expectedOf(type).c_str())) return false;
      if (dst) std::memcpy(dst, v, n * sizeof(float));
      return true;
    }
    case ValueKind::Quat: {
      float v[4] = {0, 0, 0, 0};
      // Only an array of exactly four is taken as a quaternion. Everything else is read as three
      // Euler angles, so a wrong length or type fails in readNumbers with the message that names
      // both forms.
      size_t n = value.is_array() && value.size() == 4 ? 4 : 3;
      if (!readNumbers(file, value, n, v, pointer, expectedOf(type).c_str())) return false;
      // Data puts w last but the constructor takes it first: [0, 0, 0, 1] becomes Quat(1, 0, 0,
      // 0), which is no rotation.
      Quat q = n == 3 ? Euler(v[0], v[1], v[2]) : Quat(v[3], v[0], v[1], v[2]);
      // Normalizing divides by the length, so a length near zero has to be refused first. Any
      // other length is accepted and scaled: [0, 0, 0, 2] is stored as [0, 0, 0, 1].
      if (!(glm::length(q) > 1e-6f)) {
        error(file, pointer, "a quaternion of length zero");
        return false;
      }
      if (dst) *static_cast<Quat*>(dst) = glm::normalize(q);
      return true;
    }
    case ValueKind::Enum: {
      int number = 0;
      if (value.is_string()) {
        const std::string& name = value.get_ref<const std::string&>();
        bool found = false;
        for (const auto& [n, v] : type.enumValues)
          if (n == name) {
            number = v;
            found = true;
          }
        if (!found) {
          error(file, pointer, "bad enum name '" + name + "' for " + type.name + " (one of " + enumChoices(type) + ")");
          return false;
        }
      } else if (value.is_number_integer()) {
        int64_t n = value.get<int64_t>();
        // An enum that lists no values has nothing to compare with, so its whole numbers are
        // accepted as they are. Unlike an Int field, an enum does not take 2.0, because only
        // numbers stored as integers reach this branch.
        bool known = type.enumValues.empty();
        for (const auto& [name, v] : type.enumValues) known = known || v == n;
        if (!known) {
          error(file, pointer, "no value " + std::to_string(n) + " in " + type.name + " (one of " +
                                   enumChoices(type) + ")");
          return false;
        }
        number = static_cast<int>(n);
      } else {
        return wrongType();
      }
      // Stored through the type's own setter, since an enum need not have the size of an int.
      if (dst) type.setEnum(dst, number);
      return true;
    }
    case ValueKind::Record: {
      if (!value.is_object()) return wrongType();
      bool ok = true;
      // The data drives the loop, not the type, which is why fields the data does not mention keep
      // their values. An unknown key is reported and the remaining keys are still read.
      for (const auto& [key, v] : value.items()) {
        const FieldInfo* f = type.findField(key);
        if (!f) {
          error(file, PointerTo(pointer, key), "unknown field '" + key + "' of " + type.name);
          ok = false;
          continue;
        }
        // The call stands before `&& ok` so that an earlier error does not short-circuit it and
        // hide later ones. When only checking there is no record to take a field address from, so
        // null is passed down.
        ok = readField(file, v, *f, dst ? f->get(dst) : nullptr, PointerTo(pointer, key)) && ok;
      }
      return ok;
    }
    case ValueKind::List: {
      if (!value.is_array()) return wrongType();
      bool ok = true;
      // A first pass without a target checks all elements before the list is touched. With [1, 2,
      // "x"] for a list of ints holding 7 and 8, index 2 is reported and 7 and 8 stay.
      for (size_t i = 0; i < value.size(); ++i) ok = read(file, value[i], *type.element, nullptr, PointerTo(pointer, i)) && ok;
      if (!ok || !dst) return ok;
      // A list in data replaces the list: fresh elements start from their defaults.
      type.resize(dst, 0);
      type.resize(dst, value.size());
      // The results are not looked at because the first pass accepted the same values. References
      // in a list are resolved in both passes, so `resolve` has to cope with being asked twice for
      // one value.
      for (size_t i = 0; i < value.size(); ++i) read(file, value[i], *type.element, type.at(dst, i), PointerTo(pointer, i));
      return true;
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: return readRef(file, value, type, dst, pointer);
    case ValueKind::Asset: {
      std::string path;
      // Null leaves the path empty, which skips the asset check below and is stored as an empty
      // path. In the object form a second key beside "asset" makes the value a wrong type.
      if (value.is_null()) {
      } else if (value.is_string()) {
        path = value.get<std::string>();
      } else if (value.is_object() && value.size() == 1 && value.contains("asset") && value["asset"].is_string()) {
        path = value["asset"].get<std::string>();
      } else {
        return wrongType();
      }
      if (!path.empty()) {
        // The file's kind is judged only when checking: a load writes what a check has passed.
        if (const std::string& problem = assetProblem(path, dst ? std::string_view() : _assetKind); !problem.empty()) {
          error(file, pointer, problem);
          return false;
        }
      }
      if (dst) static_cast<AssetPath*>(dst)->path = std::move(path);
      return true;
    }
  }
  return wrongType();
}

// Fields nest through records, so the outer kind is put back afterwards; otherwise the next asset
// read in the outer field would be judged by the inner field's kind. List elements go through
// `read` directly and so keep the kind of the field that holds the list.
bool ValueReader::readField(const DataFile& file, const json& value, const FieldInfo& field, void* dst,
                            const std::string& pointer) {
  std::string_view outer = _assetKind;
  _assetKind = field.assetKind;
  bool ok = read(file, value, *field.type, dst, pointer);
  _assetKind = outer;
  return ok;
}

// First reports all bad keys, then checks that the combination makes sense, and only then calls
// `resolve`, which can therefore rely on a well-formed RefSpec.
bool ValueReader::readRef(const DataFile& file, const json& value, const ValueType& type, void* dst,
                          const std::string& pointer) {
  if (value.is_null()) {
    if (dst) WriteHandle(dst, HandleId{});
    return true;
  }
  if (!value.is_object()) {
    error(file, pointer, "wrong type: expected " + expectedOf(type) + ", got " + DescribeJsonKind(value));
    return false;
  }
  RefSpec spec;
  bool ok = true;
  for (const auto& [key, v] : value.items()) {
    std::string* target = key == "ref" ? &spec.ref : key == "asset" ? &spec.asset : key == "component" ? &spec.component : nullptr;
    if (!target) {
      error(file, PointerTo(pointer, key), "unknown key '" + key + "' in a reference (use ref, component or asset)");
      ok = false;
    } else if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
      error(file, PointerTo(pointer, key), "wrong type: expected a non-empty string, got " + DescribeJsonKind(v));
      ok = false;
    } else {
      *target = v.get<std::string>();
    }
  }
  if (!ok) return false;
  // Equal emptiness means neither or both were given: { "component": "T" } alone fails here just
  // as "ref" together with "asset" does.
  if (spec.ref.empty() == spec.asset.empty()) {
    error(file, pointer, "a reference needs exactly one of \"ref\" and \"asset\"");
    return false;
  }
  if (!spec.component.empty() && type.kind == ValueKind::ObjectRef) {
    error(file, PointerTo(pointer, "component"), "an object field takes no \"component\"");
    return false;
  }
  HandleId id;
  // Runs without a target too, so a check also finds references that lead nowhere. The target is
  // written only after success and otherwise keeps its old handle.
  if (!resolve(file, spec, type, pointer, id)) return false;
  if (dst) WriteHandle(dst, id);
  return true;
}

// ---- writing -----------------------------------------------------------------------------------------------------

double ShortestFloat(float value) {
  // Infinity and NaN have no shortest decimal, so they are passed on unchanged.
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buf[64];
  // One byte is held back for the terminator written below, which strtod needs to find the end of
  // the text.
  auto [end, ec] = FloatToChars(buf, buf + sizeof buf - 1, value);
  if (ec != std::errc()) return static_cast<double>(value);
  *end = '\0';
  // Parsing the short text as a double gives the number a JSON writer prints briefly: 0.3f widened
  // directly would appear as 0.30000001192..., but through the text "0.3" it stays 0.3.
  return std::strtod(buf, nullptr);
}

namespace {
json numbers(const float* v, size_t n) {
  json out = json::array();
  for (size_t i = 0; i < n; ++i) out.push_back(ShortestFloat(v[i]));
  return out;
}

// An object the registry knows as a template is named by its asset path; all others, and worlds
// without a registry, use the path in the hierarchy. readRef does not accept the "object" key, so
// that form is for output only.
json objectRefJson(const GameObject& object) {
  if (const AssetRegistry* assets = object.world().findService<AssetRegistry>())
    if (std::string_view path = assets->PathOf(object); !path.empty()) return json{{"asset", std::string(path)}};
  return json{{"object", ObjectPath(object)}};
}
}  // namespace

json WriteValue(const ValueType& type, const void* src) {
  switch (type.kind) {
    case ValueKind::Bool: return *static_cast<const bool*>(src);
    case ValueKind::Int: return *static_cast<const int*>(src);
    case ValueKind::Float: return ShortestFloat(*static_cast<const float*>(src));
    case ValueKind::String: return *static_cast<const std::string*>(src);
    case ValueKind::Vec2: return numbers(static_cast<const float*>(src), 2);
    case ValueKind::Vec3: return numbers(static_cast<const float*>(src), 3);
    case ValueKind::Vec4: return numbers(static_cast<const float*>(src), 4);
    case ValueKind::Quat: {
      const Quat& q = *static_cast<const Quat*>(src);
      // Written in the x, y, z, w order that `read` expects of four numbers, so no conversion
      // through Euler angles is involved.
      float v[4] = {q.x, q.y, q.z, q.w};
      return numbers(v, 4);
    }
    case ValueKind::Enum: {
      int v = type.getEnum(src);
      std::string name = type.enumName(v);
      // A value without a name is written as its number, so it is not lost.
      return name.empty() ? json(v) : json(name);
    }
    case ValueKind::Record: {
      json out = json::object();
      // Writes all fields of the type, including those that still hold their defaults.
      for (const FieldInfo& f : type.fields) out[f.name] = WriteValue(*f.type, f.get(src));
      return out;
    }
    case ValueKind::List: {
      json out = json::array();
      void* list = const_cast<void*>(src);  // `at` hands out element addresses; nothing is changed
      for (size_t i = 0, n = type.size(src); i < n; ++i) out.push_back(WriteValue(*type.element, type.at(list, i)));
      return out;
    }
    case ValueKind::ObjectRef: {
      Object* o = Handles::Resolve(ReadHandle(src));
      auto* object = dynamic_cast<GameObject*>(o);
      // dynamic_cast turns a null pointer into null, so a handle that resolves to nothing, or to
      // something that is not a GameObject, ends as null here. An object already marked destroyed
      // is written as null as well, even if its handle still resolves.
      return object && !object->isDestroyed() ? objectRefJson(*object) : json(nullptr);
    }
    case ValueKind::ComponentRef: {
      auto* c = dynamic_cast<Component*>(Handles::Resolve(ReadHandle(src)));
      // A component counts as gone once its owner is destroyed, and this must be known before the
      // owner's path is built.
      if (!c || c->gameObject().isDestroyed()) return nullptr;
      json out = objectRefJson(c->gameObject());
      out["component"] = c->componentType().name;
      return out;
    }
    case ValueKind::Asset: return static_cast<const AssetPath*>(src)->path;
  }
  return nullptr;
}

}  // namespace lb
