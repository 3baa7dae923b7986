/*
 * Runs a small HTTP server on a background thread that handles one connection at a time: read a
 * request, record it, perhaps wait, answer, close. The test thread sets the answer and the hold
 * while the server thread reads them, so that state is shared under mu_, and cv_ wakes a held
 * answer. The destructor ends any hold and joins the thread before the socket is closed.
 */
#include "usage/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "usage/send.h"

namespace tw::usage::testing {

TestServer::TestServer() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one, which getsockname reads back below, so servers in
  // parallel tests don't collide.
  addr.sin_port = 0;
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 8) != 0)
    throw std::runtime_error("test server: cannot listen");
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, when the socket is listening and port_ is set.
  thread_ = std::thread([this] { serve(); });
}

TestServer::~TestServer() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
    // A held answer would otherwise wait forever and block the join below.
    holding_ = false;
  }
  cv_.notify_all();
  ::shutdown(listen_fd_, SHUT_RDWR);
  thread_.join();
  ::close(listen_fd_);
}

std::string TestServer::address() const { return "http://127.0.0.1:" + std::to_string(port_); }

void TestServer::answer(int status, std::string body) {
  std::lock_guard lock(mu_);
  status_ = status;
  body_ = std::move(body);
}

void TestServer::hold(std::function<void()> on_request) {
  std::lock_guard lock(mu_);
  holding_ = true;
  on_request_ = std::move(on_request);
}

void TestServer::release() {
  {
    std::lock_guard lock(mu_);
    holding_ = false;
  }
  cv_.notify_all();
}

std::vector<SeenRequest> TestServer::requests() {
  std::lock_guard lock(mu_);
  return seen_;
}

void TestServer::serve() {
  for (;;) {
    pollfd p{listen_fd_, POLLIN, 0};
    // The 100 ms timeout is there so that stopping_ gets checked even when no client connects.
    if (::poll(&p, 1, 100) <= 0) {
      std::lock_guard lock(mu_);
      if (stopping_) return;
      continue;
    }
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::string data;
    char buf[4096];
    std::size_t head_end = std::string::npos;
    std::size_t want = 0;
    while (true) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      data.append(buf, static_cast<std::size_t>(n));
      if (head_end == std::string::npos && (head_end = data.find("\r\n\r\n")) != std::string::npos) {
        // The first letter is left out so that both "Content" and "content" match; the searched
        // text is 15 characters long, hence the offset below.
        const auto at = data.find("ontent-Length: ") != std::string::npos ? data.find("ontent-Length: ")
                                                                         : data.find("ontent-length: ");
        want = at == std::string::npos ? 0 : std::stoul(data.substr(at + 15));
      }
      // The 4 is the blank line that ends the head: with head_end at 100 and a 20-byte body,
      // reading stops at 124 bytes.
      if (head_end != std::string::npos && data.size() >= head_end + 4 + want) break;
    }
    SeenRequest r;
    if (head_end != std::string::npos) {
      std::size_t line_end = data.find("\r\n");
      const std::string first = data.substr(0, line_end);
      r.method = first.substr(0, first.find(' '));
      // The text between the first and last space: in "POST /a HTTP/1.1" these are at 4 and 7,
      // which gives 2 characters, "/a".
      r.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
      std::size_t at = line_end + 2;
      while (at < head_end) {
        const std::size_t end = data.find("\r\n", at);
        r.headers.push_back(data.substr(at, end - at));
        at = end + 2;
      }
      r.body = data.substr(head_end + 4, want);
    }
    std::function<void()> hook;
    {
      std::unique_lock lock(mu_);
      seen_.push_back(r);
      hook = holding_ ? on_request_ : nullptr;
    }
    // Called without the lock, so the hook may itself call release() or requests() without
    // deadlock.
    if (hook) hook();
    std::string reply;
    {
      std::unique_lock lock(mu_);
      cv_.wait(lock, [this] { return !holding_; });
      // Built after the wait, so an answer() made during the hold still applies.
      reply = "HTTP/1.1 " + std::to_string(status_) + " " + status_text(status_).substr(4) + "\r\n" +
              "Connection: close\r\n";
      // A 204 response has no body and must not carry a Content-Length.
      if (status_ != 204) reply += "Content-Length: " + std::to_string(body_.size()) + "\r\n";
      reply += "\r\n";
      if (status_ != 204) reply += body_;
    }
    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(fd);
  }
}

}  // namespace tw::usage::testing
