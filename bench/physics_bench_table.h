#pragma once
// Collects the timings Google Benchmark measures and the world figures each run leaves, and
// prints them side by side once every benchmark has run: for each scene the median time of
// each side and the spread of our ratio to each peer over the repetitions.
#include <benchmark/benchmark.h>

#include <ostream>
#include <string>
#include <vector>

#include "physics_bench_scenes.h"

namespace physics_bench {

inline constexpr const char* kOurs = "ours";
inline constexpr const char* kBullet = "bullet";
inline constexpr const char* kOde = "ode";

struct SideResult {
  std::vector<double> nanosecondsPerUnit;  // one per repetition: per step, or per cast in a ray scene
  int unitsPerIteration = 1;
  SceneStats stats;  // left by the last repetition

  bool Measured() const { return !nanosecondsPerUnit.empty(); }
};

// The smallest, middle and largest of a set of figures (the middle of an even count is the
// mean of the two middle ones); all zero for none.
struct Spread {
  double min = 0, median = 0, max = 0;
};
Spread SpreadOf(std::vector<double> values);

class ResultsTable {
 public:
  explicit ResultsTable(const std::vector<SceneSpec>& scenes);

  // Called by a benchmark after its loop. unitsPerIteration turns the time per iteration
  // into the time per step or per cast.
  void RecordStats(const std::string& scene, const std::string& side, const SceneStats& stats, int unitsPerIteration);
  // Called by the reporter with a benchmark named "<scene>/<side>/...", once per repetition.
  void RecordTime(const std::string& benchmarkName, double secondsPerIteration);
  // Ours over the peer (kBullet or kOde) for each repetition that measured both.
  std::vector<double> Ratios(const std::string& scene, const std::string& peer) const;

  void Print(std::ostream& out) const;

 private:
  struct Row {
    std::string scene;
    bool stepped = true;
    float startTopHeight = 0;
    SideResult ours;
    SideResult bullet;
    SideResult ode;
  };
  SideResult* Find(const std::string& scene, const std::string& side);
  static std::vector<double> Ratios(const SideResult& ours, const SideResult& peer);
  static void PrintRow(std::ostream& out, const Row& row);

  std::vector<Row> mRows;  // in the order the scenes were given
};

// Google Benchmark's own console output, and every finished run's time handed to the table.
class TableReporter final : public benchmark::ConsoleReporter {
 public:
  explicit TableReporter(ResultsTable& table) : mTable(table) {}
  void ReportRuns(const std::vector<Run>& runs) override;

 private:
  ResultsTable& mTable;
};

}  // namespace physics_bench
