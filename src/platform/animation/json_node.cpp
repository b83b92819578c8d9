/*
 * Wraps parsed JSON so that each read checks the type and reports where it failed. `parse` turns
 * text into a document, and a `Node` walks it, extending its path with each step down. Failures
 * leave as `LoadFailure`, so a getter that returns has delivered a checked value.
 */
#include "platform/animation/json_node.hpp"

#include "platform/core/json_depth.hpp"
#include "platform/scene/data_file.hpp"

#include <cmath>

namespace lb::animdata {

namespace {
const char* kindName(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a bool";
    case nlohmann::json::value_t::null: return "null";
    // What remains here are the number types: signed, unsigned and floating point.
    default: return "a number";
  }
}
}  // namespace

void Node::fail(std::string_view what) const { throw LoadFailure{*_file + ": " + path() + ": " + std::string(what)}; }

// False for anything but an object, so it can be asked without a type check first.
bool Node::has(std::string_view key) const { return _value->is_object() && _value->contains(key); }

Node Node::operator[](std::string_view key) const {
  if (!_value->is_object()) fail("expected an object, found " + std::string(kindName(*_value)));
  auto it = _value->find(key);
  if (it == _value->end()) fail("missing \"" + std::string(key) + "\"");
  // The child only points at the value and the file name; the document and that string must
  // outlive it.
  return Node(*it, *_file, PointerTo(_path, key));
}

// The index is not checked here: call `expectArray` first and stay below `size()`.
Node Node::operator[](size_t index) const {
  return Node((*_value)[index], *_file, PointerTo(_path, index));
}

void Node::expectObject(std::initializer_list<std::string_view> allowed) const {
  if (!_value->is_object()) fail("expected an object, found " + std::string(kindName(*_value)));
  for (const auto& [key, value] : _value->items()) {
    bool known = false;
    for (auto a : allowed) known = known || a == key;
    if (known) continue;
    std::string list;
    // Lists the allowed names, so a misspelled key is reported together with the valid choices.
    for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    fail("unknown field \"" + key + "\" (expected one of: " + list + ")");
  }
}

void Node::expectMap() const {
  if (!_value->is_object()) fail("expected an object, found " + std::string(kindName(*_value)));
}

void Node::expectArray() const {
  if (!_value->is_array()) fail("expected a list, found " + std::string(kindName(*_value)));
}

float Node::number() const {
  if (!_value->is_number()) fail("expected a number, found " + std::string(kindName(*_value)));
  double d = _value->get<double>();
  // The limit lies just under the largest float, so the cast below cannot overflow to infinity.
  if (!std::isfinite(d) || std::fabs(d) > 3.0e38) fail("number out of range");
  return static_cast<float>(d);
}

int Node::integer() const {
  // Goes by how the number is written: 2 is accepted, 2.0 is not.
  if (!_value->is_number_integer()) fail("expected a whole number, found " + std::string(kindName(*_value)));
  auto v = _value->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) fail("whole number out of range");
  return static_cast<int>(v);
}

bool Node::boolean() const {
  if (!_value->is_boolean()) fail("expected true or false, found " + std::string(kindName(*_value)));
  return _value->get<bool>();
}

std::string Node::string() const {
  if (!_value->is_string()) fail("expected a string, found " + std::string(kindName(*_value)));
  std::string s = _value->get<std::string>();
  if (s.empty()) fail("expected a non-empty string");
  return s;
}

// The fallback stands in only for an absent key; one that is present with the wrong type, even
// null, still fails.
float Node::number(std::string_view key, float fallback) const { return has(key) ? (*this)[key].number() : fallback; }

bool Node::boolean(std::string_view key, bool fallback) const { return has(key) ? (*this)[key].boolean() : fallback; }

nlohmann::json parse(std::string_view text, const std::string& file) {
  // The depth is checked first, so text nested too deeply never reaches the parser.
  if (std::string deep = JsonDepthProblem(text); !deep.empty()) throw LoadFailure{file + ": " + deep};
  try {
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {
    // Library errors are rethrown as `LoadFailure`, the same type the nodes throw.
    throw LoadFailure{file + ": not valid JSON: " + e.what()};
  }
}

}  // namespace lb::animdata
