/*
 * Loads keyframed bone animation from JSON and samples it at a given time. The keys of all bones
 * lie in one flat array per kind; each track marks its range there and names a list of key times,
 * which tracks with equal times share. Loading fills these arrays once, and sampling only reads
 * them: it locates the time in a key-time list, then blends the keys around it. Hips movement on
 * the root-motion axes is held out of the accumulated pose and reported as a displacement instead.
 */
#include "platform/animation/clip.hpp"

#include "platform/animation/json_node.hpp"

#include <algorithm>
#include <cmath>

namespace lb {

namespace {

// Where a time falls in a list of key times: on key `key` (the first before the first key, the last after the last),
// or `mix` of the way from key `key` to the next. No member initialisers: a sample keeps one per list on its stack.
struct KeySpan {
  int key;
  float mix;
  bool between;
};

KeySpan locate(const float* times, int count, float t) {
  // The list must hold at least one key, which readKeys ensures. The empty braces zero the struct:
  // key 0, held without blending.
  if (!(t > times[0])) return {};  // also a NaN time
  if (t >= times[count - 1]) return {count - 1};
  // The returns above leave t between the first and last key, so key i + 1 exists, and strictly
  // rising times keep the divisor above 0. With times 0, 0.5, 1 and t = 0.75, upper_bound finds
  // index 2, so i is 1 and the mix is 0.5.
  const int i = static_cast<int>(std::upper_bound(times, times + count, t) - times) - 1;
  return {i, (t - times[i]) / (times[i + 1] - times[i]), true};
}

// A track's value at a located time. Rotation keys are stored in one hemisphere pair by pair (see FromText), so
// their blend needs no sign test.
template <class Value, class Mix>
Value keyAt(const std::vector<Value>& keys, int first, KeySpan at, Mix&& mix) {
  // k[1] may be read only between two keys: after a track's last key comes another track's key or
  // the end of the array.
  const Value* k = keys.data() + first + at.key;
  return at.between ? mix(k[0], k[1], at.mix) : k[0];
}

// Kept inline: this runs for every bone of every sampled clip on every frame.
inline Quat mixRotation(const Quat& a, const Quat& b, float t) {
  // A straight blend of unit quaternions comes out shorter than 1 and is rescaled. With a dot
  // product of at least 0 its length stays above 0.7, so the division cannot meet zero.
  Quat q = a + (b - a) * t;
  return q * (1.0f / std::sqrt(glm::dot(q, q)));
}
inline Vec3 mixPosition(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

Vec3 parseRootAxes(const animdata::Node& node) {
  if (node.json().is_boolean()) return node.boolean() ? Vec3(1) : Vec3(0);
  std::string axes = node.string();
  Vec3 result(0);
  for (char c : axes) {
    if (c == 'x') result.x = 1;
    else if (c == 'y') result.y = 1;
    else if (c == 'z') result.z = 1;
    else node.fail("root motion axes are a mix of \"x\", \"y\" and \"z\", not \"" + axes + "\"");
  }
  return result;
}

// Reads [[seconds, x, y, z], ...] into times and values; times rise strictly within 0..length.
void readKeys(const animdata::Node& list, float length, std::vector<float>& times, std::vector<Vec3>& values) {
  list.expectArray();
  if (list.size() == 0) list.fail("a track needs at least one key");
  float previous = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    animdata::Node key = list[i];
    key.expectArray();
    if (key.size() != 4) key.fail("a key is [seconds, x, y, z]");
    float t = key[0].number();
    if (t < 0 || t > length) key[0].fail("key time " + std::to_string(t) + " lies outside 0.." + std::to_string(length));
    if (t <= previous) key[0].fail("key times must rise strictly");
    previous = t;
    times.push_back(t);
    // Appends without clearing: position tracks pass the clip's shared key array, which may
    // already hold other bones' keys.
    values.push_back(Vec3(key[1].number(), key[2].number(), key[3].number()));
  }
}

}  // namespace

std::shared_ptr<const Clip> Clip::FromText(std::string_view text, const std::string& source, std::string& error) {
  try {
    nlohmann::json doc = animdata::parse(text, source);
    animdata::Node root(doc, source);
    root.expectObject({"length", "loop", "rootMotion", "bones"});
    auto clip = std::make_shared<Clip>();
    clip->_source = source;
    clip->_length = root["length"].number();
    if (clip->_length <= 0) root["length"].fail("a clip's length must be above 0 seconds");
    clip->_loop = root.boolean("loop", false);
    if (root.has("rootMotion")) clip->_rootAxes = parseRootAxes(root["rootMotion"]);

    animdata::Node bones = root["bones"];
    bones.expectMap();
    for (const auto& [name, value] : bones.json().items()) {
      animdata::Node bone = bones[name];
      auto which = HumanBoneFromName(name);
      if (!which) bone.fail("unknown bone \"" + name + "\" (bones: " + std::string(HumanBoneNameList()) + ")");
      bone.expectObject({"rotation", "position"});
      int b = boneIndex(*which);
      std::vector<float> times;
      if (bone.has("rotation")) {
        std::vector<Vec3> euler;
        Track& track = clip->_rotation[b];
        track.first = static_cast<int>(clip->_rotationKeys.size());
        readKeys(bone["rotation"], clip->_length, times, euler);
        track.count = static_cast<int>(euler.size());
        track.times = clip->keepTimes(times);
        for (Vec3 e : euler) {
          Quat q = Euler(e);
          // For a track's first key, back() would be another bone's key, so it is not compared.
          // Later keys are negated when they lie in the opposite hemisphere: q and -q are the same
          // rotation, and the blend then takes the shorter way.
          bool follows = clip->_rotationKeys.size() > static_cast<size_t>(track.first);
          if (follows && glm::dot(q, clip->_rotationKeys.back()) < 0) q = -q;
          clip->_rotationKeys.push_back(q);
        }
      }
      if (bone.has("position")) {
        Track& track = clip->_position[b];
        track.first = static_cast<int>(clip->_positionKeys.size());
        times.clear();
        readKeys(bone["position"], clip->_length, times, clip->_positionKeys);
        // These keys went straight into the shared array, so the count is its growth: from 3 keys
        // to 5 makes 2.
        track.count = static_cast<int>(clip->_positionKeys.size()) - track.first;
        track.times = clip->keepTimes(times);
      }
    }
    if (clip->_rootAxes != Vec3(0)) {
      if (!clip->keysPosition(HumanBone::Hips))
        root["rootMotion"].fail("root motion is taken from the hips, but the clip has no \"Hips\" position track");
      clip->_rootStart = clip->samplePosition(HumanBone::Hips, 0);
      clip->_rootEnd = clip->samplePosition(HumanBone::Hips, clip->_length);
    }
    return clip;
  } catch (const animdata::LoadFailure& f) {
    error = f.message;
    return nullptr;
  }
}

// With a length of 2, a normalized time of 2.25 gives 0.5 s on a loop and 2 s otherwise. On a loop
// exactly 1.0 wraps to 0.
float Clip::secondsAt(double normalizedTime) const {
  double t = _loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0, 1.0);
  return static_cast<float>(t * _length);
}

