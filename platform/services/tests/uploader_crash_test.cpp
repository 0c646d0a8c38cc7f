// The uploader killed mid-batch: a child process logs and uploads, is killed
// with SIGKILL while the collector holds one of its batches, and a second
// child on the same outbox finishes the job. The children are a program of
// their own (fork and exec): a forked copy of this threaded test could
// inherit locks held by the collector's thread.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include "platform/core/log.h"
#include "platform/services/analytics_service.h"
#include "platform/services/tests/collector.h"
#include "platform/services/tests/test_support.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing::Collector;

constexpr int kEvents = 120;
constexpr int kBatch = 10;  // as the child uploads
constexpr int kKillOnAcceptedBatch = 4;

// Starts the uploading process; it begins when `go` is called, so its pid is
// known before anything it sends can arrive.
class Child {
 public:
  Child(const std::filesystem::path& dir, const std::string& url, int events) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string program = CLOUDHOP_UPLOADER_CHILD, dirText = dir.string(), count = std::to_string(events);
    char* argv[] = {program.data(), dirText.data(), const_cast<char*>(url.c_str()), count.data(), nullptr};
    EXPECT_EQ(::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    go_ = fds[1];
  }
  ~Child() {
    ::close(go_);
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  void Go() { EXPECT_EQ(::write(go_, "g", 1), 1); }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  bool waited_ = false;
};

TEST(UploaderCrashTest, KilledMidBatchThenRestartedLosesNothing) {
  testing::ScratchDir dir;
  std::atomic<pid_t> victim{0};
  std::atomic<int> accepted{0};
  Collector collector([&](const Collector::Request&, int index) {
    if (index % 2 == 1) return Collector::Answer{500};
    // The batch counts as received, but its sender dies before the answer.
    if (++accepted == kKillOnAcceptedBatch) ::kill(victim.load(), SIGKILL);
    return Collector::Answer{200};
  });
  const std::string url = collector.Url();

  Child first(dir.path(), url, kEvents);
  victim = first.pid();
  first.Go();
  int status = first.Wait();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the first uploader was killed, status " << status;
  EXPECT_EQ(ReadOutbox(dir.path() / "analytics.db").size(), size_t{kEvents - (kKillOnAcceptedBatch - 1) * kBatch})
      << "acknowledged batches are gone; the one cut off is still there";

  Child second(dir.path(), url, 0);
  second.Go();
  status = second.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the restarted uploader emptied the outbox";

  std::vector<nlohmann::ordered_json> lines = collector.Received();
  std::map<std::string, std::string> indexOfId;  // event id -> index parameter
  std::vector<int> firstArrivals;
  std::set<int> duplicated;
  for (const auto& line : lines) {
    std::string id = line.value("event_id", "");
    std::string index = line["params"].value("index", "");
    auto [it, fresh] = indexOfId.emplace(id, index);
    EXPECT_EQ(it->second, index) << "an id always names the same event";
    if (fresh)
      firstArrivals.push_back(std::stoi(index));
    else
      duplicated.insert(std::stoi(index));
  }
  std::vector<int> all(kEvents);
  for (int i = 0; i < kEvents; ++i) all[i] = i;
  EXPECT_EQ(firstArrivals, all) << "every event arrived, first arrivals in order";
  std::set<int> cutOff;
  for (int i = (kKillOnAcceptedBatch - 1) * kBatch; i < kKillOnAcceptedBatch * kBatch; ++i) cutOff.insert(i);
  EXPECT_EQ(duplicated, cutOff) << "only the batch the kill cut off came twice";
  std::set<std::string> installIds;
  for (const auto& line : lines) installIds.insert(line.value("install_id", ""));
  EXPECT_EQ(installIds.size(), 1u);
}

}  // namespace
}  // namespace engine
