// The Animator component on a character with real bone objects: binding, frame evaluation, playing by name,
// stopping, updating by hand, root motion, damped floats, bad controllers.

#include "animation/animation_fixture.hpp"

#include "platform/animation/animation_system.hpp"
#include "platform/animation/animator.hpp"
#include "platform/animation/humanoid_rig.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace lb {
namespace {

using test::degreesFrom;

// The simulated time that one world.step() is expected to cover at normal time scale. Expected
// values are worked out from it, so twelve steps count as 0.2 s.
constexpr float kFrame = 1.0f / 60.0f;

class AnimatorTest : public testing::Test {
 protected:
  // The rig is built and one bone renamed before the Animator is added, so binding can only ever
  // see the finished hierarchy. The controller path is assigned last, after the component already
  // exists, so the animator has to pick it up later, on use.
  AnimatorTest() {
    test::loadTestController();
    hero = world.CreateObject("Hero");
    BuildHumanoidRig(world, *hero);
    // Renaming this object takes away the name that RightFoot is looked up by. It gives the
    // binding test a missing bone, while LeftFoot stays in place as the counterpart.
    hero->transform().Find("Armature/Hips/RightUpperLeg/RightLowerLeg/RightFoot")->gameObject().setName("Boot");
    animator = hero->AddComponent<Animator>();
    animator->controller = {"controllers/test.json"};
  }

  // Dereferences the bone without a check, so it must not be called for RightFoot, whose transform
  // is null in this fixture.
  Quat local(HumanBone b) { return animator->GetBoneTransform(b)->localRotation(); }
  AnimatorStateInfo current(int layer = 0) { return animator->GetCurrentAnimatorStateInfo(layer); }

  World world;
  // Both pointers refer to objects created through world, which is declared first and has to exist
  // before they are filled in.
  GameObject* hero = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BindsBonesByNameAndPosesThemEveryFrame) {
  Transform* hand = animator->GetBoneTransform(HumanBone::LeftHand);
  ASSERT_TRUE(hand);
  EXPECT_EQ(hand->gameObject().name(), "LeftHand");
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::RightFoot), nullptr) << "a missing bone reads as none";
  EXPECT_TRUE(animator->GetBoneTransform(HumanBone::LeftFoot));

  world.step();
  // Ten degrees about x is the spine lean of the Idle clip, and the upper arm hangs at -80 degrees
  // about z. Seeing both after one step shows that the default state is evaluated without any Play
  // call.
  EXPECT_LT(degreesFrom(local(HumanBone::Spine), {10, 0, 0}), 0.01f);
  EXPECT_LT(degreesFrom(local(HumanBone::LeftUpperArm), {0, 0, -80}), 0.01f);
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::Hips)->localPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::Neck)->localPosition(), Vec3(0, 0.25f, 0)) << "unkeyed: rest pose";
  // Idle lasts 2 s, so one frame of 1/60 s moves the normalized time by 1/120, about 0.0083.
  EXPECT_NEAR(current().normalizedTime, kFrame / 2, 1e-6f);

  // A correction made after the evaluation (IK) lasts until the next one.
  animator->GetBoneTransform(HumanBone::Spine)->setLocalRotation(Euler(0, 45, 0));
  // The evaluation writes the keyed rotation afresh instead of adding to what the bone holds, so
  // the 45 degree turn is gone after this step.
  world.step();
  EXPECT_LT(degreesFrom(local(HumanBone::Spine), {10, 0, 0}), 0.01f);
}

TEST_F(AnimatorTest, ACloneAnimatesItsOwnBones) {
  animator->speed = 0.5f;
  // Stepping before the copy means the hero's animator has already posed its own bones. The clone
  // must then find the bones below its own root and not go on using the hero's, which the
  // IsChildOf check proves.
  world.step();
  GameObject* copy = world.Clone(*hero);
  Animator* copied = copy->GetComponent<Animator>();
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->speed, 0.5f);
  EXPECT_TRUE(copied->GetBoneTransform(HumanBone::Spine)->IsChildOf(copy->transform()));
  copied->Play("Attack");
  // At half speed ten frames are about 0.083 s of Attack, well short of its exit at 0.4 s, so the
  // clone is still in that state. The hero keeps idling with its arm at the side, hence the wide
  // angle between the two arms.
  world.step(10);
  EXPECT_TRUE(copied->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
  EXPECT_TRUE(current().IsName("Idle"));
  EXPECT_GT(Angle(local(HumanBone::RightUpperArm), copied->GetBoneTransform(HumanBone::RightUpperArm)->localRotation()),
            10.0f);
}

