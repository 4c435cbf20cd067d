// Path search and steering at level scale:
//   ai_bench [--smoke] [Google Benchmark flags]
// A* over square grids of way points with 8-neighbour links (about 1,000, 10,000 and 100,000
// way points), corner to corner, beside a plain A* with std::priority_queue over the same graph,
// costs and estimate; the time per search and how it grows with the graph are in the table.
// Then one AI frame with 100 agents steering (and one of them searched for), with the debug
// lines off and drawn, the queue emptied each frame as the renderer does; and clearing a level
// of 1,000, 4,000 and 16,000 way points.
// --smoke runs the smallest grid and the agents once: a check that both paths run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <queue>
#include <vector>

#include "ai/AISystem.h"
#include "ai/Agent.h"
#include "ai/WayPoint.h"
#include "graphics/DebugDraw.h"
#include "objects/Composition.h"
#include "objects/GameObjectFactory.h"
#include "objects/Transform.h"
#include "physics/Body.h"
#include "physics/PhysicsSystem.h"
#include "physics/Polyhedron.h"

namespace {

using Framework::ObjectId;
using gmath::vec3;

constexpr float kSpacing = 2.0f;
constexpr int kAgents = 100;
constexpr float kFrame = 0.016667f;

// A grid of way points, each linked to its eight neighbours, and the same graph as plain arrays.
struct Grid {
  explicit Grid(int sideLength)
      : side(sideLength), factory(uint32_t(sideLength * sideLength + kAgents + 16)) {
    Framework::RegisterAIComponentTypes(factory.mRegistry);
    ai.Initialize();
    ids.resize(size_t(side) * size_t(side));
    for (int z = 0; z < side; ++z)
      for (int x = 0; x < side; ++x) ids[Index(x, z)] = AddWayPoint(vec3(x * kSpacing, 0.0f, z * kSpacing));
    neighbours.resize(ids.size());
    positions.resize(ids.size());
    cost.resize(ids.size());
    closed.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) positions[i] = Position(i);
    for (int z = 0; z < side; ++z)
      for (int x = 0; x < side; ++x)
        for (int dz = -1; dz <= 1; ++dz)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int nz = z + dz;
            if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= side || nz >= side) continue;
            Framework::FindWayPoint(ids[Index(x, z)])->mNeighbours.push_back(ids[Index(nx, nz)]);
            neighbours[Index(x, z)].push_back(int(Index(nx, nz)));
          }
  }

  size_t Index(int x, int z) const { return size_t(z) * size_t(side) + size_t(x); }
  vec3 Position(size_t index) const { return vec3(float(index % size_t(side)) * kSpacing, 0.0f, float(index / size_t(side)) * kSpacing); }

  ObjectId AddWayPoint(const vec3& position) {
    Framework::Composition* object = factory.FindObject(factory.mObjects.CreateEmpty("way point"));
    object->GetTransform()->Translation = position;
    Framework::Component* wayPoint = factory.mRegistry.CreateComponent(*object, "WayPoint");
    wayPoint->mOwner = object->mId;
    wayPoint->Initialize();
    return object->mId;
  }

  // A textbook A* over index arrays with the engine's squared-distance costs and estimate: the
  // cost and closed arrays are filled per search, the queue holds (f, way point) pairs and skips
  // entries of way points already closed.
  float PlainAStar(int start, int goal) {
    std::fill(cost.begin(), cost.end(), INFINITY);
    std::fill(closed.begin(), closed.end(), uint8_t(0));
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const vec3 target = positions[size_t(goal)];
    cost[size_t(start)] = 0.0f;
    open.push({gmath::LengthSquared(target - positions[size_t(start)]), start});
    while (!open.empty()) {
      const int at = open.top().second;
      open.pop();
      if (closed[size_t(at)]) continue;
      if (at == goal) return cost[size_t(at)];
      closed[size_t(at)] = 1;
      const vec3 from = positions[size_t(at)];
      const float g = cost[size_t(at)];
      for (int next : neighbours[size_t(at)]) {
        const vec3 to = positions[size_t(next)];
        const float candidate = g + gmath::LengthSquared(to - from);
        if (candidate < cost[size_t(next)]) {
          cost[size_t(next)] = candidate;
          open.push({candidate + gmath::LengthSquared(target - to), next});
        }
      }
    }
    return -1.0f;
  }

  int side;
  Framework::GameObjectFactory factory;
  Framework::AISystem ai;
  std::vector<ObjectId> ids;
  std::vector<std::vector<int>> neighbours;
  std::vector<vec3> positions;
  std::vector<float> cost;
  std::vector<uint8_t> closed;
};

