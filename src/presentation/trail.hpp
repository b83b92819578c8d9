#pragma once
// A fading ribbon behind a moving object: the swoosh of a sword, the streak of a sped-up character. Every frame
// it samples the object's position and up axis, keeps the samples for `MaxTime` seconds of real time and rebuilds
// a smoothed strip mesh through them in the object's own mesh filter (the object also needs a mesh renderer);
// a run without a window (`RenderService::headless`) keeps the samples but makes no mesh.

#include "platform/core/component.hpp"
#include "platform/render/material.hpp"

#include <vector>

namespace lb {

class Mesh;
class MeshFilter;

/// One sample of the trail object.
struct TrailPoint {
  Vec3 Position{0};  ///< world position when sampled
  Vec3 Up{0};        ///< world up axis when sampled
  float Time = 0;    ///< real seconds since start when sampled (keeps running through hit pauses)

  TrailPoint() = default;
  TrailPoint(Vec3 position, Vec3 up, float time) : Position(position), Up(up), Time(time) {}
};
LB_RECORD_TYPE(TrailPoint);

class Trail : public Component {
  LB_COMPONENT(Trail)
 public:
  float Height = 1;       ///< ribbon width along the sampled up axes, world units
  float MaxTime = 0.2f;   ///< samples older than this many real seconds are dropped
  float FadeSpeed = 10;   ///< visibility change per second of game time

  /// Fades the ribbon in (fade target 1).
  void Show();
  /// Fades the ribbon out (fade target 0); recording stops once it is faded out.
  void Hide();
  /// Draws with `material`, or with the renderer's own material when null. No renderer: ignored.
  void SetMaterialOverride(const Material* material);

  /// Live samples; index 0 is the newest. Transient.
  size_t pointCount() const { return _points.size(); }
  const TrailPoint& point(size_t newestFirst) const { return _points[_points.size() - 1 - newestFirst]; }
  /// Current visibility 0..1 and the value it moves toward.
  float fade() const { return _fade; }
  float fadeTarget() const { return _fadeTarget; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void expire(float now);
  void buildMesh(Mesh& mesh, float now);

  std::vector<TrailPoint> _points;  ///< oldest first, so a new sample is a push at the back
  Ref<MeshFilter> _meshFilter;
  float _fade = 0;
  float _fadeTarget = 0;
  Material _defaultMaterial;
  bool _hasDefaultMaterial = false;
  bool _meshHolds = true;  ///< the mesh may hold something (until emptied at wake, and while it shows a ribbon)
  // The strip's arrays, reused every frame so a warm trail allocates nothing.
  std::vector<Vec3> _vertices;
  std::vector<Color> _colors;
  std::vector<Vec2> _uv;
  std::vector<int> _triangles;
};

}  // namespace lb
