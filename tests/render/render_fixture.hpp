/*
 * Gives each test a fresh World and makes it current. The screen size is static rather than part
 * of that world, so it is set again each time. Objects placed through the helpers live in the same
 * world that the render service is fetched from.
 */
#pragma once
// A small world for renderer tests: deterministic clock, a 1280×720 screen, helpers to place a camera and
// shapes.

#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_service.hpp"
#include "platform/render/screen.hpp"

#include <gtest/gtest.h>

namespace lb::test {

class RenderFixture : public ::testing::Test {
 protected:
  RenderFixture() {
    Screen::setSize(1280, 720);
    world.setClock(std::make_unique<FixedClock>());
    world.makeCurrent();
  }

  Camera* addCamera(Vec3 position, Quat rotation = kIdentity, const char* tag = "MainCamera") {
    GameObject* o = world.CreateObject("Camera");
    o->setTag(tag);
    o->transform().setPositionAndRotation(position, rotation);
    return o->AddComponent<Camera>();
  }

  // The size goes to the mesh filter and leaves the transform's scale alone; the filter stays
  // reachable through the returned renderer.
  MeshRenderer* addShape(MeshShape shape, Vec3 position, Material material = {}, Vec3 size = Vec3(1)) {
    GameObject* o = world.CreateObject("Shape");
    o->transform().setPosition(position);
    MeshFilter* f = o->AddComponent<MeshFilter>();
    f->shape = shape;
    f->size = size;
    MeshRenderer* r = o->AddComponent<MeshRenderer>();
    r->material = material;
    return r;
  }

  RenderService& render() { return world.service<RenderService>(); }

  World world;
};

}  // namespace lb::test
