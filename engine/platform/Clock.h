#pragma once
#include <cstdint>

// The engine's time source. The frame timer reads it; tests and the harness swap in a manual one.
namespace Platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowNanoseconds() = 0;
};

class SteadyClock final : public Clock {
 public:
  int64_t NowNanoseconds() override;
};

// Time moves only when told to.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t startNanoseconds = 0) : now_(startNanoseconds) {}
  int64_t NowNanoseconds() override { return now_; }
  void Advance(int64_t nanoseconds) { now_ += nanoseconds; }
  void Set(int64_t nanoseconds) { now_ = nanoseconds; }

 private:
  int64_t now_;
};

SteadyClock& SystemSteadyClock();

}  // namespace Platform
