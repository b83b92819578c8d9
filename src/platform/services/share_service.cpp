/*
 * Keeps the latest subject and text, counts the share and logs it.
 */
#include "platform/services/share_service.hpp"

#include "platform/core/log.hpp"

namespace lb {

void ShareService::ShareText(std::string_view subject, std::string_view text) {
  _subject = subject;
  _text = text;
  ++_count;
  Log::Info("share: \"" + _subject + "\": " + _text);
}

}  // namespace lb
