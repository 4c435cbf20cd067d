#include "objects/MemoryPool.h"

#include <cstring>

namespace Framework {

namespace {

constexpr unsigned char kFreeFill = 'F';
constexpr unsigned char kEndFill = 'E';
// Enough for any pooled type; the stride keeps every block on a multiple of this when the
// type needs it, since sizeof(T) is a multiple of alignof(T).
constexpr std::align_val_t kBufferAlignment{16};

// How much of the buffer is poisoned at once as the high-water mark advances.
constexpr uint32_t kPoisonChunkBytes = 64 * 1024;

uint32_t RoundUpToEight(uint32_t size) { return size == 0 ? 8 : (size + 7u) & ~7u; }

}  // namespace

Allocator::~Allocator() {
  mBuffer = nullptr;
  mTotalSize = 0;
}

BlockPool::BlockPool(uint32_t blockSize, uint32_t capacity) : mBlockSize(RoundUpToEight(blockSize)) {
  // A pool whose buffer cannot be had stays empty: every Allocate returns null.
  if (ReserveBuffer(capacity)) LinkAllBlocks();
}

BlockPool::~BlockPool() { ::operator delete[](mBuffer, kBufferAlignment); }

bool BlockPool::ReserveBuffer(uint32_t capacity) {
  // One block more than the capacity: the end block, which is never handed out.
  const uint64_t totalSize = uint64_t(mBlockSize) * (uint64_t(capacity) + 1);
  if (capacity == 0 || totalSize > UINT32_MAX) return false;
  mBuffer = static_cast<unsigned char*>(::operator new[](size_t(totalSize), kBufferAlignment, std::nothrow));
  if (!mBuffer) return false;
  mTotalSize = uint32_t(totalSize);
  mCapacity = capacity;
  mFirstBlock = mBuffer;
  mNextFree.reserve(capacity);
  mRequestedSize.reserve(capacity);
  mLive.reserve(capacity);
  std::memset(mFirstBlock + size_t(capacity) * mBlockSize, kEndFill, mBlockSize);
  return true;
}

void BlockPool::LinkAllBlocks() {
  mLiveCount = 0;
  mBytesInUse = 0;
  mHighWater = 0;
  mFreeHead = kNoBlock;
  mNextFree.clear();
  mRequestedSize.clear();
  mLive.clear();
  if (!mBuffer) return;
  // Whatever was reached before is poisoned again; the rest has never been touched.
  const uint32_t reached = mPoisonedEnd;
  mPoisonedEnd = 0;
  PoisonUpTo(reached);
}

void BlockPool::PoisonUpTo(uint32_t end) {
  const uint32_t chunkBlocks = kPoisonChunkBytes / mBlockSize + 1;
  end = end > mPoisonedEnd + chunkBlocks ? end : mPoisonedEnd + chunkBlocks;
  if (end > mCapacity) end = mCapacity;
  if (end <= mPoisonedEnd) return;
  std::memset(mFirstBlock + size_t(mPoisonedEnd) * mBlockSize, kFreeFill, size_t(end - mPoisonedEnd) * mBlockSize);
  mPoisonedEnd = end;
}

void* BlockPool::BlockAt(uint32_t index) const {
  return index < mCapacity ? mFirstBlock + size_t(index) * mBlockSize : nullptr;
}

uint32_t BlockPool::IndexOf(const void* block) const {
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = reinterpret_cast<uintptr_t>(mFirstBlock);
  if (!mFirstBlock || address < first) return kNoBlock;
  const uintptr_t offset = address - first;
  if (offset % mBlockSize != 0 || offset / mBlockSize >= mCapacity) return kNoBlock;
  return uint32_t(offset / mBlockSize);
}

bool BlockPool::IsLive(const void* block) const {
  const uint32_t index = IndexOf(block);
  return index < mHighWater && mLive[index];
}

void* BlockPool::Allocate(uint32_t size, uint32_t) {
  if (size > mBlockSize) return nullptr;
  uint32_t index = mFreeHead;
  if (index != kNoBlock) {
    mFreeHead = mNextFree[index];
  } else {
    // No freed block to reuse: the next untouched one, just past the high-water mark.
    if (mHighWater >= mCapacity) return nullptr;
    index = mHighWater++;
    mNextFree.push_back(kNoBlock);
    mRequestedSize.push_back(0);
    mLive.push_back(0);
    if (mHighWater >= mPoisonedEnd) PoisonUpTo(mHighWater + 1);
  }
  mLive[index] = 1;
  mRequestedSize[index] = size;
  mBytesInUse += size;
  ++mLiveCount;
  return BlockAt(index);
}

void BlockPool::Free(void* block) {
  const uint32_t index = IndexOf(block);
  if (index >= mHighWater || !mLive[index]) return;
  std::memset(block, kFreeFill, mBlockSize);
  mLive[index] = 0;
  mNextFree[index] = mFreeHead;
  mFreeHead = index;
  // Give back what was counted in, so the total cannot drift when a caller asked for less than a block.
  mBytesInUse -= mRequestedSize[index];
  mRequestedSize[index] = 0;
  --mLiveCount;
}

void BlockPool::Reset() { LinkAllBlocks(); }

}  // namespace Framework
