#include "ai/PathFinder.h"

#include "ai/WayPoint.h"

namespace Framework {

namespace {

bool SamePosition(const gmath::vec3& a, const gmath::vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Shared by every path finder, so that no two searches anywhere carry the same number.
uint64_t gLastSearch = 0;

}  // namespace

void PathFinder::Reset() {
  mSearch = ++gLastSearch;
  mRows.clear();
  mOpenList.clear();
  mGoalId = 0;
}

inline uint32_t PathFinder::Touch(WayPoint& wayPoint, gmath::vec3& position) {
  if (wayPoint.mSearch == mSearch) {
    position = mRows[wayPoint.mSearchRow].position;
    return wayPoint.mSearchRow;
  }
  position = wayPoint.Position();
  wayPoint.mSearch = mSearch;
  wayPoint.mSearchRow = uint32_t(mRows.size());
  Row& row = mRows.emplace_back();
  row.position = position;
  row.wayPoint = &wayPoint;
  return wayPoint.mSearchRow;
}

inline void PathFinder::SetCost(uint32_t index, uint32_t predecessor, float g, float f) {
  Row& row = mRows[index];
  row.predecessor = predecessor;
  row.g = g;
  row.f = f;
  // An open way point's entry takes its new f where it stands (a way point has at most one).
  if (row.state == kWayPointOpen)
    for (OpenEntry& entry : mOpenList)
      if (entry.row == index) {
        entry.f = f;
        break;
      }
}

// After a search only the route is read, from the goal back along the predecessors.
void PathFinder::WriteBackRoute(uint32_t goal) {
  for (uint32_t index = goal; index != kNoRow; index = mRows[index].predecessor) {
    const Row& row = mRows[index];
    row.wayPoint->g = row.g;
    row.wayPoint->f = row.f;
    row.wayPoint->mState = row.state;
    row.wayPoint->mPredecessor = row.predecessor == kNoRow ? 0 : mRows[row.predecessor].wayPoint->mOwner;
  }
}

bool PathFinder::FindPath(WayPoint& start, const WayPoint& goal) {
  Reset();
  gmath::vec3 startPosition;
  const uint32_t startRow = Touch(start, startPosition);
  Push(startRow, mRows[startRow].f);
  const gmath::vec3 goalPosition = goal.Position();
  while (!mOpenList.empty()) {
    const uint32_t current = Pop();
    if (SamePosition(mRows[current].position, goalPosition)) {
      mGoalId = mRows[current].wayPoint->mOwner;
      WriteBackRoute(current);
      return true;
    }
    Relax(current, goalPosition);
    mRows[current].state = kWayPointClosed;
  }
  return false;
}

inline void PathFinder::Relax(uint32_t index, const gmath::vec3& goalPosition) {
  const gmath::vec3 fromPosition = mRows[index].position;
  const float fromG = mRows[index].g;
  for (WayPoint* neighbour : mRows[index].wayPoint->Links()) {
    gmath::vec3 position;
    const uint32_t next = Touch(*neighbour, position);
    Row& row = mRows[next];
    const float g = gmath::LengthSquared(position - fromPosition) + fromG;
    const float f = gmath::LengthSquared(goalPosition - position) + g;
    if (row.state == kWayPointUnseen) {
      SetCost(next, index, g, f);
      row.state = kWayPointOpen;
      Push(next, f);
    } else if (row.f > f) {
      SetCost(next, index, g, f);
      if (row.state == kWayPointClosed) {
        row.state = kWayPointOpen;
        Push(next, f);
      }
    }
  }
}

// The heap takes the steps of std::push_heap and std::pop_heap with the smallest f on top.

inline void PathFinder::Place(size_t slot, OpenEntry entry) { mOpenList[slot] = entry; }

// An entry moves up past parents of larger f.
inline void PathFinder::SiftUp(size_t hole, size_t top, OpenEntry entry) {
  while (hole > top) {
    const size_t parent = (hole - 1) / 2;
    if (!(mOpenList[parent].f > entry.f)) break;
    Place(hole, mOpenList[parent]);
    hole = parent;
  }
  Place(hole, entry);
}

[[gnu::always_inline]] inline void PathFinder::Push(uint32_t row, float f) {
  mOpenList.emplace_back();
  SiftUp(mOpenList.size() - 1, 0, OpenEntry{f, row});
}

// The top's hole walks down to a leaf along the children of smaller f (the right one unless the
// left is smaller), then the last entry moves up from there.
inline uint32_t PathFinder::Pop() {
  const uint32_t top = mOpenList.front().row;
  const OpenEntry last = mOpenList.back();
  mOpenList.pop_back();
  const size_t length = mOpenList.size();
  if (length == 0) return top;
  size_t hole = 0;
  size_t child = 0;
  while (child < (length - 1) / 2) {
    child = 2 * (child + 1);
    if (mOpenList[child].f > mOpenList[child - 1].f) --child;
    Place(hole, mOpenList[child]);
    hole = child;
  }
  if ((length & 1) == 0 && child == (length - 2) / 2) {
    child = 2 * (child + 1);
    Place(hole, mOpenList[child - 1]);
    hole = child - 1;
  }
  SiftUp(hole, 0, last);
  return top;
}

}  // namespace Framework
