#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the tests, on one thread of its
// own. It answers each request as the test's policy says and keeps what it
// saw. It stops by itself after `lifetime`, or when destroyed.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace engine::testing {

class Collector {
 public:
  struct Request {
    std::string method, path, contentType, body;
    int status = 0;  // the answer given (0: held without an answer)
    std::chrono::steady_clock::time_point at;
  };
  struct Answer {
    int status = 200;
    std::string body;
    bool hold = false;  // never answer this request
  };
  // Runs on the server thread, after the request is recorded and before it is answered.
  using Policy = std::function<Answer(const Request&, int index)>;

  explicit Collector(Policy policy = nullptr, std::chrono::seconds lifetime = std::chrono::seconds(60));
  ~Collector();
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path = "/collect") const;

  std::vector<Request> Requests() const;
  // The event lines of the POSTs answered 2xx (and of the one a policy ended
  // with a kill, which counts as received), in arrival order.
  std::vector<nlohmann::ordered_json> Received() const;
  // Polls `done` every few milliseconds until it holds or `timeout` passes.
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) const;

 private:
  struct Client;
  void Run();
  bool Serve(Client& client);

  Policy policy_;
  std::chrono::steady_clock::time_point deadline_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::vector<nlohmann::ordered_json> received_;
  std::thread thread_;
};

}  // namespace engine::testing
