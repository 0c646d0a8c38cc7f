// The analytics outbox ("analytics.db") as a damaged disk may leave it, opened
// the way the analytics service opens it: a damaged file is moved aside and a
// fresh one takes the events.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_dir.h"
#include "platform/services/analytics_service.h"
#include "platform/services/outbox.h"

namespace {

void Use(engine::OutboxDb& outbox) {
  std::string error;
  const std::string installId = outbox.InstallId(error);
  const engine::StoredEvent event{"0a3c2f6e-1f9a-4c3e-8d2b-6c1e9f0a7b55", "lumen", "level_start", R"({"level":3})",
                                  1766655000000};
  // An outbox that opened, fresh or found sound, takes the event and gives it back.
  int64_t dropped = 0, lastSeq = 0;  // the small ring kept when no collector is set
  FUZZ_CHECK(outbox.Insert({&event, 1}, installId, engine::OutboxCap{.rows = 1000, .bytes = 256 * 1024}, dropped,
                           lastSeq, error));
  FUZZ_CHECK(dropped >= 0);
  const std::vector<engine::OutboxRow> rows = outbox.Oldest(100, error);
  FUZZ_CHECK(!rows.empty());
  if (!rows.empty()) outbox.DeleteRange(rows.front().seq, rows.back().seq, error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = fuzz::ScratchDir::Get().Write("analytics.db", data, size);
  engine::ReadOutbox(file);
  std::string error;
  bool damaged = false;
  std::unique_ptr<engine::OutboxDb> outbox = engine::OutboxDb::Open(file, error, &damaged);
  if (std::string aside; !outbox && damaged && engine::OutboxDb::MoveAside(file, aside))
    outbox = engine::OutboxDb::Open(file, error);
  if (outbox) Use(*outbox);
  outbox.reset();
  fuzz::ScratchDir::Get().Empty();
  return 0;
}
