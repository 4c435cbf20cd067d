#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace Framework {

// The default number of usable blocks of every pool.
inline constexpr uint32_t kDefaultPoolCapacity = 10000;

// Fixed-block storage allocated once. Free blocks are poisoned with 'F' (and the end block with
// 'E') as a debugging aid; which blocks are live is kept in a state array of its own. The buffer
// is poisoned a chunk at a time ahead of the high-water mark, so memory follows use: pages no
// block has reached are never touched.
class Allocator {
 public:
  virtual ~Allocator();
  virtual void* Allocate(uint32_t size, uint32_t alignment) = 0;
  virtual void Free(void* block) = 0;
  virtual void Reset() = 0;

  uint32_t TotalSize() const { return mTotalSize; }
  uint32_t LiveCount() const { return mLiveCount; }
  uint32_t BytesInUse() const { return mBytesInUse; }

 protected:
  uint32_t mTotalSize = 0;
  uint32_t mLiveCount = 0;
  uint32_t mBytesInUse = 0;
  unsigned char* mBuffer = nullptr;
};

// Blocks of one size handed out from a free list: freed blocks are reused first (last freed,
// first reused), untouched ones in address order. The scan visits every live block once, in
// ascending address order, up to the high-water mark.
class BlockPool : public Allocator {
 public:
  BlockPool(uint32_t blockSize, uint32_t capacity = kDefaultPoolCapacity);
  ~BlockPool() override;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // Null when every block is taken.
  void* Allocate(uint32_t size, uint32_t alignment) override;
  // Blocks not from this pool, or already free, are ignored.
  void Free(void* block) override;
  // Returns every block at once; no destructor runs.
  void Reset() override;

  uint32_t BlockSize() const { return mBlockSize; }
  uint32_t Capacity() const { return mCapacity; }
  bool IsLive(const void* block) const;
  // One past the highest block handed out since the last reset, as a block index.
  uint32_t HighWaterIndex() const { return mHighWater; }
  // The block at an index (0 .. capacity - 1); null outside that range.
  void* BlockAt(uint32_t index) const;

  // Calls visit(block) for every live block in address order.
  template <typename Visit>
  void ForEachLiveBlock(Visit&& visit) const {
    for (uint32_t index = 0; index < mHighWater; ++index)
      if (mLive[index]) visit(static_cast<void*>(mFirstBlock + size_t(index) * mBlockSize));
  }

 private:
  static constexpr uint32_t kNoBlock = UINT32_MAX;

  bool ReserveBuffer(uint32_t capacity);
  // Empties the pool: no block live, the next one handed out is the first.
  void LinkAllBlocks();
  // Fills blocks with 'F' from the poisoned end up to at least block index end (a chunk at a time).
  void PoisonUpTo(uint32_t end);
  // The index of the block that starts at block, or kNoBlock when block is no block of this pool.
  uint32_t IndexOf(const void* block) const;

  uint32_t mBlockSize;  // the block stride: the requested size rounded up to a multiple of 8
  uint32_t mCapacity = 0;
  uint32_t mAlignment = 8;
  unsigned char* mFirstBlock = nullptr;
  uint32_t mFreeHead = kNoBlock;  // the last freed block; untouched blocks follow from the high-water mark
  uint32_t mHighWater = 0;
  uint32_t mPoisonedEnd = 0;  // blocks below this index have been filled with 'F' at least once
  // By block index, grown with the high-water mark.
  std::vector<uint32_t> mNextFree;       // free-list links
  std::vector<uint32_t> mRequestedSize;  // what Allocate was asked for
  std::vector<uint8_t> mLive;
};

// A pool of T-sized blocks. The pool only hands out storage; the caller constructs and destroys.
template <typename T>
class MemoryPool final : public BlockPool {
  static_assert(alignof(T) <= 16, "pool blocks are aligned to at most 16 bytes");

 public:
  explicit MemoryPool(uint32_t capacity = kDefaultPoolCapacity) : BlockPool(uint32_t(sizeof(T)), capacity) {}

  // Every live object of the pool in address order (after a reset: creation order).
  template <typename Visit>
  void ForEachLive(Visit&& visit) const {
    ForEachLiveBlock([&](void* block) { visit(*std::launder(static_cast<T*>(block))); });
  }
};

}  // namespace Framework