TEST_F(AnimatorTest, OnlyEnabledAnimatorsFollowTheFrameButAdvanceWorksAlways) {
  world.step(3);
  EXPECT_EQ(world.service<AnimationSystem>().animatorCount(), 1u);
  EXPECT_NEAR(current().normalizedTime, 3 * kFrame / 2, 1e-6f);

  // Disabling takes the animator out of the system's count, and three more steps leave its time
  // where it was. Advance does not go through the system, so 0.5 s by hand still adds 0.25 of the
  // 2 s Idle loop.
  animator->setEnabled(false);
  world.step(3);
  EXPECT_EQ(world.service<AnimationSystem>().animatorCount(), 0u);
  EXPECT_NEAR(current().normalizedTime, 3 * kFrame / 2, 1e-6f);

  animator->Advance(0.5f);
  EXPECT_NEAR(current().normalizedTime, 3 * kFrame / 2 + 0.25f, 1e-6f);
}

TEST_F(AnimatorTest, PlayJumpsToAStateByName) {
  struct Case {
    const char* state;
    int layer;
    float time;
    int expectLayer;
  };
  // Layer -1 means that the layer is searched for by state name: Wave is found on layer 1 and
  // Attack on layer 0. The order matters, because Climb has to cut off the running fade and Attack
  // must be the last state left on layer 0 for the checks after the loop.
  const Case cases[] = {{"Climb", 0, 0.5f, 0}, {"Wave", -1, 0.25f, 1}, {"Attack", -1, 0, 0}};
  animator->SetFloat("Walk", 1);
  world.step();  // a fade toward Move is under way
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // No step follows before the checks, so Play has to take effect at once, including the start
    // time and the end of a fade on that layer.
    animator->Play(c.state, c.layer, c.time);
    EXPECT_TRUE(current(c.expectLayer).IsName(c.state));
    EXPECT_FLOAT_EQ(current(c.expectLayer).normalizedTime, c.time);
    EXPECT_FALSE(animator->IsInTransition(c.expectLayer));
  }

  LogCapture log;
  // A refused Play must leave the layer as it was, so Attack from the last row is still current
  // after both calls.
  animator->Play("Fly", 0);
  animator->Play("Wave", 0);  // exists, but on another layer
  EXPECT_TRUE(current().IsName("Attack"));
  EXPECT_TRUE(log.contains("Animator on 'Hero': no state \"Fly\" on layer 0 of controllers/test.json"));
  EXPECT_TRUE(log.contains("no state \"Wave\" on layer 0"));
}

TEST_F(AnimatorTest, StoppedAnimatorHoldsItsPose) {
  animator->Play("Attack");
  // Attack is 0.5 s long, so this is normalized time 0.4. That lies before the exit time of 0.8,
  // and no fade into Idle mixes into the arm's pose.
  world.step(12);  // 0.2 s: the arm is halfway through its swing
  animator->StopPlayback();
  world.step();
  float time = current().normalizedTime;
  Quat arm = local(HumanBone::RightUpperArm);
  // The swing turns 90 degrees about x over the whole clip. At 0.4 of the way a normalised lerp
  // gives about 35.5 degrees where an even turn would give 36, so the tight tolerance tells the
  // two apart.
  EXPECT_LT(Angle(arm, Lerp(kIdentity, Euler(90, 0, 0), 0.2f / 0.5f)), 0.01f) << "keys blend by nlerp";

  // Disturbs the bone on purpose. Without this, the later comparison would also pass if a stopped
  // animator simply left its bones alone.
  animator->GetBoneTransform(HumanBone::RightUpperArm)->setLocalRotation(kIdentity);
  animator->SetTrigger("Wave");
  // Thirty frames and 0.3 s by hand add up to 0.8 s, enough to carry a playing Attack past its
  // exit. Neither route may move the time, and the trigger set above must stay pending.
  world.step(30);
  animator->Advance(0.3f);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_EQ(current().normalizedTime, time);
  EXPECT_EQ(local(HumanBone::RightUpperArm), arm) << "the held pose is written again";
  EXPECT_FALSE(animator->IsInTransition(1)) << "no transitions while stopped";
  EXPECT_EQ(animator->deltaPosition(), Vec3(0));

  animator->StartPlayback();
  world.step();
  // Playback resumes from the held time without catching up: one frame adds (1/60) / 0.5, about
  // 0.033. The trigger set during the stop now starts its transition on layer 1.
  EXPECT_NEAR(current().normalizedTime, time + kFrame / 0.5f, 1e-5f);
  EXPECT_TRUE(animator->IsInTransition(1));
}

