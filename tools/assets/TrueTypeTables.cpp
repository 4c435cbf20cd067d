/*
 * Checks a font's bytes in stages, each relying on what the one before it proved. The directory
 * stage locates the tables and shows that they lie inside the data, the metrics stage sets the
 * glyph count and the loca format, and only then can the character maps and the glyph outlines be
 * walked. The byte readers do no bounds checks of their own, so a read must follow a range or
 * length check that covers it. The first failure ends the run and leaves its reason for the
 * caller.
 */
#include "TrueTypeTables.h"

#include <algorithm>
#include <vector>

namespace Assets {

namespace {

// Compound glyphs nested deeper than this are refused: the rasterizer follows them by recursion.
constexpr int kMaxComponentDepth = 8;

// Offsets count from the start of the data, even for a font inside a collection. 64-bit fields
// keep sums of 32-bit file values from wrapping.
struct Table {
  uint64_t offset = 0;
  uint64_t length = 0;
  bool found = false;
};

class FontBytes {
 public:
  FontBytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  // Compares by subtraction so that a huge count cannot overflow: with 100 bytes, 4 at offset 96
  // fit and 5 do not.
  bool Has(uint64_t at, uint64_t count) const { return at <= mSize && count <= mSize - at; }
  // Font numbers are big-endian: bytes 1 and 2 read as 258.
  uint16_t U16(uint64_t at) const { return uint16_t(mData[at] << 8 | mData[at + 1]); }
  int16_t S16(uint64_t at) const { return int16_t(U16(at)); }
  uint32_t U32(uint64_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }
  uint8_t U8(uint64_t at) const { return mData[at]; }

