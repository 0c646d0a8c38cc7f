/*
 * Runs one background thread that accepts loopback connections and answers their HTTP requests
 * through the policy. Run polls the sockets, appends what arrives to each client's buffer and
 * calls Serve until no complete request is left there. Serve writes the records under mutex_, and
 * callers get copies taken under the same mutex. The client list belongs to Run alone and needs no
 * lock.
 */
#include "platform/services/tests/collector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cassert>
#include <sstream>

namespace engine::testing {

// One open connection. The buffer keeps bytes not yet consumed by a request, which may arrive in
// pieces; an fd of -1 marks the entry for removal at the end of the round.
struct Collector::Client {
  int fd = -1;
  std::string buffer;
  bool held = false;
};

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a closed peer into an
// error return instead of a SIGPIPE that would end the test process; the rest of the answer is
// then dropped.
void SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

Collector::Collector(Policy policy, std::chrono::seconds lifetime)
    : policy_(std::move(policy)), deadline_(std::chrono::steady_clock::now() + lifetime) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back for Url.
  address.sin_port = 0;
  int bound = ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int listening = ::listen(listener_, 16);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  assert(bound == 0 && listening == 0);
  (void)bound;
  (void)listening;
  port_ = ntohs(address.sin_port);
  // Started last, because the thread reads the listener, the deadline and the policy without a
  // lock.
  thread_ = std::thread([this] { Run(); });
}

Collector::~Collector() {
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

std::string Collector::Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

std::vector<Collector::Request> Collector::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<nlohmann::ordered_json> Collector::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool Collector::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) const {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void Collector::Run() {
  std::vector<Client> clients;
  while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
    std::vector<pollfd> fds{{listener_, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    // The 10 ms limit bounds how long an idle thread takes to notice stop_ or the deadline.
    if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) clients.push_back({fd, {}, false});
    }
    // A client accepted just above has no entry in fds and waits for the next round. Erasing only
    // after this loop keeps fds[i] and clients[i - 1] the same connection.
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Client& c = clients[i - 1];
      char chunk[16384];
      ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
      if (n <= 0) {
        ::close(c.fd);
        c.fd = -1;
        continue;
      }
      c.buffer.append(chunk, static_cast<size_t>(n));
      while (!c.held && Serve(c)) {
      }
    }
    std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
  }
  for (Client& c : clients) ::close(c.fd);
}

// Answers one complete request from the client's buffer; false when none is complete yet.
bool Collector::Serve(Client& client) {
  size_t headerEnd = client.buffer.find("\r\n\r\n");
  if (headerEnd == std::string::npos) return false;
  std::istringstream head(client.buffer.substr(0, headerEnd));
  Request request;
  std::string line, version;
  std::getline(head, line);
  std::istringstream(line) >> request.method >> request.path >> version;
  size_t contentLength = 0;
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = Lower(line.substr(0, colon));
    size_t start = line.find_first_not_of(' ', colon + 1);
    std::string value = start == std::string::npos ? "" : line.substr(start);
    if (name == "content-length") contentLength = std::stoul(value);
    if (name == "content-type") request.contentType = value;
  }
  // With headerEnd at 60 and a length of 12, the request takes 60 + 4 + 12 = 76 bytes. At 70
  // buffered bytes Serve returns false with the buffer untouched and parses the head afresh once
  // more arrives.
  size_t total = headerEnd + 4 + contentLength;
  if (client.buffer.size() < total) return false;
  request.body = client.buffer.substr(headerEnd + 4, contentLength);
  client.buffer.erase(0, total);
  request.at = std::chrono::steady_clock::now();

  int index;
  {
    std::lock_guard lock(mutex_);
    index = static_cast<int>(requests_.size());
    requests_.push_back(request);
  }
  // Called without the mutex, which is not recursive: a policy that calls Requests() would
  // otherwise deadlock. The index stays valid because only this thread appends to requests_.
  Answer answer = policy_ ? policy_(request, index) : Answer{};
  {
    std::lock_guard lock(mutex_);
    requests_[index].status = answer.hold ? 0 : answer.status;
    if (request.method == "POST" && answer.status / 100 == 2) {
      std::istringstream lines(request.body);
      while (std::getline(lines, line))
        if (!line.empty()) received_.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
    }
  }
  if (answer.hold) {
    client.held = true;
    return false;
  }
  // Sent after the records are updated, so a test that has seen the answer also finds the
  // request's final status and event lines.
  SendAll(client.fd, "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(answer.body.size()) +
                         "\r\n\r\n" + answer.body);
  return true;
}

}  // namespace engine::testing
