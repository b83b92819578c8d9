#include "platform/render/environment.hpp"

namespace lb {

LB_REGISTER_COMPONENT(Environment) {
  type.field<Color>("skyTop", &Environment::skyTop);
  type.field<Color>("skyHorizon", &Environment::skyHorizon);
  type.field<Color>("skyBottom", &Environment::skyBottom);
  type.field<float>("fogStart", &Environment::fogStart);
  type.field<float>("fogEnd", &Environment::fogEnd);
  type.field<float>("fogMaxOpacity", &Environment::fogMaxOpacity);
  type.field<float>("ambient", &Environment::ambient);
}

}  // namespace lb