 private:
  const uint8_t* mData;
  size_t mSize;
};

// Holds only a reference to the bytes, so they must outlive it. The glyph count and loca format
// are unset until CheckMetrics has run.
struct Font {
  explicit Font(const FontBytes& fontBytes) : bytes(fontBytes) {}
  const FontBytes& bytes;
  Table cmap, head, hhea, hmtx, loca, glyf, maxp;
  uint32_t glyphCount = 0;
  bool longLoca = false;
};

// Returns false so that a caller can record the reason and leave in one statement.
bool Fail(std::string& reason, const std::string& why) {
  reason = why;
  return false;
}

bool ReadDirectory(Font& font, std::string& reason) {
  const FontBytes& bytes = font.bytes;
  uint64_t start = 0;  // a collection's first font, whose tables are baked
  if (bytes.Has(0, 16) && bytes.U32(0) == 0x74746366 /* 'ttcf' */) {
    const uint32_t collectionVersion = bytes.U32(4);
    if ((collectionVersion != 0x00010000 && collectionVersion != 0x00020000) || bytes.U32(8) == 0)
      return Fail(reason, "its font collection header is damaged");
    start = bytes.U32(12);
  }
  if (!bytes.Has(start, 12)) return Fail(reason, "it is too short for a font's offset table");
  const uint32_t version = bytes.U32(start);
  if (version != 0x00010000 && version != 0x74727565 /* 'true' */)
    return Fail(reason, "it is not a TrueType font (no TrueType offset table)");
  const uint16_t tableCount = bytes.U16(start + 4);
  if (!bytes.Has(start + 12, uint64_t(tableCount) * 16))
    return Fail(reason, "its table directory runs past the end of the file");
  const std::pair<const char*, Table*> wanted[] = {{"cmap", &font.cmap}, {"head", &font.head}, {"hhea", &font.hhea},
                                                   {"hmtx", &font.hmtx}, {"loca", &font.loca}, {"glyf", &font.glyf},
                                                   {"maxp", &font.maxp}};
  for (uint16_t i = 0; i < tableCount; ++i) {
    // A record is 16 bytes: tag, checksum, offset and length. The checksum is not compared.
    const uint64_t record = start + 12 + uint64_t(i) * 16;
    const Table table{bytes.U32(record + 8), bytes.U32(record + 12), true};
    // Holds for tables nobody asked for as well. Later stages depend on it: once a read is within
    // a table's length, it is within the data.
    if (!bytes.Has(table.offset, table.length)) return Fail(reason, "a table lies past the end of the file");
    for (const auto& [tag, slot] : wanted) {
      const uint32_t code = uint32_t(tag[0]) << 24 | uint32_t(tag[1]) << 16 | uint32_t(tag[2]) << 8 | uint32_t(tag[3]);
      // When a tag occurs twice, the first record wins.
      if (bytes.U32(record) == code && !slot->found) *slot = table;
    }
  }
  for (const auto& [tag, slot] : wanted)
    if (!slot->found) return Fail(reason, std::string("it has no ") + tag + " table");
  return true;
}

bool CheckMetrics(Font& font, std::string& reason) {
  const FontBytes& bytes = font.bytes;
  if (font.head.length < 54) return Fail(reason, "its head table is too short");
  if (font.hhea.length < 36) return Fail(reason, "its hhea table is too short");
  if (font.maxp.length < 6) return Fail(reason, "its maxp table is too short");
  const uint16_t locaFormat = bytes.U16(font.head.offset + 50);
  if (locaFormat > 1) return Fail(reason, "its head table names no known loca format");
  font.longLoca = locaFormat == 1;
  font.glyphCount = bytes.U16(font.maxp.offset + 4);
  if (font.glyphCount == 0) return Fail(reason, "it has no glyphs");
  // The pixel scale is the wanted height divided by ascent minus descent, so zero must not get
  // through. The descent is normally negative: 800 and -200 give 1000.
  if (bytes.S16(font.hhea.offset + 4) - bytes.S16(font.hhea.offset + 6) <= 0)
    return Fail(reason, "its hhea table gives no line height");
  const uint32_t longMetrics = bytes.U16(font.hhea.offset + 34);
  if (longMetrics == 0 || longMetrics > font.glyphCount) return Fail(reason, "its hhea table miscounts the metrics");
  // The first longMetrics glyphs take 4 bytes each and the rest only a 2-byte bearing: 5 glyphs
  // with 3 long metrics need 16 bytes.
  if (font.hmtx.length < uint64_t(longMetrics) * 4 + uint64_t(font.glyphCount - longMetrics) * 2)
    return Fail(reason, "its hmtx table is shorter than its glyph count");
  // There is one entry more than there are glyphs, because a glyph ends where the next begins. Ten
  // glyphs in the short format need 22 bytes.
  if (font.loca.length < uint64_t(font.glyphCount + 1) * (font.longLoca ? 4 : 2))
    return Fail(reason, "its loca table is shorter than its glyph count");
  return true;
}

// The subtable a format 4 map searches: the search fields come from the file, so every segment
// the binary search can land on is checked, not only the declared ones.
bool CheckSegmentMap(const FontBytes& bytes, uint64_t map) {
  if (!bytes.Has(map, 14)) return false;
  // The file stores this count and the search fields doubled, as byte sizes, hence the shifts.
  const uint64_t segments = bytes.U16(map + 6) >> 1;
  const uint64_t searchRange = bytes.U16(map + 8) >> 1;
  const uint64_t rangeShift = bytes.U16(map + 12) >> 1;
  const uint64_t ends = map + 14;
  // The search ends on the item rangeShift + the halvings of searchRange (at most searchRange - 1).
  const uint64_t lastItem = std::max(segments, rangeShift + std::max<uint64_t>(searchRange, 1)) - 1;
  if (segments == 0) return false;
  // Four arrays follow the header, with 2 bytes of padding after the first; the furthest read is
  // the last item's range offset. Three segments with lastItem 3 need 28 bytes.
  if (!bytes.Has(ends, (segments * 3 + 1 + lastItem) * 2 + 2)) return false;
  for (uint64_t item = 0; item <= lastItem; ++item) {
    const uint16_t start = bytes.U16(ends + segments * 2 + 2 + item * 2);
    const uint16_t last = bytes.U16(ends + item * 2);
    const uint64_t rangeOffsetAt = ends + segments * 6 + 2 + item * 2;
    const uint16_t rangeOffset = bytes.U16(rangeOffsetAt);
    // A zero range offset means the glyph comes from the delta alone, and a segment that ends
    // before it starts holds no characters, so neither reads the glyph array.
    if (rangeOffset == 0 || last < start) continue;
    // The range offset counts from its own position in the file. A segment from 65 to 90 reads 26
    // entries, or 52 bytes, from there.
    if (!bytes.Has(rangeOffsetAt + rangeOffset, (uint64_t(last - start) + 1) * 2)) return false;
  }
  return true;
}

bool CheckCharacterMap(const FontBytes& bytes, uint64_t map) {
  if (!bytes.Has(map, 4)) return false;
  switch (bytes.U16(map)) {
    case 0:
      return bytes.Has(map, bytes.U16(map + 2));
    case 4:
      return CheckSegmentMap(bytes, map);
    case 6:
      return bytes.Has(map, 10) && bytes.Has(map + 10, uint64_t(bytes.U16(map + 8)) * 2);
    case 12:
    case 13:
      return bytes.Has(map, 16) && bytes.Has(map + 16, uint64_t(bytes.U32(map + 12)) * 12);
    default:
      return false;
  }
}

// Every encoding the rasterizer may choose (Unicode, or Windows Unicode BMP or full) is checked.
bool CheckCmap(const Font& font, std::string& reason) {
  const FontBytes& bytes = font.bytes;
  const uint64_t cmap = font.cmap.offset;
  if (font.cmap.length < 4) return Fail(reason, "its cmap table is too short");
  const uint16_t encodings = bytes.U16(cmap + 2);
  if (font.cmap.length < 4 + uint64_t(encodings) * 8) return Fail(reason, "its cmap encodings run past the table");
  bool usable = false;
  for (uint16_t i = 0; i < encodings; ++i) {
    const uint64_t record = cmap + 4 + uint64_t(i) * 8;
    const uint16_t platform = bytes.U16(record), encoding = bytes.U16(record + 2);
    if (platform != 0 && !(platform == 3 && (encoding == 1 || encoding == 10))) continue;
    // The subtable offset is relative to the cmap table. One bad candidate refuses the font even
    // if another is sound, as either might be chosen.
    if (!CheckCharacterMap(bytes, cmap + bytes.U32(record + 4)))
      return Fail(reason, "a character map of its cmap table is damaged or of an unknown format");
    usable = true;
  }
  return usable || Fail(reason, "its cmap table has no Unicode character map");
}

// The glyph's bytes in glyf, from loca; an empty range is a glyph without outline.
bool GlyphRange(const Font& font, uint32_t glyph, uint64_t& begin, uint64_t& end) {
  const FontBytes& bytes = font.bytes;
  const uint64_t loca = font.loca.offset;
  // The short format stores half the byte offset, so 100 means 200.
  begin = font.longLoca ? bytes.U32(loca + glyph * 4) : uint64_t(bytes.U16(loca + glyph * 2)) * 2;
  end = font.longLoca ? bytes.U32(loca + glyph * 4 + 4) : uint64_t(bytes.U16(loca + glyph * 2 + 2)) * 2;
  return begin <= end && end <= font.glyf.length;
}

// A simple glyph: contour ends, instructions, then flags (with repeats) and the x and y deltas.
bool CheckOutline(const FontBytes& bytes, uint64_t glyph, uint64_t end, int contours, uint64_t& pointCount) {
  const uint64_t endPoints = glyph + 10;
  if (endPoints + uint64_t(contours) * 2 + 2 > end) return false;
  // The last contour end is the index of the last point: ends of 3 and 7 make 8 points.
  const uint32_t points = 1u + bytes.U16(endPoints + uint64_t(contours) * 2 - 2);
  uint64_t at = endPoints + uint64_t(contours) * 2 + 2 + bytes.U16(endPoints + uint64_t(contours) * 2);
  // Two extra points per contour are counted on top of the stored ones, so 8 points in 2 contours
  // count as 12.
  pointCount = points + 2 * uint64_t(contours);
  std::vector<uint8_t> flags(points);
  uint8_t flag = 0;
  for (uint32_t i = 0, repeats = 0; i < points; ++i) {
    if (repeats == 0) {
      if (at >= end) return false;
      flag = bytes.U8(at++);
      // Bit 8 says that the next byte tells how many further points share this flag.
      if (flag & 8) {
        if (at >= end) return false;
        repeats = bytes.U8(at++);
      }
    } else {
      --repeats;
    }
    flags[i] = flag;
  }
  // All x deltas come first, then all y deltas. A short delta takes one byte; otherwise the second
  // bit means unchanged and takes none, and without it the delta takes two.
  for (const auto& [shortBit, sameBit] : {std::pair<uint8_t, uint8_t>{2, 16}, std::pair<uint8_t, uint8_t>{4, 32}})
    for (uint8_t pointFlag : flags)
      at += (pointFlag & shortBit) ? 1 : (pointFlag & sameBit) ? 0 : 2;
  return at <= end;
}

// Walks glyphs once each and counts the points the rasterizer will hold for each (compounds add
// their components'), so neither a cycle of components nor nesting that multiplies them passes.
class GlyphWalk {
 public:
  explicit GlyphWalk(const Font& font)
      : mFont(font), mPoints(font.glyphCount, kUnvisited), mNesting(font.glyphCount, 0) {}

