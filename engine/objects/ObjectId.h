#pragma once
#include <cstdint>
#include <string>

namespace Framework {

// 0 means no object.
using ObjectId = uint64_t;

// A fresh id: a per-thread tag, random bits, the time and a sequence number.
ObjectId GenerateObjectId();

// An object's own id: upper-case hexadecimal without leading zeros, with "-" before the fifth,
// ninth and thirteenth digit ("1A2B-3C4D-5E6F-7A8B").
std::string ObjectIdToText(ObjectId id);
// The dashed (or plain) hexadecimal form back; false when it is not one (empty, not hex, more
// than 16 digits).
bool ObjectIdFromText(const std::string& text, ObjectId& id);

// References to other objects are signed decimal 64-bit integers.
std::string ObjectIdToDecimal(ObjectId id);

}  // namespace Framework
