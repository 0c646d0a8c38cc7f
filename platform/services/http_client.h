#pragma once
// A small blocking HTTP client over libcurl for one worker thread. Only http
// and https, no redirects, loopback never through a proxy. Abort() (any
// thread) ends a request in progress at once and every later one.
#include <atomic>
#include <chrono>
#include <string>

namespace engine {

class HttpClient {
 public:
  struct Response {
    long status = 0;  // 0 when no answer came
    std::string body;
    std::string error;     // why there was no answer
    bool aborted = false;  // cut short by Abort()
    bool ok() const { return status >= 200 && status < 300; }
  };

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  Response Post(const std::string& url, const std::string& body, const std::string& contentType,
                std::chrono::milliseconds timeout);
  // Keeps at most `maxBody` bytes of the answer; a longer one fails.
  Response Get(const std::string& url, std::chrono::milliseconds timeout, size_t maxBody);

  void Abort();

 private:
  Response Perform(std::chrono::milliseconds timeout);

  void* easy_;   // CURL*
  void* multi_;  // CURLM*
  std::atomic<bool> aborted_{false};
  std::string received_;
  size_t maxBody_ = 0;
};

// True for an absolute http:// or https:// URL with a host and no spaces or
// control characters.
bool IsHttpUrl(std::string_view url);

}  // namespace engine
