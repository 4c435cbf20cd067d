#pragma once
#include <vector>

#include "objects/ObjectId.h"

namespace Framework {

class WayPoint;

// A* over the way points' one-way links. Costs and the estimate are squared distances; the
// open list is a heap on f whose entries keep their place when their f drops.
class PathFinder {
 public:
  // Clears every registered way point's search fields, the open list and the goal.
  void Reset(const std::vector<ObjectId>& wayPoints);
  // True when a way point at the goal's exact position was reached; mGoalId names it.
  bool FindPath(WayPoint& start, const WayPoint& goal, const std::vector<ObjectId>& wayPoints);

  std::vector<WayPoint*> mOpenList;
  ObjectId mGoalId = 0;

 private:
  void Push(WayPoint* wayPoint);
  WayPoint* Pop();
  void Relax(WayPoint& from, const WayPoint& goal);
};

}  // namespace Framework
