#include "platform/web/web_environment.h"

#include <array>

#include "platform/web/js_imports.h"
#include "platform/web/pending_text.h"

namespace orvalith::web {

double WebEnvironment::random() { return orvjs_random(); }

bool WebEnvironment::coarsePointer() { return orvjs_coarse_pointer() != 0; }

std::string WebEnvironment::formatCount(double n) {
  // Room for any count below 10^15 even with three-byte separators; a longer
  // text (gold of 1e308 is over 400 bytes) is fetched whole in a second call.
  std::array<char, 64> text{};
  const int length = orvjs_format_count(n, text.data(), static_cast<int>(text.size()));
  if (length > static_cast<int>(text.size())) return takePendingText(length);
  return {text.data(), static_cast<std::size_t>(length > 0 ? length : 0)};
}

bool WebEnvironment::reducedMotion() { return orvjs_reduced_motion() != 0; }

std::string WebEnvironment::keyName(std::string_view code) {
  std::array<char, 32> text{};
  const int length =
      orvjs_key_name(code.data(), static_cast<int>(code.size()), text.data(), static_cast<int>(text.size()));
  if (length > static_cast<int>(text.size())) return takePendingText(length);
  return {text.data(), static_cast<std::size_t>(length > 0 ? length : 0)};
}

bool WebEnvironment::fullscreenAvailable() { return orvjs_fullscreen_available() != 0; }

bool WebEnvironment::fullscreen() { return orvjs_fullscreen() != 0; }

void WebEnvironment::setFullscreen(bool on) { orvjs_set_fullscreen(on ? 1 : 0); }

}  // namespace orvalith::web
