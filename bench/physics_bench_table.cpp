/*
 * Turns raw benchmark timings into a fixed-width table with one row per scene. The constructor
 * lays down the rows, and after that figures are only filled in, looked up by scene name and side.
 * World figures have to arrive before the times of the same side, because they carry the unit
 * count that each time is divided by as it is stored. Printing changes nothing: it derives medians
 * and ratios from the stored times on each call.
 */
#include "physics_bench_table.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace physics_bench {

namespace {

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

std::string TimeText(const SideResult& side) {
  return side.Measured() ? Format("%.0f", SpreadOf(side.nanosecondsPerUnit).median) : "-";
}

// The ratios 1.2, 0.9 and 1.0 print as "0.90 / 1.00 / 1.20".
std::string RatioText(const std::vector<double>& ratios) {
  if (ratios.empty()) return "-";
  const Spread spread = SpreadOf(ratios);
  return Format("%.2f", spread.min) + " / " + Format("%.2f", spread.median) + " / " + Format("%.2f", spread.max);
}

// Heights 7 and 3 print as "7+3". A negative first height means there is no tree to report, and a
// negative second one drops the "+" part.
std::string TreeText(const SceneStats& stats) {
  if (stats.treeHeight < 0) return "-";
  std::string text = std::to_string(stats.treeHeight);
  if (stats.staticTreeHeight >= 0) text += "+" + std::to_string(stats.staticTreeHeight);
  return text;
}

void PrintCells(std::ostream& out, const std::vector<std::string>& cells) {
  static constexpr size_t kWidths[] = {12, 10, 10, 10, 18, 18, 12, 18, 22, 20, 28};
  std::string line = "|";
  for (size_t i = 0; i < cells.size(); ++i) {
    std::string cell = cells[i];
    const size_t width = i < std::size(kWidths) ? kWidths[i] : cell.size();
    // The first column is padded on the right and the others on the left, so names align left and
    // figures align right. A cell wider than its column is printed whole and pushes the rest of
    // its line along.
    if (cell.size() < width) cell.insert(i == 0 ? cell.size() : 0, width - cell.size(), ' ');
    line += " " + cell + " |";
  }
  out << line << "\n";
}

}  // namespace

// Takes its own copy because it sorts, and the callers' lists must stay in repetition order for
// the pairing in Ratios. For 4, 1, 3, 2 the middle index is 2 and the median is 0.5 * (2 + 3) =
// 2.5.
Spread SpreadOf(std::vector<double> values) {
  Spread spread;
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  spread.min = values.front();
  spread.max = values.back();
  spread.median = values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
  return spread;
}

ResultsTable::ResultsTable(const std::vector<SceneSpec>& scenes) {
  for (const SceneSpec& scene : scenes) {
    Row row;
    row.scene = scene.name;
    row.stepped = !scene.IsRayScene();
    row.startTopHeight = scene.TopHeight();
    mRows.push_back(row);
  }
}

// The pointer leads into mRows, so it holds only while no row is added. An unknown scene or side
// gives null, and both Record methods then drop the figure.
SideResult* ResultsTable::Find(const std::string& scene, const std::string& side) {
  for (Row& row : mRows) {
    if (row.scene != scene) continue;
    if (side == kOurs) return &row.ours;
    if (side == kBullet) return &row.bullet;
    if (side == kOde) return &row.ode;
  }
  return nullptr;
}

void ResultsTable::RecordStats(const std::string& scene, const std::string& side, const SceneStats& stats,
                               int unitsPerIteration) {
  if (SideResult* result = Find(scene, side)) {
    result->stats = stats;
    // Kept at 1 or more because RecordTime divides by it.
    result->unitsPerIteration = unitsPerIteration > 0 ? unitsPerIteration : 1;
  }
}

void ResultsTable::RecordTime(const std::string& benchmarkName, double secondsPerIteration) {
  const size_t slash = benchmarkName.find('/');
  if (slash == std::string::npos) return;
  const std::string scene = benchmarkName.substr(0, slash);
  // Google Benchmark appends "/iterations:N" and similar to the name.
  const std::string rest = benchmarkName.substr(slash + 1);
  // "stack/bullet/iterations:1" gives the scene "stack" and the side "bullet". With no second
  // slash, find returns npos and substr keeps the whole rest.
  const std::string side = rest.substr(0, rest.find('/'));
  // An iteration of 0.03 s that covers 600 steps is stored as 50,000 ns per step.
  if (SideResult* result = Find(scene, side))
    result->nanosecondsPerUnit.push_back(secondsPerIteration * 1e9 / result->unitsPerIteration);
}

