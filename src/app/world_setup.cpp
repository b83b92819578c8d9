#include "app/world_setup.hpp"

#include "app/ground_probe.hpp"
#include "app/project_settings.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_recorder.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/render_service.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/services/service_settings.hpp"
#include "platform/ui/ui_system.hpp"
#include "presentation/effect_pool.hpp"

namespace lb {

std::vector<std::string> SetUpWorld(World& world, const Options& options) {
  // Only the assets folder's own settings: none from the source tree the game was built from.
  ServiceSettings::SetFile(Assets::root() / "settings/services.json");
  ServiceSettings& services = world.service<ServiceSettings>();
  services.interactive = !options.headless;
  // Input settles before the UI reads it.
  world.service<SceneManager>();
  world.service<Input>().setMobilePlatform(options.mobile);
  if (!options.recordPath.empty()) world.service<InputRecorder>();
  world.service<UiSystem>();
  AudioSystem::Settings audio;
  audio.silent = options.headless;
  audio.assetsRoot = Assets::root();
  world.service<AudioSystem>().configure(audio);
  world.service<RenderService>().setGroundProbe(SolidGroundProbe(world.service<PhysicsWorld>()));
  // Before the first scene, so that it hears of every load and warms the effects the scene can need.
  world.service<EffectPool>();
  return ApplyLayerSettings(Assets::root() / "settings/layers.json", world.layers());
}

}  // namespace lb