TEST_F(AnimatorTest, UpdateByHandAdvancesExactlyByTheGivenTime) {
  for (float dt : {0.25f, kFrame, 0.7f}) {
    SCOPED_TRACE(dt);
    // Play puts the state back to time 0, so each row measures its own Advance alone and expects
    // dt divided by the 2 s length.
    animator->Play("Idle");
    animator->Advance(dt);
    EXPECT_FLOAT_EQ(current().normalizedTime, dt / 2);
  }
  animator->speed = 2;
  animator->Play("Idle");
  animator->Advance(0.25f);
  EXPECT_FLOAT_EQ(current().normalizedTime, 0.25f) << "scaled by the playback speed";

  // Cutting the same time into frames ends in the same place, across an exit time and a fade.
  animator->speed = 1;
  // Attack begins its 0.1 s fade into Idle at 0.4 s, so after 0.45 s the fade is half done and
  // Idle is the next state, at 0.05 / 2 = 0.025. Speed has to be back at 1 here, since at 2 the
  // fade would already be over.
  animator->Play("Attack");
  animator->Advance(0.45f);
  AnimatorStateInfo once = animator->GetNextAnimatorStateInfo(0);
  animator->Play("Attack");
  // 27 frames of 1/60 s make the same 0.45 s. The crossing at 0.4 s coincides with a frame's end
  // here, while the single Advance crosses it midway, and both must give Idle the same time.
  for (int i = 0; i < 27; ++i) animator->Advance(kFrame);
  AnimatorStateInfo frames = animator->GetNextAnimatorStateInfo(0);
  EXPECT_TRUE(once.IsName("Idle"));
  EXPECT_TRUE(frames.IsName("Idle"));
  EXPECT_NEAR(once.normalizedTime, frames.normalizedTime, 1e-5f);
}

TEST_F(AnimatorTest, RootMotionIsReportedNotApplied) {
  // climb.json raises the hips 1 unit per second along y, its root-motion axis.
  struct Case {
    const char* what;
    float yaw, scale;
    bool byHand;
    float expectedY;
  };
  // One frame at 1 unit per second gives 1/60. A yaw of 90 degrees turns around the motion's own
  // axis and changes nothing, while a scale of 2 doubles the distance to 1/30, so the delta is in
  // world units.
  const Case cases[] = {{"frame", 0, 1, false, kFrame},
                        {"turned character", 90, 1, false, kFrame},
                        {"scaled character", 0, 2, false, 2 * kFrame},
                        {"by hand", 0, 1, true, kFrame}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero->transform().setPosition(Vec3(3, 0, 0));
    hero->transform().setEulerAngles(Vec3(0, c.yaw, 0));
    hero->transform().setLocalScale(Vec3(c.scale));
    // Climb restarts for each row, so the delta read below is that of its first frame, whichever
    // way the frame was advanced.
    animator->Play("Climb");
    if (c.byHand) animator->Advance(kFrame);
    else world.step();
    Vec3 d = animator->deltaPosition();
    EXPECT_NEAR(d.y, c.expectedY, 1e-6f);
    EXPECT_NEAR(d.x, 0, 1e-6f);
    EXPECT_NEAR(d.z, 0, 1e-6f);
    EXPECT_EQ(hero->transform().position(), Vec3(3, 0, 0));
    EXPECT_NEAR(animator->GetBoneTransform(HumanBone::Hips)->localPosition().y, 1, 1e-6f) << "the hips stay";
  }

  // Motion advanced by hand while the game is paused reaches the late step through the frame's evaluation.
  world.step();  // the frame's evaluation takes in the motion of the last row's Advance
  animator->Play("Climb");
  // With time scale 0 the step contributes no motion of its own, so the delta after it can only
  // come from the Advance. The second step then reads zero, because motion is handed over once and
  // not repeated.
  world.setTimeScale(0);
  animator->Advance(kFrame);
  world.step();
  EXPECT_NEAR(animator->deltaPosition().y, kFrame, 1e-6f);
  world.step();
  EXPECT_EQ(animator->deltaPosition(), Vec3(0));
}