  // A finished glyph returns at once, which keeps shared components cheap. Meeting one still
  // marked as visiting means that it contains itself.
  bool Check(uint32_t glyph, int depth = 0) {
    if (mPoints[glyph] >= 0) return true;
    if (mPoints[glyph] == kVisiting || depth > kMaxComponentDepth) return false;
    mPoints[glyph] = kVisiting;
    uint64_t points = 0;
    // Depth alone misses chains whose lower parts were finished earlier. If each glyph from 1 on
    // uses the one before it, no call goes deep, yet the nesting grows by one each time and glyph
    // 9 is refused.
    if (!Measure(glyph, depth, points) || points > kMaxGlyphPoints || mNesting[glyph] > kMaxComponentDepth) return false;
    mPoints[glyph] = int64_t(points);
    return true;
  }

 private:
  static constexpr int64_t kUnvisited = -1, kVisiting = -2;
  static constexpr uint64_t kMaxGlyphPoints = uint64_t(1) << 20;

  bool Measure(uint32_t glyph, int depth, uint64_t& points) {
    uint64_t begin = 0, end = 0;
    if (!GlyphRange(mFont, glyph, begin, end)) return false;
    if (begin == end) return true;
    // The glyph header is 10 bytes, the contour count and the bounding box.
    if (end - begin < 10) return false;
    const uint64_t start = mFont.glyf.offset + begin;
    const int contours = mFont.bytes.S16(start);
    if (contours > 0) return CheckOutline(mFont.bytes, start, mFont.glyf.offset + end, contours, points);
    if (contours < 0) return Components(start + 10, mFont.glyf.offset + end, depth, mNesting[glyph], points);
    return true;
  }