void BM_AStarCornerToCorner(benchmark::State& state) {
  Grid grid(int(state.range(0)));
  Framework::WayPoint* start = Framework::FindWayPoint(grid.ids.front());
  Framework::WayPoint* goal = Framework::FindWayPoint(grid.ids.back());
  Framework::PathFinder finder;
  for (auto _ : state) benchmark::DoNotOptimize(finder.FindPath(*start, *goal));
  state.counters["way_points"] = double(grid.ids.size());
  state.SetComplexityN(int64_t(grid.ids.size()));
}

void BM_PlainAStarCornerToCorner(benchmark::State& state) {
  Grid grid(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(grid.PlainAStar(0, int(grid.ids.size()) - 1));
  state.counters["way_points"] = double(grid.ids.size());
  state.SetComplexityN(int64_t(grid.ids.size()));
}

// 100 agents walking across a 10 x 10 grid, each its own dynamic box: one AI frame, with the
// debug lines off (range 0) or drawn (range 1); the renderer empties the line queue every frame.
void BM_HundredAgentsSteering(benchmark::State& state) {
  Framework::gDebugDraw.SetDrawnQuery(state.range(0) ? +[] { return true; } : +[] { return false; });
  Framework::PhysicsSystem physics;
  Grid grid(10);
  Framework::RegisterPhysicsComponentTypes(grid.factory.mRegistry);
  for (int i = 0; i < kAgents; ++i) {
    Framework::Composition* object = grid.factory.FindObject(grid.factory.mObjects.CreateEmpty("agent"));
    object->GetTransform()->Translation = vec3(float(i % 10) * kSpacing, 0.0f, float(i / 10) * kSpacing);
    object->GetTransform()->Scale = vec3(0.2f, 0.2f, 0.2f);
    auto* body = static_cast<Framework::Body*>(grid.factory.mRegistry.CreateComponent(*object, "Body"));
    body->mBodyType = int(Framework::BodyType::Dynamic);
    body->GravityScale = 0.0f;
    grid.factory.mRegistry.CreateComponent(*object, "Polyhedron");
    auto* agent = static_cast<Framework::Agent*>(grid.factory.mRegistry.CreateComponent(*object, "Agent"));
    for (Framework::Component* c = object->mFirstComponent; c; c = c->mNext) {
      c->mOwner = object->mId;
      if (c != object->GetTransform()) c->Initialize();
    }
    agent->Speed = 1.0f;
    agent->StopDistance = 0.2f;
    agent->Destination = vec3(float(9 - i % 10) * kSpacing, 0.0f, float(9 - i / 10) * kSpacing);
    agent->PathFind = true;
  }
  for (int frame = 0; frame < kAgents; ++frame) {  // every agent has a path
    grid.ai.Update(kFrame);
    Framework::gDebugDraw.Clear();
  }
  for (auto _ : state) {
    grid.ai.Update(kFrame);
    Framework::gDebugDraw.Clear();
  }
  Framework::gDebugDraw.SetDrawnQuery(nullptr);
  state.counters["agents"] = kAgents;
}

// A level of way points linked to their grid neighbours cleared as the engine clears one: every
// system's LevelClear in the engine's order (the AI system's before the factory's).
void BM_ClearLevel(benchmark::State& state) {
  const int side = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = std::make_unique<Grid>(side);
    state.ResumeTiming();
    grid->ai.LevelClear();
    grid->factory.LevelClear();
    state.PauseTiming();
    grid.reset();
    state.ResumeTiming();
  }
  state.counters["way_points"] = double(side * side);
}

bool TakeSmokeFlag(int& argc, char** argv) {
  bool smoke = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) smoke = true;
    else argv[kept++] = argv[i];
  }
  argc = kept;
  return smoke;
}

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = TakeSmokeFlag(argc, argv);
  const std::vector<int64_t> sides = smoke ? std::vector<int64_t>{32} : std::vector<int64_t>{32, 100, 317};
  auto* astar = benchmark::RegisterBenchmark("AStarCornerToCorner", BM_AStarCornerToCorner);
  auto* plain = benchmark::RegisterBenchmark("PlainAStarCornerToCorner", BM_PlainAStarCornerToCorner);
  for (int64_t side : sides) {
    astar->Arg(side);
    plain->Arg(side);
  }
  auto* agents = benchmark::RegisterBenchmark("HundredAgentsSteering", BM_HundredAgentsSteering)->Arg(0)->Arg(1);
  auto* clear = benchmark::RegisterBenchmark("ClearLevel", BM_ClearLevel);
  for (int64_t side : smoke ? std::vector<int64_t>{32} : std::vector<int64_t>{32, 64, 128}) clear->Arg(side);
  clear->Unit(benchmark::kMillisecond);
  if (smoke) clear->Iterations(1);
  for (auto* benchmark : {astar, plain}) {
    benchmark->Unit(benchmark::kMicrosecond);
    if (smoke) benchmark->Iterations(1);
    else benchmark->Complexity();
  }
  agents->Unit(benchmark::kMicrosecond);
  if (smoke) agents->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
