/*
 * Finds a route through the way-point graph by repeatedly taking the open way point with the
 * smallest f and letting Relax improve the costs of its neighbours. The route is left in the way
 * points themselves: following mPredecessor from mGoalId leads back to the start, whose own
 * predecessor stays 0. The next search wipes these fields, so a caller must read the route first.
 */
#include "ai/PathFinder.h"

#include <algorithm>

#include "ai/WayPoint.h"

namespace Framework {

namespace {

// The heap keeps the smallest f on top.
bool LargerF(const WayPoint* a, const WayPoint* b) { return a->f > b->f; }

bool SamePosition(const gmath::vec3& a, const gmath::vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// A way point missing from the list would keep its state from the previous search, so the list has
// to cover everything reachable from the start.
void PathFinder::Reset(const std::vector<ObjectId>& wayPoints) {
  mOpenList.clear();
  for (ObjectId id : wayPoints) {
    WayPoint* wayPoint = FindWayPoint(id);
    if (!wayPoint) continue;
    wayPoint->g = 0.0f;
    wayPoint->f = 0.0f;
    wayPoint->mPredecessor = 0;
    wayPoint->mState = kWayPointUnseen;
  }
  mGoalId = 0;
}

void PathFinder::Push(WayPoint* wayPoint) {
  mOpenList.push_back(wayPoint);
  std::push_heap(mOpenList.begin(), mOpenList.end(), LargerF);
}

WayPoint* PathFinder::Pop() {
  // pop_heap moves the smallest f to the back of the list, which must not be empty here.
  std::pop_heap(mOpenList.begin(), mOpenList.end(), LargerF);
  WayPoint* top = mOpenList.back();
  mOpenList.pop_back();
  return top;
}

bool PathFinder::FindPath(WayPoint& start, const WayPoint& goal, const std::vector<ObjectId>& wayPoints) {
  Reset(wayPoints);
  Push(&start);
  const gmath::vec3 goalPosition = goal.Position();
  while (!mOpenList.empty()) {
    WayPoint* current = Pop();
    // Positions are compared, not ids, so a different way point standing exactly on the goal also
    // ends the search, and mGoalId then names that one.
    if (SamePosition(current->Position(), goalPosition)) {
      mGoalId = current->mOwner;
      return true;
    }
    Relax(*current, goal);
    current->mState = kWayPointClosed;
  }
  return false;
}

void PathFinder::Relax(WayPoint& from, const WayPoint& goal) {
  const gmath::vec3 fromPosition = from.Position();
  const gmath::vec3 goalPosition = goal.Position();
  for (ObjectId neighbourId : from.mNeighbours) {
    // A link to itself would make the way point its own predecessor.
    if (neighbourId == from.mOwner) continue;
    WayPoint* neighbour = FindWayPoint(neighbourId);
    if (!neighbour) continue;
    const gmath::vec3 position = neighbour->Position();
    // Squaring favours many short links: hops of 3 and 4 cost 9 + 16 = 25, while one straight link
    // of 7 costs 49.
    const float g = gmath::LengthSquared(position - fromPosition) + from.g;
    const float f = gmath::LengthSquared(goalPosition - position) + g;
    if (neighbour->mState == kWayPointUnseen) {
      neighbour->mPredecessor = from.mOwner;
      neighbour->g = g;
      neighbour->f = f;
      neighbour->mState = kWayPointOpen;
      Push(neighbour);
    } else if (neighbour->f > f) {
      neighbour->mPredecessor = from.mOwner;
      neighbour->g = g;
      neighbour->f = f;
      // An open way point is still in the heap, but a closed one has left it and must be pushed
      // again for its cheaper cost to reach its neighbours.
      if (neighbour->mState == kWayPointClosed) {
        neighbour->mState = kWayPointOpen;
        Push(neighbour);
      }
    }
  }
}

}  // namespace Framework