  // A compound glyph: each component names another glyph, placed by x and y offsets.
  bool Components(uint64_t at, uint64_t end, int depth, int& nesting, uint64_t& points) {
    const FontBytes& bytes = mFont.bytes;
    for (bool more = true; more;) {
      if (at + 4 > end) return false;
      const uint16_t flags = bytes.U16(at);
      const int16_t component = bytes.S16(at + 2);
      at += 4;
      if (!(flags & 2)) return false;  // placed by matching points: the rasterizer cannot do that
      // Bit 1 selects 16-bit offsets instead of 8-bit ones. The scale after them takes 2 bytes for
      // one factor, 4 for separate x and y, or 8 for a full matrix.
      at += (flags & 1) ? 4 : 2;
      at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
      if (at > end || component < 0 || uint32_t(component) >= mFont.glyphCount) return false;
      if (!Check(uint32_t(component), depth + 1)) return false;
      // The count cannot be a negative marker here, because Check has just succeeded.
      points += uint64_t(mPoints[uint32_t(component)]);
      nesting = std::max(nesting, mNesting[uint32_t(component)] + 1);
      // Testing inside the loop stops a long component list early and keeps the sum far from
      // overflow.
      if (points > kMaxGlyphPoints) return false;
      more = flags & 32;
    }
    return true;
  }

  const Font& mFont;
  std::vector<int64_t> mPoints;
  std::vector<int> mNesting;  // how deep the glyph's components go
};

}  // namespace

bool CheckTrueTypeTables(const uint8_t* data, size_t size, std::string& reason) {
  const FontBytes bytes(data, size);
  Font font(bytes);
  if (!ReadDirectory(font, reason) || !CheckMetrics(font, reason) || !CheckCmap(font, reason)) return false;
  GlyphWalk walk(font);
  for (uint32_t glyph = 0; glyph < font.glyphCount; ++glyph)
    if (!walk.Check(glyph)) return Fail(reason, "glyph " + std::to_string(glyph) + " is damaged");
  return true;
}

}  // namespace Assets
