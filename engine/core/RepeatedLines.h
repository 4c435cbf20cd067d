#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

// How long a written line keeps its later copies from being written again.
inline constexpr int64_t kRepeatWindowNanoseconds = 1'000'000'000;

// "<line> (repeated N times)", keeping a line end the line has after the count.
std::string WithRepeatCount(std::string_view line, uint64_t repeats);

// Keeps lines that repeat every frame from filling the session log: a line identical to
// one written in the last second is counted instead of written, and the count is written as
// "<line> (repeated N times)" before the next new line, once that second has passed, or when
// the owner flushes (at shutdown). Nothing is dropped: every copy is either written or counted.
class RepeatedLineFilter {
 public:
  using Writer = std::function<void(std::string_view)>;

  // Writes the line (after any counts that are due) or counts it.
  void Add(std::string_view line, int64_t nowNanoseconds, const Writer& write);
  // Writes the counts whose second has passed; call it now and then, so that a line that stops
  // repeating does not keep its count back.
  void FlushDue(int64_t nowNanoseconds, const Writer& write);
  // Writes every pending count.
  void FlushAll(const Writer& write);

 private:
  struct Recent {
    std::string line;
    int64_t writtenAt;
    uint64_t repeats;
  };

  std::vector<Recent> mRecent;  // the lines written in the last second
};

}  // namespace Framework
