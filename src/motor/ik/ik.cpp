#include "motor/ik/ik.hpp"

namespace lb {

LB_DESCRIBE_RECORD(IKBone, r) {
  r.field("Transform", &IKBone::Transform);
  r.field("Weight", &IKBone::Weight);
}

LB_DESCRIBE_RECORD(IKChain, r) {
  r.field("Iterations", &IKChain::Iterations);
  r.field("Bones", &IKChain::Bones);
}

}  // namespace lb
