// Accepts connections on the board's address and starts a session for each,
// up to a number of open connections in all and a share of them per client
// address; beyond either a new connection is closed at once, so a flood of
// connections costs no memory and one address cannot take every place.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstddef>
#include <memory>

#include "board/http/http_session.h"

namespace orvalith::board {

class HttpListener : public std::enable_shared_from_this<HttpListener> {
 public:
  // Binds and listens at once; throws boost::system::system_error when the
  // address cannot be had.
  HttpListener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& at, HttpContext& context,
               std::size_t maxConnections, std::size_t maxPerAddress);

  // The port listened on (the one the system chose for port 0).
  unsigned short port() const { return acceptor_.local_endpoint().port(); }

  void start() { accept(); }
  void stop();

 private:
  void accept();
  void onAccept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer pause_;
  HttpContext& context_;
  std::size_t maxConnections_;
  std::size_t maxPerAddress_;
};

}  // namespace orvalith::board