int Clip::keepTimes(const std::vector<float>& times) {
  const int count = static_cast<int>(times.size());
  for (size_t i = 0; i < _times.size(); ++i)
    if (_times[i].count == count && std::equal(times.begin(), times.end(), _timeValues.begin() + _times[i].first))
      return static_cast<int>(i);
  // The start is the size of _timeValues before the append, so this entry must be made first.
  _times.push_back({static_cast<int>(_timeValues.size()), count});
  _timeValues.insert(_timeValues.end(), times.begin(), times.end());
  return static_cast<int>(_times.size()) - 1;
}

Quat Clip::sampleRotation(HumanBone bone, float seconds) const {
  const Track& t = _rotation[boneIndex(bone)];
  if (t.count == 0) return kIdentity;
  const KeyTimes& times = _times[t.times];
  return keyAt(_rotationKeys, t.first, locate(_timeValues.data() + times.first, times.count, seconds), mixRotation);
}

Vec3 Clip::samplePosition(HumanBone bone, float seconds) const {
  const Track& t = _position[boneIndex(bone)];
  if (t.count == 0) return Vec3(0);
  const KeyTimes& times = _times[t.times];
  return keyAt(_positionKeys, t.first, locate(_timeValues.data() + times.first, times.count, seconds), mixPosition);
}

void Clip::accumulate(float seconds, float weight, const Pose& fallback, Pose& sum) const {
  // Two lists per bone suffice, as each track adds at most one. Entries past _times.size() stay
  // unset, and no track refers to them.
  std::array<KeySpan, 2 * kHumanBoneCount> at;  // by list of key times
  for (size_t i = 0; i < _times.size(); ++i)
    at[i] = locate(_timeValues.data() + _times[i].first, _times[i].count, seconds);
  for (int b = 0; b < kHumanBoneCount; ++b) {
    const Track& rt = _rotation[b];
    Quat q = fallback.rotation[b];  // in its own hemisphere
    if (rt.count) {
      q = keyAt(_rotationKeys, rt.first, at[rt.times], mixRotation);
      if (glm::dot(q, fallback.rotation[b]) < 0) q = -q;
    }
    sum.rotation[b] += q * weight;

    const Track& pt = _position[b];
    Vec3 p = pt.count ? keyAt(_positionKeys, pt.first, at[pt.times], mixPosition) : fallback.position[b];
    // Pins the root-motion axes to their value at time 0 and leaves the others alone. With axes
    // (0, 1, 0), a start height of 1 and p = (0.2, 1.6, 0), the hips get (0.2, 1, 0);
    // rootDisplacement reports the missing 0.6.
    if (b == boneIndex(HumanBone::Hips) && pt.count) p = p * (Vec3(1) - _rootAxes) + _rootStart * _rootAxes;
    sum.position[b] += p * weight;
  }
}

Vec3 Clip::rootDisplacement(double fromNormalized, double toNormalized) const {
  if (_rootAxes == Vec3(0)) return Vec3(0);
  // secondsAt clamps both times here, so nothing is added beyond either end of the clip.
  if (!_loop)
    return (samplePosition(HumanBone::Hips, secondsAt(toNormalized)) -
            samplePosition(HumanBone::Hips, secondsAt(fromNormalized))) * _rootAxes;
  // Whole loops counted apart from the position within the loop, so long plays keep their precision.
  double fromLoop = std::floor(fromNormalized), toLoop = std::floor(toNormalized);
  Vec3 to = samplePosition(HumanBone::Hips, static_cast<float>((toNormalized - toLoop) * _length));
  Vec3 from = samplePosition(HumanBone::Hips, static_cast<float>((fromNormalized - fromLoop) * _length));
  // On a loop climbing evenly by 1, going from 0.75 to 2.25 gives 0.25 - 0.75 within the loop plus
  // 2 whole loops, 1.5 in all. Going backwards makes the loop count negative and works the same
  // way.
  return (to - from + (_rootEnd - _rootStart) * static_cast<float>(toLoop - fromLoop)) * _rootAxes;
}

}  // namespace lb
