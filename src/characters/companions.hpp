#pragma once
// The components a character's components cannot run without (registered with `needs`): the scene checker refuses
// an object that lacks one, and the components themselves refuse to run, with the same message.

#include <string>
#include <string_view>
#include <vector>

namespace lb {

struct ComponentType;
class GameObject;

namespace CharacterCompanions {
/// For one object given by name and the types of its components: appends one error per component whose type
/// `needs` a companion that is not there (the motor and `CharacterTime` do), e.g.
/// `CharacterMotor on "Hero" needs a CapsuleCollider, a Rigidbody and an Animator (missing: Rigidbody)`.
void Check(std::string_view objectName, const std::vector<const ComponentType*>& types,
           std::vector<std::string>& errors, std::string_view onlyOwner = {});
/// The same for a built object; with `onlyOwner`, only that component type's requirements.
void Check(const GameObject& object, std::vector<std::string>& errors, std::string_view onlyOwner = {});
}  // namespace CharacterCompanions

}  // namespace lb
