#include "board/ticket.h"

#include <array>
#include <charconv>

#include "board/signing.h"

namespace orvalith::board {

namespace {

constexpr std::string_view PREFIX = "v1.";

bool lowerHex(std::string_view s) {
  for (const char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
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
  const std::size_t macDot = text.rfind('.');
  const std::string_view part = text.substr(0, macDot);
  const std::string_view mac = text.substr(macDot + 1);
  const std::size_t idDot = part.rfind('.');
  if (idDot <= PREFIX.size()) return TicketFault::Unknown;
  const std::string_view issued = part.substr(PREFIX.size(), idDot - PREFIX.size());
  const std::string_view id = part.substr(idDot + 1);
  if (id.size() != 32 || !lowerHex(id) || mac.size() != 64 || !lowerHex(mac)) return TicketFault::Unknown;
  if (!sameBytes(mac, hexOf(hmacSha256(key_, part)))) return TicketFault::Unknown;
  // Signed by this key, so written by sign(): the issue time reads back.
  Ticket ticket{std::string(id), 0};
  std::from_chars(issued.data(), issued.data() + issued.size(), ticket.issuedMs);
  if (ticket.issuedMs > nowMs + TICKET_CLOCK_SKEW_MS) return TicketFault::Unknown;
  if (nowMs - ticket.issuedMs > TICKET_LIFETIME_MS) return TicketFault::Expired;
  out = std::move(ticket);
  return TicketFault::None;
}

}  // namespace orvalith::board
