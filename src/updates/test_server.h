#pragma once
// A small HTTP(S) server on 127.0.0.1 for the update tests: fixed answers by path, every
// request recorded. HTTPS uses a certificate made for the test by a CA of its own.

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tw::updates::testing {

struct Answer {
  int status = 200;
  std::string body;
  std::string content_type = "application/octet-stream";
  // "" sends the body's length; "none" sends no Content-Length (the body ends with the
  // connection); anything else is sent as it stands.
  std::string length;
};

// A CA and a certificate for 127.0.0.1 signed by it, made with openssl in `folder`.
struct TestCertificates {
  std::filesystem::path ca;    // trust this
  std::filesystem::path cert;  // the server's chain
  std::filesystem::path key;
};
TestCertificates make_test_certificates(const std::filesystem::path& folder);

class TestServer {
 public:
  // Plain HTTP, or HTTPS with `certs`.
  explicit TestServer(const TestCertificates* certs = nullptr);
  ~TestServer();

  void set(const std::string& path, Answer answer);
  // "http://127.0.0.1:{port}" or "https://127.0.0.1:{port}".
  std::string origin() const;
  // Request targets (path and query) in arrival order.
  std::vector<std::string> requests();
  std::vector<std::string> request_headers();

 private:
  void serve();
  void answer(int fd);

  int listener_ = -1;
  int port_ = 0;
  void* tls_ = nullptr;  // SSL_CTX*
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mu_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
  std::vector<std::string> headers_;
};

}  // namespace tw::updates::testing
