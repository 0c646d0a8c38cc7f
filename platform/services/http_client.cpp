/*
 * Runs one request at a time on a reused curl easy handle, driven through a multi handle so that
 * another thread can interrupt the wait. Post and Get check the address, reset the handle and set
 * their own options and maxBody_; Perform then adds the shared options and loops until the
 * transfer ends or is aborted. A failed transfer leaves status at 0 and fills error, while an HTTP
 * error status such as 500 counts as an answer.
 */
#include "platform/services/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

constexpr size_t kMaxPostAnswer = 64 * 1024;

void GlobalInit() {
  static const bool once = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)once;
}

CURL* Easy(void* p) { return static_cast<CURL*>(p); }
CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }

// curl calls this for each chunk. The cap is checked before appending: with a cap of 10 and 8
// bytes held, a chunk of 3 returns 0, and that mismatch makes curl fail the transfer.
size_t Receive(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<std::pair<std::string*, size_t>*>(user);
  size_t bytes = size * count;
  if (sink->first->size() + bytes > sink->second) return 0;  // too long: fails the transfer
  sink->first->append(data, bytes);
  return bytes;
}

HttpClient::Response Refused(const std::string& url) {
  HttpClient::Response r;
  r.error = "not an http(s) address: " + url;
  return r;
}

// curl keeps only the pointer to this list, so it must outlive the transfer.
struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void Add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

}  // namespace

HttpClient::HttpClient() {
  GlobalInit();
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  curl_multi_cleanup(Multi(multi_));
  curl_easy_cleanup(Easy(easy_));
}

void HttpClient::Abort() {
  // Set before the wakeup; otherwise the loop could wake, see false and sleep again. It is never
  // cleared.
  aborted_ = true;
  curl_multi_wakeup(Multi(multi_));
}

HttpClient::Response HttpClient::Post(const std::string& url, const std::string& body, const std::string& contentType,
                                      std::chrono::milliseconds timeout) {
  if (!IsHttpUrl(url)) return Refused(url);
  // Drops the previous request's options, including pointers to its freed headers, but keeps open
  // connections for reuse.
  curl_easy_reset(Easy(easy_));
  HeaderList headers;
  headers.Add("Content-Type: " + contentType);
  headers.Add("Expect:");  // no 100-continue round trip for a batch
  curl_easy_setopt(Easy(easy_), CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(Easy(easy_), CURLOPT_POST, 1L);
  // curl does not copy the body, so it must stay unchanged until Perform returns.
  curl_easy_setopt(Easy(easy_), CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(Easy(easy_), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(Easy(easy_), CURLOPT_URL, url.c_str());
  maxBody_ = kMaxPostAnswer;
  return Perform(timeout);
}

HttpClient::Response HttpClient::Get(const std::string& url, std::chrono::milliseconds timeout, size_t maxBody) {
  if (!IsHttpUrl(url)) return Refused(url);
  curl_easy_reset(Easy(easy_));
  curl_easy_setopt(Easy(easy_), CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(Easy(easy_), CURLOPT_URL, url.c_str());
  maxBody_ = maxBody;
  return Perform(timeout);
}

HttpClient::Response HttpClient::Perform(std::chrono::milliseconds timeout) {
  Response response;
  CURL* easy = Easy(easy_);
  received_.clear();
  std::pair<std::string*, size_t> sink{&received_, maxBody_};
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  // Connecting gets at most 5 seconds of the total: a timeout of 10000 gives 5000, one of 2000
  // gives 2000.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min<int64_t>(timeout.count(), 5000)));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Cloudhop");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);

  CURLM* multi = Multi(multi_);
  curl_multi_add_handle(multi, easy);
  CURLcode result = CURLE_OK;
  bool finished = false;
  while (!finished) {
    if (aborted_) {
      response.error = "stopped";
      response.aborted = true;
      break;
    }
    int running = 0;
    if (CURLMcode mc = curl_multi_perform(multi, &running); mc != CURLM_OK) {
      response.error = curl_multi_strerror(mc);
      break;
    }
    // With a single transfer, none running means it has ended; its result waits in the message
    // queue.
    if (running == 0) {
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
      finished = true;
      break;
    }
    // Sleeps until there is socket activity, a curl timer or a wakeup, for one second at most.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Reached on every path, since a handle still attached could not be added for the next request.
  curl_multi_remove_handle(multi, easy);
  if (!finished) return response;
  if (result != CURLE_OK) {
    response.error = curl_easy_strerror(result);
    return response;
  }
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(received_);
  return response;
}

}  // namespace engine
