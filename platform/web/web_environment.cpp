#include "platform/web/web_environment.h"

#include <array>

#include "platform/web/js_imports.h"

namespace orvalith::web {

double WebEnvironment::random() { return orvjs_random(); }

bool WebEnvironment::coarsePointer() { return orvjs_coarse_pointer() != 0; }

std::string WebEnvironment::formatCount(double n) {
  // Room for any double with grouping separators of several bytes each.
  std::array<char, 160> text{};
  const int written = orvjs_format_count(n, text.data(), static_cast<int>(text.size()));
  return {text.data(), static_cast<std::size_t>(written)};
}

}  // namespace orvalith::web
