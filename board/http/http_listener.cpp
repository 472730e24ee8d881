/*
 * Keeps one accept pending at a time: start begins it and each completion queues the next, each
 * handler holding the listener alive. Limits are read from the open counts that sessions keep in
 * the shared context.
 */
#include "board/http/http_listener.h"

#include <chrono>
#include <string>

namespace orvalith::board {

namespace net = boost::asio;
using tcp = net::ip::tcp;

HttpListener::HttpListener(net::io_context& io, const tcp::endpoint& at, HttpContext& context,
                           std::size_t maxConnections, std::size_t maxPerAddress)
    : io_(io),
      acceptor_(io),
      pause_(io),
      context_(context),
      maxConnections_(maxConnections),
      maxPerAddress_(maxPerAddress) {
  // reuse_address lets a restart bind a port whose old connections are still in TIME_WAIT.
  acceptor_.open(at.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(at);
  acceptor_.listen(net::socket_base::max_listen_connections);
}

void HttpListener::stop() {
  boost::system::error_code ec;
  acceptor_.close(ec);
  pause_.cancel();
}

void HttpListener::accept() {
  acceptor_.async_accept(io_, [self = shared_from_this()](boost::system::error_code ec, tcp::socket socket) {
    self->onAccept(ec, std::move(socket));
  });
}

void HttpListener::onAccept(boost::system::error_code ec, tcp::socket socket) {
  // Once stop closes the acceptor, the aborted accept ends the loop.
  if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
  if (ec) {
    // Out of file descriptors or the like: try again shortly rather than spin.
    pause_.expires_after(std::chrono::milliseconds(100));
    pause_.async_wait([self = shared_from_this()](boost::system::error_code waited) {
      if (!waited) self->accept();
    });
    return;
  }
  boost::system::error_code remoteEc;
  const tcp::endpoint remote = socket.remote_endpoint(remoteEc);
  if (!remoteEc) {
    std::string address = remote.address().to_string();
    const HttpContext::Open& open = *context_.open;
    const auto mine = open.byAddress.find(address);
    const std::size_t held = mine == open.byAddress.end() ? 0 : mine->second;
    // Past either limit no session starts and the socket closes when it leaves scope: with 50 per
    // address, a 51st from one address is closed while others still get in.
    if (open.total < maxConnections_ && held < maxPerAddress_) {
      startSession(std::move(socket), std::move(address), context_);
    }
  }
  accept();
}

}  // namespace orvalith::board
