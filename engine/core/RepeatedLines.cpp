#include "core/RepeatedLines.h"

#include <algorithm>

namespace Framework {

void RepeatedLineFilter::Add(std::string_view line, int64_t nowNanoseconds, const Writer& write) {
  FlushDue(nowNanoseconds, write);
  for (Recent& recent : mRecent) {
    if (recent.line != line) continue;
    ++recent.repeats;
    return;
  }
  // A new line: the counts so far come first, so the log keeps the order things happened in.
  FlushAll(write);
  write(line);
  mRecent.push_back({std::string(line), nowNanoseconds, 0});
}

void RepeatedLineFilter::FlushDue(int64_t nowNanoseconds, const Writer& write) {
  for (Recent& recent : mRecent) {
    if (nowNanoseconds - recent.writtenAt < kRepeatWindowNanoseconds || recent.repeats == 0) continue;
    // The count stands for the line in the next second: copies go on being counted.
    write(WithRepeatCount(recent.line, recent.repeats));
    recent.writtenAt = nowNanoseconds;
    recent.repeats = 0;
  }
  mRecent.erase(std::remove_if(mRecent.begin(), mRecent.end(),
                               [&](const Recent& recent) {
                                 return nowNanoseconds - recent.writtenAt >= kRepeatWindowNanoseconds;
                               }),
                mRecent.end());
}

void RepeatedLineFilter::FlushAll(const Writer& write) {
  for (Recent& recent : mRecent) {
    if (recent.repeats == 0) continue;
    write(WithRepeatCount(recent.line, recent.repeats));
    recent.repeats = 0;
  }
}

std::string WithRepeatCount(std::string_view line, uint64_t repeats) {
  // A message that ends its own line keeps that ending after the count.
  const size_t end = line.find_last_not_of("\r\n") + 1;
  std::string counted(line.substr(0, end));
  counted += " (repeated " + std::to_string(repeats) + (repeats == 1 ? " time)" : " times)");
  counted += line.substr(end);
  return counted;
}

}  // namespace Framework
