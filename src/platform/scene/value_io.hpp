#pragma once
// Generic reading and writing of reflected values (every ValueKind) from and to JSON: the scene loader, the prefab
// overrides, the state dump and any other data reader share these two functions.
//
// Data forms: bool; whole number; number; string; vectors as arrays [x, y(, z(, w))]; a quaternion as Euler
// degrees [x, y, z] or [x, y, z, w]; enums by name or number; records as objects with fields by name (unset fields
// keep their values); lists as arrays (replacing the list); object and component references as
// { "ref": "id/child/path", "component": "Type" }, { "asset": "prefabs/x.json" } or null; asset paths as a string
// or { "asset": "..." }.

#include "platform/core/handle.hpp"
#include "platform/core/reflection.hpp"
#include "platform/scene/data_file.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

/// A reference written in data. Exactly one of `ref` and `asset` is set; `component` names a component type.
struct RefSpec {
  std::string ref;
  std::string component;
  std::string asset;
};

/// Reads JSON into reflected values, reporting every problem into an error list. Subclasses say how references
/// become handles; the base refuses references.
class ValueReader {
 public:
  explicit ValueReader(std::vector<DataError>& errors) : _errors(errors) {}
  virtual ~ValueReader() = default;

  /// Reads `value` as `type` into `dst`, or only checks it when `dst` is null. Every error is reported (with
  /// `pointer`, the value's place in `file`); returns whether there were none. A bad value leaves its target as it
  /// was (a record's good fields are still written; a list is only replaced when all its elements are good).
  bool read(const DataFile& file, const nlohmann::json& value, const ValueType& type, void* dst,
            const std::string& pointer);
  /// `read` of a field's value; when only checking, the files an asset field names are read as its kind.
  bool readField(const DataFile& file, const nlohmann::json& value, const FieldInfo& field, void* dst,
                 const std::string& pointer);
  void error(const DataFile& file, const std::string& pointer, std::string message);
  std::vector<DataError>& errors() { return _errors; }

 protected:
  /// Turns a reference for an ObjectRef or ComponentRef value of `type` into a handle (empty when only checking).
  /// Reports its own errors and returns false when it cannot.
  virtual bool resolve(const DataFile& file, const RefSpec& ref, const ValueType& type, const std::string& pointer,
                       HandleId& out);
  /// Whether a non-empty asset path names an existing asset.
  virtual bool assetExists(std::string_view path);

 private:
  bool readRef(const DataFile& file, const nlohmann::json& value, const ValueType& type, void* dst,
               const std::string& pointer);
  bool readNumbers(const DataFile& file, const nlohmann::json& value, size_t count, float* out,
                   const std::string& pointer, const char* what);
  /// What is wrong with the asset `path` (outside the root, missing, or not usable as `kind` when one is given);
  /// empty when it is fine. Judged once per path and kind for the reader's lifetime: a level names the same few
  /// sounds and prefabs thousands of times, and each judgement reads the disk.
  const std::string& assetProblem(const std::string& path, std::string_view kind);
  std::vector<DataError>& _errors;
  std::string_view _assetKind;  ///< of the field being read
  std::map<std::pair<std::string, std::string>, std::string, std::less<>> _assetProblems;
};

/// The JSON form of a value. References become { "object": "Root/Child" } (with "component": "Type" for
/// components), { "asset": path } for a template object, or null for none; floats are written at float precision.
nlohmann::json WriteValue(const ValueType& type, const void* src);
/// A float as the shortest decimal that reads back as the same float (0.1f is written 0.1, not 0.10000000149).
double ShortestFloat(float value);

/// The handle stored in an ObjectRef or ComponentRef value, and storing one (every Ref<T> is one HandleId).
HandleId ReadHandle(const void* refValue);
void WriteHandle(void* refValue, HandleId id);

}  // namespace lb
