#include "board/http/content_coding.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <charconv>
#include <optional>
#include <string>

namespace orvalith::board {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;

// A weight's value; one that is no number counts as 0 (not acceptable).
double weightOf(std::string_view text) {
  double q = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), q);
  if (ec != std::errc() || end != text.data() + text.size() || !(q >= 0)) return 0;
  return q > 1 ? 1 : q;
}

}  // namespace

ContentCoding chooseCoding(std::string_view acceptEncoding, CodingsKept kept) {
  std::optional<double> brotli, gzip, identity, any;
  // Boost 1.74's list gives a coding that ends the text the parameters of
  // the one before it ("br;q=0, gzip" would refuse gzip too); the list's
  // grammar allows a trailing comma, after which none ends the text.
  const std::string list = std::string(acceptEncoding) + ",";
  for (const auto& [name, params] : http::ext_list(list)) {
    double q = 1;
    for (const auto& [param, value] : params) {
      if (beast::iequals(param, "q")) q = weightOf(value);
    }
    if (beast::iequals(name, "br")) {
      brotli = q;
    } else if (beast::iequals(name, "gzip") || beast::iequals(name, "x-gzip")) {
      gzip = q;
    } else if (beast::iequals(name, "identity")) {
      identity = q;
    } else if (name == "*") {
      any = q;
    }
  }
  const double brotliWeight = kept.brotli ? brotli.value_or(any.value_or(0)) : 0;
  const double gzipWeight = kept.gzip ? gzip.value_or(any.value_or(0)) : 0;
  // Plain bytes are always acceptable, but a coding beats them unless they
  // are named with a higher weight.
  const double identityWeight = identity.value_or(any.value_or(0));
  if (brotliWeight > 0 && brotliWeight >= gzipWeight && brotliWeight >= identityWeight) return ContentCoding::brotli;
  if (gzipWeight > 0 && gzipWeight >= identityWeight) return ContentCoding::gzip;
  return ContentCoding::identity;
}

std::string_view codingName(ContentCoding coding) {
  switch (coding) {
    case ContentCoding::brotli:
      return "br";
    case ContentCoding::gzip:
      return "gzip";
    case ContentCoding::identity:
      break;
  }
  return "";
}

}  // namespace orvalith::board
