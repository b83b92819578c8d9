/*
 * Checks reachability once per click and leaves the sharing to a coroutine; a click while offline
 * does nothing.
 */
#include "flow/share_and_rate.hpp"

#include "platform/core/world.hpp"
#include "platform/services/reachability.hpp"
#include "platform/services/share_service.hpp"

namespace lb {

LB_REGISTER_COMPONENT(ShareAndRate) {
  type.field("subject", &ShareAndRate::subject);
  type.field("URL", &ShareAndRate::URL);
  type.method<&ShareAndRate::OnAndroidTextSharingClick>("OnAndroidTextSharingClick");
}

void ShareAndRate::OnAndroidTextSharingClick() {
  if (world().service<Reachability>().IsReachable()) StartCoroutine(share());
}

Routine ShareAndRate::share() {
  // ShareText therefore runs after the click handler has returned, not inside it.
  co_await EndOfFrame{};
  world().service<ShareService>().ShareText(subject, URL);
}

}  // namespace lb
