#pragma once
// An animation clip: keyframed local bone rotations and positions of the humanoid skeleton, sampled with linear
// interpolation (normalised lerp for rotations). Immutable once loaded; shared by every state that plays it.
//
// File format (JSON, comments allowed):
//   { "length": 1.0,              // seconds, > 0
//     "loop": true,               // default false: the last key is held past the end
//     "rootMotion": "y",          // optional: hips axes ("x", "y", "z" or any mix; true = "xyz") whose motion is
//                                 // reported as root motion instead of moving the hips bone
//     "bones": {
//       "Hips":  { "position": [[0, 0, 1, 0], [1, 0, 2, 0]] },    // [seconds, x, y, z] local position
//       "Spine": { "rotation": [[0, 10, 0, 0], [1, 20, 0, 0]] } } } // [seconds, x, y, z] local Euler degrees
// Key times rise strictly within 0..length; before the first key the first one holds, after the last the last.
// For a seamless loop put equal keys at 0 and at `length`.

#include "platform/animation/pose.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

class Clip {
 public:
  /// Parses a clip document; on failure returns nullptr and sets `error` ("file: /json/path: what is wrong").
  /// `source` names the file in messages.
  static std::shared_ptr<const Clip> FromText(std::string_view text, const std::string& source, std::string& error);

  /// The file name given at load, for messages.
  const std::string& source() const { return _source; }
  /// Seconds of one play, > 0.
  float length() const { return _length; }
  /// Whether the clip wraps around past its end (otherwise it holds its last pose).
  bool looping() const { return _loop; }
  /// 1 on each hips axis reported as root motion, 0 elsewhere.
  Vec3 rootMotionAxes() const { return _rootAxes; }
  /// Whether the clip has a rotation (position) track for the bone.
  bool keysRotation(HumanBone bone) const { return _rotation[boneIndex(bone)].count > 0; }
  bool keysPosition(HumanBone bone) const { return _position[boneIndex(bone)].count > 0; }

  /// Local clip time (seconds) of a normalized time: wrapped on loops, clamped otherwise.
  float secondsAt(double normalizedTime) const;
  /// Adds weight × this clip's pose at `seconds` to `sum`. Bones it does not key take `fallback`'s values;
  /// rotations are flipped into `fallback`'s hemisphere so the sum can be normalised.
  void accumulate(float seconds, float weight, const Pose& fallback, Pose& sum) const;
  /// Hips displacement along the root-motion axes from one normalized time to another, counting whole loops.
  Vec3 rootDisplacement(double fromNormalized, double toNormalized) const;

  /// A bone's track at a clip time in seconds (identity / zero for a bone the clip does not key).
  Quat sampleRotation(HumanBone bone, float seconds) const;
  Vec3 samplePosition(HumanBone bone, float seconds) const;

 private:
  struct Track {
    int first = 0;  ///< first key in the kind's key list
    int count = 0;
    int times = 0;  ///< the track's key times in `_times`
  };
  /// One list of key times that one or more tracks share (most clips key every track at the same times, so a
  /// sample looks each list up once for all of them).
  struct KeyTimes {
    int first = 0;  ///< in `_timeValues`
    int count = 0;
  };
  /// Shares an equal list of key times already kept, or keeps this one.
  int keepTimes(const std::vector<float>& times);

  std::string _source;
  float _length = 1;
  bool _loop = false;
  Vec3 _rootAxes{0};
  Vec3 _rootStart{0};  ///< hips position at time 0, where the root-motion axes stay
  Vec3 _rootEnd{0};    ///< hips position at the end, for whole-loop displacement
  std::array<Track, kHumanBoneCount> _rotation{};
  std::array<Track, kHumanBoneCount> _position{};
  std::vector<Quat> _rotationKeys;
  std::vector<Vec3> _positionKeys;
  std::vector<KeyTimes> _times;  ///< at most one per track
  std::vector<float> _timeValues;
};

}  // namespace lb
