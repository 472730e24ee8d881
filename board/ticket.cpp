/*
 * Issues and checks signed tickets. issue draws 16 random bytes for the id, and sign appends an
 * HMAC-SHA256, in hex, of the prefix, issue time and id. check splits the text at the first two
 * dots after "v1." and requires a 32-digit id and a 64-digit MAC, both in lower-case hex. It then
 * compares the MAC with one recomputed over the same signed part, and only after that reads the
 * issue time and judges its age against nowMs.
 */
#include "board/ticket.h"

#include <array>
#include <charconv>

#include "base/hex_text.h"
#include "board/signing.h"

namespace orvalith::board {

namespace {

constexpr std::string_view PREFIX = "v1.";

bool lowerHex(std::string_view s) {
  for (const char c : s) {
    // Upper-case digits are refused on top of whatever hexDigitValue rejects, so only the
    // lower-case spelling passes.
    if (hexDigitValue(c) < 0 || (c >= 'A' && c <= 'F')) return false;
  }
  return true;
}

std::string signedPart(const Ticket& ticket) {
  return std::string(PREFIX) + std::to_string(ticket.issuedMs) + "." + ticket.id;
}

}  // namespace

std::string TicketSigner::issue(std::int64_t nowMs) const {
  std::array<std::uint8_t, 16> id{};
  randomBytes(id);
  return sign(Ticket{hexOf(id), nowMs});
}

std::string TicketSigner::sign(const Ticket& ticket) const {
  const std::string part = signedPart(ticket);
  return part + "." + hexOf(hmacSha256(key_, part));
}

TicketFault TicketSigner::check(std::string_view text, std::int64_t nowMs, Ticket& out) const {
  if (!text.starts_with(PREFIX)) return TicketFault::Unknown;
  // "<issued>.<id>.<mac>" after the prefix.
  const std::string_view rest = text.substr(PREFIX.size());
  const std::size_t idDot = rest.find('.');
  // Without a first dot, macDot stays npos and the test below rejects the text; "v1.5.abc" has one
  // dot in rest and is Unknown too.
  const std::size_t macDot = idDot == std::string_view::npos ? idDot : rest.find('.', idDot + 1);
  if (macDot == std::string_view::npos || idDot == 0) return TicketFault::Unknown;
  const std::string_view issued = rest.substr(0, idDot);
  const std::string_view id = rest.substr(idDot + 1, macDot - idDot - 1);
  const std::string_view mac = rest.substr(macDot + 1);
  // The signed part ends just before the MAC's dot: for rest "5.<32-digit id>.<mac>", macDot is
  // 34, so part is the first 37 characters, "v1.5." and the id, exactly what signedPart built.
  const std::string_view part = text.substr(0, PREFIX.size() + macDot);
  if (id.size() != 32 || !lowerHex(id) || mac.size() != 64 || !lowerHex(mac)) return TicketFault::Unknown;
  if (!sameBytes(mac, hexOf(hmacSha256(key_, part)))) return TicketFault::Unknown;
  // Signed by this key, so written by sign(): the issue time reads back.
  Ticket ticket{std::string(id), 0};
  std::from_chars(issued.data(), issued.data() + issued.size(), ticket.issuedMs);
  // Up to five minutes ahead of nowMs is taken, since issuing servers' clocks may run ahead.
  if (ticket.issuedMs > nowMs + TICKET_CLOCK_SKEW_MS) return TicketFault::Unknown;
  // Strictly greater: issued at 0 and checked at 86,400,000 still passes, while 86,400,001 is
  // Expired.
  if (nowMs - ticket.issuedMs > TICKET_LIFETIME_MS) return TicketFault::Expired;
  out = std::move(ticket);
  return TicketFault::None;
}

}  // namespace orvalith::board
