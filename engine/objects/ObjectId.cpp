/*
 * Makes 64-bit object ids and converts them to and from text. GenerateObjectId packs four 16-bit
 * fields, taking the thread hash and the random bits from a per-thread source that is seeded on
 * first use and again after a fork. The text functions keep no state.
 */
#include "objects/ObjectId.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <ctime>
#include <random>
#include <thread>

namespace Framework {

namespace {

constexpr uint32_t kSequenceWrap = 65535;
constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr uint16_t kIdSalt = 0x1337;

uint32_t gIdCounter = 0;
uint16_t gLastTimeHash = 0;

// XORs the four 16-bit quarters: 0x0001000200030004 gives 1 ^ 2 ^ 3 ^ 4 = 4.
uint16_t FoldTo16Bits(uint64_t value) {
  return uint16_t((value >> 48) ^ (value >> 32) ^ (value >> 16) ^ value);
}

uint16_t CurrentTimeHash() { return FoldTo16Bits(uint64_t(std::time(nullptr))); }

uint64_t HashOfThreadId(uint32_t threadId) {
  uint64_t hash = kFnvOffsetBasis;
  for (int byte = 0; byte < 4; ++byte) {
    hash ^= (threadId >> (8 * byte)) & 0xFF;
    hash *= kFnvPrime;
  }
  return hash;
}

// What each thread asks of the kernel once: its id's hash, and the seed of its generator from
// the random device (reading the device for every id cost most of an object's creation).
struct ThreadIdSource {
  bool ready = false;
  uint64_t threadHash = 0;
  std::mt19937 generator;
};

thread_local ThreadIdSource tIdSource;

// A forked child has a thread id of its own and must not repeat its parent's random bits.
void ForgetIdSourceInChild() { tIdSource.ready = false; }

ThreadIdSource& IdSource() {
  if (!tIdSource.ready) {
    // The static registers the handler once per process, whichever thread comes first. The handler
    // runs in the thread that forked, the sole one in the child, so clearing that thread's source
    // is enough.
    static const int registered = pthread_atfork(nullptr, nullptr, ForgetIdSourceInChild);
    (void)registered;
    tIdSource.threadHash = HashOfThreadId(uint32_t(syscall(SYS_gettid)));
    tIdSource.generator.seed(std::random_device{}());
    tIdSource.ready = true;
  }
  return tIdSource;
}

}  // namespace

ObjectId GenerateObjectId() {
  if (gIdCounter == kSequenceWrap) {
    uint16_t hash = CurrentTimeHash();
    while (hash == gLastTimeHash) {
      std::this_thread::sleep_for(std::chrono::microseconds(1));
      hash = CurrentTimeHash();
    }
    gLastTimeHash = hash;
  }
  const uint16_t sequence = uint16_t(gIdCounter);
  ++gIdCounter;
  const uint16_t time = CurrentTimeHash();
  ThreadIdSource& source = IdSource();
  const uint16_t random = uint16_t(source.generator());
  const uint64_t threadHash = source.threadHash;
  const uint16_t top = uint16_t(kIdSalt ^ (uint16_t(threadHash) ^ gLastTimeHash) ^ uint16_t((threadHash + 1) >> 16));
  // Fields 0x1A2B, 0x3C4D, 0x5E6F and 0x7A8B make 0x1A2B3C4D5E6F7A8B.
  return (uint64_t(top) << 48) | (uint64_t(random) << 32) | (uint64_t(time) << 16) | sequence;
}

std::string ObjectIdToText(ObjectId id) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // Runs at least once, so 0 gives "0" and not an empty text.
  do {
    hex.insert(hex.begin(), kDigits[id & 0xF]);
    id >>= 4;
  } while (id != 0);
  std::string text;
  for (size_t i = 0; i < hex.size(); ++i) {
    // Groups count from the left, so 0x12345 becomes "1234-5".
    if (i == 4 || i == 8 || i == 12) text += '-';
    text += hex[i];
  }
  return text;
}

// Dashes are skipped wherever they stand, and id is written on success alone. "0" parses as 0, so
// a caller that needs a real object must test for it.
bool ObjectIdFromText(const std::string& text, ObjectId& id) {
  ObjectId value = 0;
  int digits = 0;
  for (char c : text) {
    if (c == '-') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c)) || ++digits > 16) return false;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
    value = (value << 4) | ObjectId(digit);
  }
  if (digits == 0) return false;
  id = value;
  return true;
}

// Ids with the top bit set come out negative: all 64 bits set gives "-1".
std::string ObjectIdToDecimal(ObjectId id) { return std::to_string(int64_t(id)); }

}  // namespace Framework
