#pragma once
#include <cstdint>
#include <vector>

#include "math/gmath.h"
#include "objects/ObjectId.h"

namespace Framework {

class WayPoint;

// A* over the way points' one-way links. Costs and the estimate are squared distances; the
// open list is a heap on f whose entries keep their place when their f drops.
// A search touches only the way points it reaches: each carries the number of the search that
// last wrote its search fields (fields of an older search read as unseen) and its row in the
// search's own dense arrays. The heap holds each open way point's f beside its row and takes
// the same steps as std::push_heap and std::pop_heap, so routes on ties are those of a heap of
// way points compared by their f.
class PathFinder {
 public:
  // Starts a new search: every way point's search fields read as unseen; empties the open list
  // and the goal.
  void Reset();
  // True when a way point at the goal's exact position was reached; mGoalId names it. The way
  // points of the route found hold their g, f, state and predecessor afterwards.
  bool FindPath(WayPoint& start, const WayPoint& goal);

  ObjectId mGoalId = 0;

 private:
  // A way point reached by this search: its search fields while the search runs.
  struct Row {
    gmath::vec3 position;
    float g = 0.0f;
    float f = 0.0f;
    int32_t state = 0;
    uint32_t predecessor = kNoRow;  // its row
    WayPoint* wayPoint = nullptr;
  };
  static constexpr uint32_t kNoRow = ~0u;
  struct OpenEntry {
    float f;
    uint32_t row;
  };

  // The way point's row in this search, made (unseen) on its first visit, and its position.
  uint32_t Touch(WayPoint& wayPoint, gmath::vec3& position);
  void SetCost(uint32_t row, uint32_t predecessor, float g, float f);
  void Relax(uint32_t row, const gmath::vec3& goalPosition);
  void WriteBackRoute(uint32_t goal);
  void Push(uint32_t row, float f);  // f: the row's
  uint32_t Pop();
  void Place(size_t slot, OpenEntry entry);
  void SiftUp(size_t hole, size_t top, OpenEntry entry);

  uint64_t mSearch = 0;
  std::vector<Row> mRows;
  std::vector<OpenEntry> mOpenList;
};

}  // namespace Framework
