#include "render_fixture.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace lb::test {
namespace {

class CameraTest : public RenderFixture {};

TEST_F(CameraTest, ViewportRoundTripsUnderPosesFieldsAndScreenSizes) {
  struct Case {
    Vec3 position, euler;
    float fov;
    int width, height;
  };
  const Case cases[] = {
      {{0, 1, -10}, {0, 0, 0}, 60, 1280, 720},
      {{3, 2, 6}, {10, 135, 0}, 40, 1280, 720},
      {{-4, 8, 2}, {70, -30, 15}, 90, 720, 1280},
      {{0, 0, 0}, {0, 90, 0}, 20, 640, 480},
  };
  const Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-5, 0.5f, 12}, {4, -3, -2}};
  for (const Case& c : cases) {
    Screen::setSize(c.width, c.height);
    Camera* cam = addCamera(c.position, Euler(c.euler));
    cam->fieldOfView = c.fov;
    for (Vec3 p : points) {
      SCOPED_TRACE(testing::Message() << "camera at " << c.position.x << "," << c.position.y << "," << c.position.z
                                      << " point " << p.x << "," << p.y << "," << p.z);
      Vec3 v = cam->WorldToViewportPoint(p);
      Vec3 back = cam->ViewportToWorldPoint(v);
      EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f);
      Vec3 s = cam->WorldToScreenPoint(p);
      EXPECT_NEAR(s.x, v.x * c.width, 1e-2f);
      EXPECT_NEAR(s.y, v.y * c.height, 1e-2f);
      EXPECT_NEAR(glm::distance(cam->ScreenToWorldPoint(s), p), 0, 1e-3f);
      // The GL matrices agree with the direct projection in front of the camera.
      if (v.z > cam->nearClipPlane) {
        Vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * Vec4(p, 1);
        EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-4f);
        EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, v.y, 1e-4f);
        EXPECT_NEAR(clip.w, v.z, 1e-3f);
      }
    }
    world.Destroy(&cam->gameObject());
    world.step();
  }
}

TEST_F(CameraTest, ScreenSidesFollowTheCameraAxes) {
  // A camera at the origin looking along +Z: +X appears on the right, +Y up, depth is the distance ahead.
  Camera* cam = addCamera({0, 0, 0});
  EXPECT_GT(cam->WorldToViewportPoint({1, 0, 5}).x, 0.5f);
  EXPECT_LT(cam->WorldToViewportPoint({-1, 0, 5}).x, 0.5f);
  EXPECT_GT(cam->WorldToViewportPoint({0, 1, 5}).y, 0.5f);
  Vec3 ahead = cam->WorldToViewportPoint({0, 0, 5});
  EXPECT_FLOAT_EQ(ahead.x, 0.5f);
  EXPECT_FLOAT_EQ(ahead.y, 0.5f);
  EXPECT_FLOAT_EQ(ahead.z, 5);
  EXPECT_FLOAT_EQ(cam->WorldToViewportPoint({0, 0, -3}).z, -3);

  // Turned to look along +X (yaw 90), the camera's right is world −Z.
  cam->transform().setRotation(Euler(0, 90, 0));
  EXPECT_GT(cam->WorldToViewportPoint({5, 0, -1}).x, 0.5f);
  EXPECT_FLOAT_EQ(cam->WorldToViewportPoint({5, 0, 0}).z, 5);

  // The top edge of the view at depth d sits at d·tan(fov/2).
  cam->transform().setRotation(kIdentity);
  cam->fieldOfView = 90;
  EXPECT_NEAR(cam->WorldToViewportPoint({0, 4, 4}).y, 1, 1e-5f);
  EXPECT_NEAR(cam->WorldToViewportPoint({4 * 1280.0f / 720.0f, 0, 4}).x, 1, 1e-5f);

  // A point on the camera plane has no projection but still gets finite numbers.
  Vec3 edge = cam->WorldToViewportPoint({1, 0, 0});
  EXPECT_TRUE(std::isfinite(edge.x) && std::isfinite(edge.y));

  Vec3 origin, direction;
  cam->ScreenPointToRay({640, 360}, origin, direction);
  EXPECT_NEAR(glm::distance(direction, kForward), 0, 1e-5f);
  EXPECT_NEAR(origin.z, cam->nearClipPlane, 1e-5f);
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* other = addCamera({0, 0, 0}, kIdentity, "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = addCamera({0, 0, 0});
  Camera* second = addCamera({0, 0, 0});
  EXPECT_EQ(Camera::main(), first);
  first->setEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  other->gameObject().setTag("MainCamera");  // a tag given later counts at once
  EXPECT_EQ(Camera::main(), other);
  world.Destroy(&other->gameObject());
  world.step();
  EXPECT_EQ(Camera::main(), nullptr);
  first->setEnabled(true);
  EXPECT_EQ(Camera::main(world), first);
}

}  // namespace
}  // namespace lb::test