TEST_F(AnimatorTest, ParametersByNameWithDampingAndWarnings) {
  // The third argument is the damping time and the fourth the time elapsed. A single call covers
  // only part of the way, and the loop below checks that repeated calls approach 1 without falling
  // back or overshooting.
  animator->SetFloat("Walk", 1, 0.05f, kFrame);
  float first = animator->GetFloat("Walk");
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 1);
  float previous = first;
  for (int i = 0; i < 30; ++i) {
    animator->SetFloat("Walk", 1, 0.05f, kFrame);
    EXPECT_GE(animator->GetFloat("Walk"), previous);
    EXPECT_LE(animator->GetFloat("Walk"), 1);
    previous = animator->GetFloat("Walk");
  }
  EXPECT_NEAR(previous, 1, 1e-3f) << "half a second is ten damping times";
  // A damping time of 0 skips the smoothing and stores the value directly, which the exact
  // comparison relies on.
  animator->SetFloat("Walk", 0.25f, 0, kFrame);
  EXPECT_EQ(animator->GetFloat("Walk"), 0.25f);
  animator->SetFloat("Walk", NAN);
  EXPECT_EQ(animator->GetFloat("Walk"), 0.25f) << "a non-finite value is refused";

  animator->SetInteger("Combo", 2);
  animator->SetBool("Climbing", true);
  animator->SetTrigger("Attack");
  animator->ResetTrigger("Attack");
  EXPECT_EQ(animator->GetInteger("Combo"), 2);
  EXPECT_TRUE(animator->GetBool("Climbing"));
  // A trigger is read through GetBool like a bool, and ResetTrigger has cleared it before any
  // frame could consume it.
  EXPECT_FALSE(animator->GetBool("Attack"));

  LogCapture log;
  // Two different faults are repeated three times: a name that is not declared and a float set as
  // a bool. Six calls may leave only two lines, and the mistyped one must not touch the float.
  for (int i = 0; i < 3; ++i) {
    animator->SetBool("Nope", true);
    animator->SetBool("Walk", true);
  }
  EXPECT_EQ(log.lines().size(), 2u) << "once per name";
  EXPECT_TRUE(log.contains("Animator on 'Hero': no parameter \"Nope\" in controllers/test.json"));
  EXPECT_TRUE(log.contains("parameter \"Walk\" in controllers/test.json is not a bool"));
  EXPECT_EQ(animator->GetFloat("Walk"), 0.25f);
}

