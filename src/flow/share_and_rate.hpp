#pragma once
// The share button: when the network is reachable, shares `URL` under `subject` at the end of the frame
// (phones open their share sheet, "Share Via"; the desktop hands it to the share service).

#include "platform/core/component.hpp"

#include <string>

namespace lb {

class Routine;

class ShareAndRate : public Component {
  LB_COMPONENT(ShareAndRate)
 public:
  std::string subject;
  std::string URL;  ///< the shared text

  void OnAndroidTextSharingClick();

 private:
  Routine share();
};

}  // namespace lb