// Pairs the sides by repetition index, up to the shorter list, so the table shows the median of
// the ratios and not the ratio of the medians. Times of 100 and 300 against 50 and 100 give 2 and
// 3.
std::vector<double> ResultsTable::Ratios(const SideResult& ours, const SideResult& peer) {
  std::vector<double> ratios;
  const size_t pairs = std::min(ours.nanosecondsPerUnit.size(), peer.nanosecondsPerUnit.size());
  for (size_t i = 0; i < pairs; ++i)
    if (peer.nanosecondsPerUnit[i] > 0) ratios.push_back(ours.nanosecondsPerUnit[i] / peer.nanosecondsPerUnit[i]);
  return ratios;
}

std::vector<double> ResultsTable::Ratios(const std::string& scene, const std::string& peer) const {
  for (const Row& row : mRows)
    if (row.scene == scene) return Ratios(row.ours, peer == kOde ? row.ode : row.bullet);
  return {};
}

void ResultsTable::PrintRow(std::ostream& out, const Row& row) {
  // "ours / Bullet / ODE" in one cell; a side that did not run (filtered out) shows "-".
  const auto both = [&row](auto figure) {
    // The check on Measured keeps the zeros of a default SceneStats from passing for real results.
    const auto side = [&figure](const SideResult& result) { return result.Measured() ? figure(result.stats) : "-"; };
    return side(row.ours) + " / " + side(row.bullet) + " / " + side(row.ode);
  };
  std::vector<std::string> cells = {row.scene,
                                    TimeText(row.ours),
                                    TimeText(row.bullet),
                                    TimeText(row.ode),
                                    RatioText(Ratios(row.ours, row.bullet)),
                                    RatioText(Ratios(row.ours, row.ode)),
                                    both(TreeText)};
  // Both branches add four cells to the seven above, which keeps every row at the eleven columns
  // of the heading.
  if (row.stepped) {
    cells.push_back(both([](const SceneStats& stats) { return std::to_string(stats.contacts); }));
    cells.push_back(both([](const SceneStats& stats) { return std::to_string(stats.contactPoints); }));
    cells.push_back(both([](const SceneStats& stats) { return Format("%.1f", stats.maxPenetration * 1000.0); }));
    cells.push_back(Format("%.2f", row.startTopHeight) + " > " +
                    both([](const SceneStats& stats) { return Format("%.2f", stats.topHeight); }));
  } else {
    cells.push_back("-");
    // A ray scene has no contacts, so its hits per cast take the place of the contact points.
    cells.push_back(both([](const SceneStats& stats) { return Format("%.3f", stats.hitsPerCast); }) + " hits");
    cells.push_back("-");
    cells.push_back("-");
  }
  PrintCells(out, cells);
}

void ResultsTable::Print(std::ostream& out) const {
  out << "\nPhysics side by side: median ns per step (per cast for rays); three figures are ours / Bullet / ODE\n";
  PrintCells(out, {"scene", "ours ns", "Bullet ns", "ODE ns", "/ Bullet min/med/max", "/ ODE min/med/max", "tree",
                   "contacts", "points", "penetration mm", "top y"});
  PrintCells(out, {"---", "---", "---", "---", "---", "---", "---", "---", "---", "---", "---"});
  for (const Row& row : mRows) PrintRow(out, row);
  out << "ratios: ours / Bullet and ours / ODE in each repetition, above 1 when ours is slower. tree: broad-phase tree height\n"
         "(Bullet's second figure: its tree of resting proxies; ODE's hash space has none). contacts, points: touching pairs\n"
         "and their points.\n"
         "penetration: the deepest overlap. top y: highest box centre at the start > at the end.\n"
         "Everything but the times is taken after the last timed step.\n";
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Aggregate runs such as the mean or median are skipped, as they would otherwise count as
    // further repetitions and upset the pairing by index.
    if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
    // Processor time: on a shared machine the wall clock also counts the time spent waiting for a core.
    mTable.RecordTime(run.benchmark_name(), run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
  }
  ConsoleReporter::ReportRuns(runs);
}

}  // namespace physics_bench
