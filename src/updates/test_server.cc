/*
 * Serves canned replies over plain or TLS sockets on the loopback address, so that client code can
 * be driven without a network. The constructor loads the certificate, binds and then starts one
 * thread, which takes connections one after another and closes each after a single reply. Tests
 * call `set` and read the recorded requests from their own thread; `mu_` guards the answers and
 * both records. The destructor stops the loop and joins the thread before it releases the socket
 * and the TLS context.
 */
#include "updates/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tw::updates::testing {
namespace {

void run(const std::string& command) {
  // A missing openssl ends in this exception just like a failing command; the text names the
  // command because its own output is dropped.
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

TestCertificates make_test_certificates(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::string f = folder.string();
  TestCertificates c{folder / "ca.pem", folder / "server.pem", folder / "server.key"};
  run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=tunewell-test-ca -keyout " + f + "/ca.key -out " +
      c.ca.string());
  // -nodes leaves the key unencrypted, so that neither openssl nor the later loading stops to ask
  // for a passphrase.
  run("openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout " + c.key.string() + " -out " + f +
      "/server.csr");
  // Clients look for an IP address among the subjectAltName entries of type IP; the signing below
  // reads the entry from this file.
  run("printf 'subjectAltName=IP:127.0.0.1\\n' > " + f + "/ext.cnf");
  run("openssl x509 -req -in " + f + "/server.csr -CA " + c.ca.string() + " -CAkey " + f +
      "/ca.key -CAcreateserial -days 2 -extfile " + f + "/ext.cnf -out " + c.cert.string());
  return c;
}

TestServer::TestServer(const TestCertificates* certs) {
  if (certs) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // The certificate goes in first, because loading the key then also checks that the two belong
    // together.
    if (SSL_CTX_use_certificate_chain_file(ctx, certs->cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, certs->key.c_str(), SSL_FILETYPE_PEM) != 1) {
      throw std::runtime_error("test certificate not usable");
    }
    tls_ = ctx;
  }
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 16) != 0) {
    throw std::runtime_error("test server can't listen");
  }
  // Port 0 in `addr` lets the kernel choose a free port; getsockname tells which one it was.
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last: the thread uses `listener_` and `tls_` without a lock, as neither changes while
  // it runs.
  thread_ = std::thread([this] { serve(); });
}

TestServer::~TestServer() {
  // The join comes before the close, so that the thread can't poll a descriptor number that has
  // been reused.
  stop_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  thread_.join();
  ::close(listener_);
  if (tls_) SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

void TestServer::set(const std::string& path, Answer answer) {
  std::lock_guard lock(mu_);
  answers_[path] = std::move(answer);
}

std::string TestServer::origin() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> TestServer::requests() {
  std::lock_guard lock(mu_);
  return requests_;
}

std::vector<std::string> TestServer::request_headers() {
  std::lock_guard lock(mu_);
  return headers_;
}

void TestServer::serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // Wakes after at most 100 ms, so the loop sees `stop_` even when no client connects.
    if (::poll(&p, 1, 100) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    answer(fd);
    ::close(fd);
  }
}

void TestServer::answer(int fd) {
  SSL* ssl = nullptr;
  if (tls_) {
    ssl = SSL_new(static_cast<SSL_CTX*>(tls_));
    SSL_set_fd(ssl, fd);
    // A client that refuses the certificate ends here and leaves no entry in the records.
    if (SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      return;
    }
  }
  auto read_some = [&](char* buf, int n) { return ssl ? SSL_read(ssl, buf, n) : static_cast<int>(::read(fd, buf, n)); };
  auto write_all = [&](const std::string& s) {
    std::size_t at = 0;
    while (at < s.size()) {
      const int n = ssl ? SSL_write(ssl, s.data() + at, static_cast<int>(s.size() - at))
                        : static_cast<int>(::write(fd, s.data() + at, s.size() - at));
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
  };
  std::string head;
  char buf[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const int n = read_some(buf, sizeof buf);
    if (n <= 0) break;
    head.append(buf, static_cast<std::size_t>(n));
  }
  const auto sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
  const std::string target = sp1 == std::string::npos ? "" : head.substr(sp1 + 1, sp2 - sp1 - 1);
  // For "GET /a/b?first=1 HTTP/1.1" `target` is "/a/b?first=1" and `path` is "/a/b": answers are
  // found without the query, while the records keep it.
  const std::string path = target.substr(0, target.find('?'));
  Answer a{404, "not here", "text/plain", ""};
  {
    std::lock_guard lock(mu_);
    requests_.push_back(target);
    headers_.push_back(head);
    // Copied under the lock, so that the sending below doesn't hold up `set` or the readers.
    if (auto it = answers_.find(path); it != answers_.end()) a = it->second;
  }
  std::string reply = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nConnection: close\r\nContent-Type: " +
                      a.content_type + "\r\n";
  if (a.length.empty()) {
    reply += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
  } else if (a.length != "none") {
    reply += "Content-Length: " + a.length + "\r\n";
  }
  reply += "\r\n";
  if (a.status != 204) reply += a.body;
  write_all(reply);
  if (ssl) {
    // The TLS close notice tells the client that a body without a length has ended and wasn't cut
    // off.
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
}

}  // namespace tw::updates::testing
