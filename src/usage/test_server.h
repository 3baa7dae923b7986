#pragma once
// A one-thread HTTP server on 127.0.0.1 for the sender's tests: it records each request and
// answers with the status (and body) it is told, or holds the answer until released.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tw::usage::testing {

struct SeenRequest {
  std::string method;
  std::string target;
  std::vector<std::string> headers;  // "name: value", as sent
  std::string body;
};

class TestServer {
 public:
  TestServer();
  ~TestServer();

  std::string address() const;  // "http://127.0.0.1:{port}"
  void answer(int status, std::string body = {});
  // The next answers wait until release(); `on_request` runs once the request is read.
  void hold(std::function<void()> on_request = {});
  void release();
  std::vector<SeenRequest> requests();

 private:
  void serve();

  int listen_fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<SeenRequest> seen_;
  int status_ = 204;
  std::string body_;
  bool holding_ = false;
  std::function<void()> on_request_;
  bool stopping_ = false;
};

}  // namespace tw::usage::testing
