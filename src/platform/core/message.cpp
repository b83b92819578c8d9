#include "platform/core/message.hpp"

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"

namespace lb {

// Out of line: taking a reference needs the complete object type, which this header must not include.
MessageArg::MessageArg(GameObject* o) : kind(Kind::Object), object(o) {}

}  // namespace lb
