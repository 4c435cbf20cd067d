#include "objects/MemoryPool.h"

#include <cstring>

namespace Framework {

namespace {

constexpr unsigned char kFreeFill = 'F';
constexpr unsigned char kEndFill = 'E';
// Enough for any pooled type; the stride keeps every block on a multiple of this when the
// type needs it, since sizeof(T) is a multiple of alignof(T).
constexpr std::align_val_t kBufferAlignment{16};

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
  mNextFree.resize(capacity);
  mRequestedSize.resize(capacity);
  mLive.resize(capacity);
  return true;
}

void BlockPool::LinkAllBlocks() {
  mLiveCount = 0;
  mBytesInUse = 0;
  mHighWater = 0;
  mFreeHead = mCapacity > 0 ? 0 : kNoBlock;
  if (!mBuffer) return;
  std::memset(mBuffer, kFreeFill, mTotalSize);
  std::memset(mFirstBlock + size_t(mCapacity) * mBlockSize, kEndFill, mBlockSize);
  for (uint32_t index = 0; index < mCapacity; ++index) {
    mNextFree[index] = index + 1 < mCapacity ? index + 1 : kNoBlock;
    mRequestedSize[index] = 0;
    mLive[index] = 0;
  }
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
  return index != kNoBlock && mLive[index];
}

void* BlockPool::Allocate(uint32_t size, uint32_t) {
  if (mFreeHead == kNoBlock || size > mBlockSize) return nullptr;
  const uint32_t index = mFreeHead;
  mFreeHead = mNextFree[index];
  mLive[index] = 1;
  mRequestedSize[index] = size;
  mBytesInUse += size;
  ++mLiveCount;
  if (index + 1 > mHighWater) mHighWater = index + 1;
  return BlockAt(index);
}

void BlockPool::Free(void* block) {
  const uint32_t index = IndexOf(block);
  if (index == kNoBlock || !mLive[index]) return;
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