// A remembered parameter keeps its index only for the asset it found it in: another controller puts the parameter
// elsewhere.
TEST_F(AnimatorTest, RememberedParametersFindTheirPlaceInEachController) {
  // Builds a controller in memory around the given parameter block. Its only state names no clip,
  // so no clip loader is passed. "made.json" serves as the name in messages.
  auto make = [](const char* parameters) {
    std::string error;
    const std::string text = std::string(R"({"parameters": )") + parameters +
                             R"(, "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]})";
    auto asset = ControllerAsset::FromText(text, "made.json", nullptr, error);
    EXPECT_TRUE(asset) << error;
    return asset;
  };
  AnimatorParameter walk("Walk"), grounded("IsGrounded"), nope("Nope");

  animator->SetFloat(walk, 0.5f);
  EXPECT_EQ(animator->GetFloat("Walk"), 0.5f);
  // Both lists hold the same names, but neighbours of equal type are swapped. An index kept from
  // the other list would therefore write to Run or Down without a type error, which is why those
  // two are checked to be untouched.
  const char* a = R"({"Walk": "float", "Run": "float", "IsGrounded": "bool", "Down": "bool"})";
  const char* b = R"({"Run": "float", "Walk": "float", "Down": "bool", "IsGrounded": "bool"})";
  // The sequence covers a changed order, a new asset with the same order, and a return to the
  // first order.
  for (const char* order : {a, b, b, a}) {
    animator->SetController(make(order));
    animator->SetFloat(walk, 0.75f);
    animator->SetBool(grounded, true);
    EXPECT_EQ(animator->GetFloat("Walk"), 0.75f) << order;
    EXPECT_TRUE(animator->GetBool("IsGrounded")) << order;
    EXPECT_EQ(animator->GetFloat("Run"), 0) << order;
    EXPECT_FALSE(animator->GetBool("Down")) << order;
    animator->SetFloat(walk, 0.25f, 0.05f, kFrame);
    EXPECT_GT(animator->GetFloat("Walk"), 0.25f) << "damped toward the target: " << order;
    EXPECT_LT(animator->GetFloat("Walk"), 0.75f) << order;
  }

  // Two animators with different controllers share the remembered names.
  GameObject* other = world.CreateObject("Enemy");
  BuildHumanoidRig(world, *other);
  Animator* second = other->AddComponent<Animator>();
  second->controller = {"controllers/test.json"};
  // The calls alternate, so each write through walk comes right after a use with the other
  // controller. The last round leaves 0.1 in the first animator, which the end of the test expects
  // to find again.
  for (int i = 0; i < 2; ++i) {
    animator->SetFloat(walk, 0.1f * i);
    second->SetFloat(walk, 1 + 0.1f * i);
    EXPECT_EQ(animator->GetFloat("Walk"), 0.1f * i);
    EXPECT_EQ(second->GetFloat("Walk"), 1 + 0.1f * i);
  }

  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    animator->SetBool(nope, true);
    animator->SetBool(walk, true);
  }
  EXPECT_EQ(log.lines().size(), 2u) << "once per name, as by name";
  EXPECT_TRUE(log.contains("no parameter \"Nope\" in made.json"));
  EXPECT_TRUE(log.contains("parameter \"Walk\" in made.json is not a bool"));
  EXPECT_EQ(animator->GetFloat("Walk"), 0.1f);
}

TEST_F(AnimatorTest, BrokenControllerIsReportedOnceAndLeavesAnInertAnimator) {
  LogCapture log;
  GameObject* other = world.CreateObject("Enemy");
  BuildHumanoidRig(world, *other);
  Animator* broken = other->AddComponent<Animator>();
  broken->controller = {"controllers/missing.json"};
  // Setting a parameter, playing a state and stepping twice each need the controller, yet only one
  // error may be logged for the failed load.
  broken->SetBool("IsGrounded", true);
  broken->Play("Idle");
  world.step(2);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("Animator on 'Enemy': controllers/missing.json: cannot open"));
  EXPECT_EQ(broken->layerCount(), 0);
  // With no layers, asking for layer 0 returns an empty info that matches no name and has length
  // 0. The bones are still bound and keep their rest rotation.
  EXPECT_FALSE(broken->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_EQ(broken->GetCurrentAnimatorStateInfo(0).length, 0);
  EXPECT_FALSE(broken->IsInTransition(0));
  EXPECT_EQ(broken->GetBoneTransform(HumanBone::Spine)->localRotation(), kIdentity);

  // Naming a good controller later brings it to life.
  broken->controller = {"controllers/test.json"};
  // Assigning another path is enough to lift the failure: the next step loads the controller and
  // enters Idle.
  world.step();
  EXPECT_TRUE(broken->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

}  // namespace
}  // namespace lb
