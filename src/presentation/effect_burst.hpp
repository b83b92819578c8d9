#pragma once
// The motion of a box-particle effect: every child of the object flies out from the object's origin, rises,
// slows down and shrinks away over `Lifetime` seconds of game time (so effects freeze during a hit pause). A
// looping burst starts over every `Lifetime` (the slide plume).

#include "platform/core/component.hpp"

#include <array>

namespace lb {

class EffectBurst : public Component {
  LB_COMPONENT(EffectBurst)
 public:
  float Spread = 1.5f;    ///< outward start speed along each child's offset from the origin, units/s
  float Rise = 0.5f;      ///< upward start speed, units/s
  float Lifetime = 0.5f;  ///< seconds until the children have shrunk to nothing, > 0
  bool Loop = false;      ///< start over every `Lifetime`

 protected:
  void Awake() override;
  /// Starts the burst over: a pooled effect is enabled again for each use.
  void OnEnable() override;
  void Update() override;

 private:
  /// Pieces a burst moves; more children than this stand still (a pooled effect wakes for its first use in a
  /// frame of play, so its Awake keeps to fixed storage).
  static constexpr size_t kMaxPieces = 24;
  struct Piece {
    Ref<GameObject> object;
    Vec3 start{0}, scale{1}, direction{0};
  };
  // What every frame reads comes first, beside the object's header: most live bursts have settled and only age.
  float _age = 0;
  const Time* _clock = nullptr;  ///< the world's, kept at wake so that ageing reads nothing of the object
  size_t _pieceCount = 0;
  std::array<Piece, kMaxPieces> _pieces;  ///< the first `_pieceCount` filled when the effect wakes
};

}  // namespace lb
