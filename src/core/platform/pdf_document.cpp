// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf_document.h"

#include "platform/codepage.h"
#include "platform/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>
#include <utility>

#include <zlib.h>

namespace quental {
namespace {

// --- TrueType tables ---

std::uint16_t U16(std::string_view s, std::size_t at) {
    // Both readers of font tables check bounds here, so any offset read from a damaged table
    // raises IoError instead of reading past the end.
    if (at + 2 > s.size()) {
        throw IoError("The report's font is damaged");
    }
    // Big-endian, as TrueType stores numbers: bytes 0x01 0x02 read as 0x0102, that is 258.
    return static_cast<std::uint16_t>((static_cast<unsigned char>(s[at]) << 8) |
                                      static_cast<unsigned char>(s[at + 1]));
}

std::int16_t S16(std::string_view s, std::size_t at) {
    // Same two bytes taken as two's complement, so 0xFFFF reads as -1.
    return static_cast<std::int16_t>(U16(s, at));
}

std::uint32_t U32(std::string_view s, std::size_t at) {
    // Two big-endian halves; U16 checks each half's bounds, so a value cut short at the end of the
    // table throws.
    return (static_cast<std::uint32_t>(U16(s, at)) << 16) | U16(s, at + 2);
}

// Writes the low 16 bits of V big-endian in place; the caller must make sure At + 1 is inside S,
// since nothing checks it here.
void Set16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>((v >> 8) & 0xFF);
    s[at + 1] = static_cast<char>(v & 0xFF);
}

void Add16(std::string& s, std::uint32_t v) {
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
}

// Appends V as four big-endian bytes, high half first.
void Add32(std::string& s, std::uint32_t v) {
    Add16(s, v >> 16);
    Add16(s, v & 0xFFFF);
}

// The glyph of a character by the font's Unicode map (formats 4 and 12); 0 when it has none.
class CharacterMap {
public:
    // Scans the encoding records and keeps the best-ranked subtable: format 12 on platform 0 or 3
    // ranks above format 4 on platform 0 or on platform 3 with encoding 1, and among equal ranks
    // the first found wins. Other subtables are ignored, and a map with none of these throws.
    explicit CharacterMap(std::string_view cmap) : cmap_(cmap) {
        const std::uint16_t tables = U16(cmap, 2);
        std::size_t best = 0;
        int bestRank = 0;
        for (std::uint16_t i = 0; i < tables; ++i) {
            const std::size_t record = 4 + 8u * i;
            const std::uint16_t platform = U16(cmap, record);
            const std::uint16_t encoding = U16(cmap, record + 2);
            const std::uint32_t offset = U32(cmap, record + 4);
            const std::uint16_t format = U16(cmap, offset);
            int rank = 0;
            if (format == 12 && (platform == 3 || platform == 0)) {
                rank = 3;
            } else if (format == 4 && ((platform == 3 && encoding == 1) || platform == 0)) {
                rank = 2;
            }
            if (rank > bestRank) {
                bestRank = rank;
                best = offset;
            }
        }
        if (bestRank == 0) {
            throw IoError("The report's font has no Unicode character map");
        }
        // The chosen subtable's offset and format are all that Glyph needs; CMAP_ keeps viewing
        // the caller's string, which must outlive this object.
        table_ = best;
        format_ = U16(cmap, best);
    }

    // Looks up C by a linear scan of the chosen subtable's groups or segments; 0 is the glyph that
    // shows a missing character.
    std::uint16_t Glyph(char32_t c) const {
        if (format_ == 12) {
            // Format 12: the group count sits at offset 12, and groups of 12 bytes (first code,
            // last code, first glyph) start at 16. For a group 0x400 to 0x44F starting at glyph
            // 300, U+0410 gives 300 + 0x10 = 316.
            const std::uint32_t groups = U32(cmap_, table_ + 12);
            for (std::uint32_t g = 0; g < groups; ++g) {
                const std::size_t at = table_ + 16 + 12u * g;
                const std::uint32_t first = U32(cmap_, at);
                const std::uint32_t last = U32(cmap_, at + 4);
                if (c >= first && c <= last) {
                    return static_cast<std::uint16_t>(U32(cmap_, at + 8) + (c - first));
                }
            }
            return 0;
        }
        // Format 4 only covers 16-bit codes.
        if (c > 0xFFFF) {
            return 0;
        }
        // The table stores the segment count doubled. After the end codes there are two pad bytes,
        // hence the + 2 before the start codes; then come the deltas and the range offsets, each
        // an array of SEGMENTS entries.
        const std::size_t segments = U16(cmap_, table_ + 6) / 2u;
        const std::size_t ends = table_ + 14;
        const std::size_t starts = ends + 2 * segments + 2;
        const std::size_t deltas = starts + 2 * segments;
        const std::size_t rangeOffsets = deltas + 2 * segments;
        for (std::size_t i = 0; i < segments; ++i) {
            // Segments are sorted by end code, so the first segment whose end is at or above C is
            // the only one that can hold it; if C lies below that segment's start, C is unmapped.
            if (c > U16(cmap_, ends + 2 * i)) {
                continue;
            }
            const std::uint16_t start = U16(cmap_, starts + 2 * i);
            if (c < start) {
                return 0;
            }
            const std::uint16_t delta = U16(cmap_, deltas + 2 * i);
            const std::uint16_t rangeOffset = U16(cmap_, rangeOffsets + 2 * i);
            if (rangeOffset == 0) {
                // The uint16 cast wraps the sum modulo 65536, so a delta of 0xFFFF subtracts one.
                return static_cast<std::uint16_t>(c + delta);
            }
            // A nonzero range offset counts bytes from where that offset is itself stored to the
            // glyph of the segment's start code; each further code is two bytes on.
            const std::size_t at = rangeOffsets + 2 * i + rangeOffset + 2 * (c - start);
            const std::uint16_t glyph = U16(cmap_, at);
            // Glyph 0 from the array means missing and takes no delta.
            return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
        }
        return 0;
    }

private:
    std::string_view cmap_;
    std::size_t table_ = 0;
    std::uint16_t format_ = 0;
};

// Sums the table as big-endian 32-bit words, wrapping on overflow; a length not a multiple of four
// is padded with zero bytes. For example, 5 bytes make two words, the second holding one byte in
// its top place.
std::uint32_t Checksum(std::string_view table) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            word = (word << 8) | (i + k < table.size() ? static_cast<unsigned char>(table[i + k]) : 0u);
        }
        sum += word;
    }
    return sum;
}

// A font file of the tables given, sorted by tag.
std::string FontFile(const std::map<std::string, std::string>& tables) {
    // The table directory's search fields: POWER is the largest power of two not above COUNT and
    // LOG its exponent. With 11 tables: power 8, log 3, search range 128, range shift 176 - 128 =
    // 48.
    const auto count = static_cast<std::uint16_t>(tables.size());
    std::uint16_t power = 1;
    std::uint16_t log = 0;
    while (power * 2 <= count) {
        power = static_cast<std::uint16_t>(power * 2);
        ++log;
    }
    std::string file;
    Add32(file, 0x00010000);
    Add16(file, count);
    Add16(file, power * 16u);
    Add16(file, log);
    Add16(file, count * 16u - power * 16u);
    // Table data starts after the 12-byte header and one 16-byte record per table; the map's tag
    // order gives the sorted directory the format asks for.
    std::size_t offset = 12 + 16u * count;
    std::string data;
    for (const auto& [tag, table] : tables) {
        file += tag;
        Add32(file, Checksum(table));
        Add32(file, static_cast<std::uint32_t>(offset + data.size()));
        Add32(file, static_cast<std::uint32_t>(table.size()));
        data += table;
        // Each table is padded to a multiple of four bytes, so the next offset stays aligned; the
        // recorded length stays the unpadded one.
        data.append((4 - table.size() % 4) % 4, '\0');
    }
    return file + data;
}

// The byte of code page 1251 that a text of the report shows for Byte: control characters
// (which no report text holds) as "?".
char32_t CharacterOf(unsigned char byte) {
    // Bytes below 0x20 and 0x7F map to '?'; every other byte goes through the code page table.
    return byte < 0x20 || byte == 0x7F ? U'?' : static_cast<char32_t>(From1251(byte));
}

} // namespace

// Builds a subset font from the tables TABLE returns by tag, where an empty string means the font
// lacks that table. Byte N of code page 1251 becomes glyph N, so PDF text can use the bytes as
// they are and a width array of 256 entries.
PdfFont PdfFont::FromTrueTypeTables(const std::function<std::string(const char* tag)>& table,
                                    const std::string& name) {
    std::map<std::string, std::string> in;
    for (const char* tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap"}) {
        in[tag] = table(tag);
        if (in[tag].empty()) {
            throw IoError(std::string("The report's font has no TrueType table ") + tag + ": " +
                          name);
        }
    }
    const std::string& head = in["head"];
    const std::string& hhea = in["hhea"];
    const std::string& hmtx = in["hmtx"];
    const std::string& loca = in["loca"];
    const std::string& glyf = in["glyf"];
    // Standard offsets: head 18 is units per em and head 50 the loca format (nonzero for 32-bit
    // offsets); maxp 4 is the glyph count and hhea 34 the number of full horizontal metrics.
    const std::uint16_t unitsPerEm = U16(head, 18);
    const bool longOffsets = S16(head, 50) != 0;
    const std::uint16_t glyphs = U16(in["maxp"], 4);
    const std::uint16_t metrics = U16(hhea, 34);
    // Each of these values later divides or is reduced by one, so zero is rejected as damage.
    if (unitsPerEm == 0 || metrics == 0 || glyphs == 0) {
        throw IoError("The report's font is damaged: " + name);
    }
    // Yields a glyph's outline bytes from loca and glyf; an index past the glyph count yields no
    // bytes, which the new font keeps as an empty glyph.
    auto glyphData = [&](std::uint16_t g) -> std::string_view {
        if (g >= glyphs) {
            return {};
        }
        // Short loca entries store half the offset: entries 5 and 9 mean bytes 10 to 18 of glyf.
        const std::size_t from = longOffsets ? U32(loca, 4u * g) : 2u * U16(loca, 2u * g);
        const std::size_t to = longOffsets ? U32(loca, 4u * g + 4) : 2u * U16(loca, 2u * g + 2);
        if (to < from || to > glyf.size()) {
            throw IoError("The report's font is damaged: " + name);
        }
        return std::string_view(glyf).substr(from, to - from);
    };
    // Glyphs past the full metrics share the last full advance. With 3 metrics, glyph 5 takes the
    // advance at offset 8.
    auto advance = [&](std::uint16_t g) { return U16(hmtx, 4u * std::min<std::uint16_t>(g, metrics - 1u)); };
    auto sideBearing = [&](std::uint16_t g) -> std::int16_t {
        // The side bearings of those later glyphs follow the metrics pairs as a plain array: with
        // 3 metrics, glyph 5's bearing is at 12 + 2 * 2 = 16.
        return g < metrics ? S16(hmtx, 4u * g + 2) : S16(hmtx, 4u * metrics + 2u * (g - metrics));
    };

    // The new order: glyph N is the glyph of byte N of code page 1251; the parts of composite
    // glyphs follow, their references renumbered.
    const CharacterMap cmap(in["cmap"]);
    // Bytes below 0x20 stay at glyph 0 and show nothing.
    std::vector<std::uint16_t> order(256, 0);
    for (int b = 0x20; b < 256; ++b) {
        order[static_cast<std::size_t>(b)] = cmap.Glyph(CharacterOf(static_cast<unsigned char>(b)));
    }
    // Only parts are recorded here, so a glyph that also has a byte of its own gets a second copy
    // when used as a part. The same part used twice keeps one new number.
    std::map<std::uint16_t, std::uint16_t> parts; // original glyph -> its new number
    std::vector<std::string> outlines;
    // ORDER grows inside the loop, and the size is checked each pass, so appended parts are
    // visited too and the parts of nested composites get renumbered as well.
    for (std::size_t n = 0; n < order.size(); ++n) {
        // A copy of the outline, so renumbering never touches the source glyf table.
        std::string data(glyphData(order[n]));
        // A negative contour count marks a composite; its component records start after the
        // 10-byte glyph header.
        if (data.size() >= 10 && S16(data, 0) < 0) {
            // A composite glyph: flags, glyph, arguments and scale, for each part.
            std::size_t at = 10;
            for (bool more = true; more;) {
                const std::uint16_t flags = U16(data, at);
                const std::uint16_t part = U16(data, at + 2);
                auto [it, added] = parts.emplace(part, static_cast<std::uint16_t>(order.size()));
                if (added) {
                    order.push_back(part);
                }
                Set16(data, at + 2, it->second);
                // Each record has 4 bytes of flags and glyph, then 4 bytes of arguments when flag
                // 0x0001 says they are words, otherwise 2. It then has an optional scale of 2, 4
                // or 8 bytes by flags 0x0008, 0x0040 and 0x0080, and flag 0x0020 says another
                // record follows.
                at += 4 + ((flags & 0x0001) != 0 ? 4 : 2);
                at += (flags & 0x0008) != 0 ? 2 : (flags & 0x0040) != 0 ? 4 : (flags & 0x0080) != 0 ? 8 : 0;
                more = (flags & 0x0020) != 0;
            }
        }
        outlines.push_back(std::move(data));
    }

    std::map<std::string, std::string> out;
    std::string newGlyf;
    std::string newLoca;
    std::string newHmtx;
    // New loca entries are all 32-bit offsets, which is why head is set to long offsets below.
    // Each outline is padded to an even length, and each glyph gets a full metric pair.
    for (std::size_t n = 0; n < order.size(); ++n) {
        Add32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
        newGlyf += outlines[n];
        newGlyf.append(newGlyf.size() % 2, '\0');
        Add16(newHmtx, advance(order[n]));
        Add16(newHmtx, static_cast<std::uint16_t>(sideBearing(order[n])));
    }
    // The closing loca entry marks the end of the last glyph.
    Add32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
    const auto count = static_cast<std::uint32_t>(order.size());
    out["glyf"] = std::move(newGlyf);
    out["loca"] = std::move(newLoca);
    out["hmtx"] = std::move(newHmtx);
    out["head"] = head;
    Set16(out["head"], 8, 0); // the whole file's checksum adjustment, which readers ignore
    Set16(out["head"], 10, 0);
    Set16(out["head"], 50, 1); // long offsets
    out["hhea"] = hhea;
    // Every glyph now has a full metric, so the metric count equals the glyph count; Set16 keeps
    // the low 16 bits.
    Set16(out["hhea"], 34, count);
    out["maxp"] = in["maxp"];
    Set16(out["maxp"], 4, count);
    std::string post;
    Add32(post, 0x00030000); // no glyph names
    // A 32-byte post table: the version word, then zeros.
    post.append(28, '\0');
    out["post"] = post;
    // Byte N is glyph N: a Macintosh map of bytes, and a symbol map of U+F000 + N.
    std::string map;
    // The table header: version 0 and two subtables, the first at offset 20.
    Add16(map, 0);
    Add16(map, 2);
    Add16(map, 1);
    Add16(map, 0);
    Add32(map, 20);
    Add16(map, 3);
    Add16(map, 0);
    // The second subtable starts after the 20-byte header and the 262-byte first one: its 6-byte
    // header plus 256 glyph bytes.
    Add32(map, 20 + 262);
    Add16(map, 0);
    Add16(map, 262);
    Add16(map, 0);
    // Format 0 body: byte B maps to glyph B.
    for (int b = 0; b < 256; ++b) {
        map += static_cast<char>(b);
    }
    for (const std::uint32_t v : {4u, 32u, 0u, 4u, 4u, 1u, 0u, 0xF0FFu, 0xFFFFu, 0u, 0xF000u,
                                  0xFFFFu, 0x1000u, 1u, 0u, 0u}) {
        Add16(map, v);
    }
    out["cmap"] = map;
    // Hinting tables are copied as they are when present, since the renumbered glyphs keep their
    // instructions; tables not named here are left out.
    for (const char* tag : {"cvt ", "fpgm", "prep"}) {
        if (std::string t = table(tag); !t.empty()) {
            out[tag] = std::move(t);
        }
    }

    PdfFont font;
    font.name_ = name;
    font.file_ = FontFile(out);
    // Font units become thousandths of the font size: with 2048 units per em, an advance of 1229
    // gives 1229000 / 2048 = 600.1, rounded to 600.
    auto thousandths = [unitsPerEm](int v) { return static_cast<int>(std::lround(v * 1000.0 / unitsPerEm)); };
    for (int b = 0; b < 256; ++b) {
        font.advances_[static_cast<std::size_t>(b)] = thousandths(advance(order[static_cast<std::size_t>(b)]));
    }
    font.ascent_ = thousandths(S16(hhea, 4));
    font.descent_ = thousandths(S16(hhea, 6));
    // Cap height is estimated as seven tenths of the ascent.
    font.capHeight_ = font.ascent_ * 7 / 10;
    font.box_ = {thousandths(S16(head, 36)), thousandths(S16(head, 38)), thousandths(S16(head, 40)),
                 thousandths(S16(head, 42))};
    return font;
}

// Sums the thousandths of each byte and scales by SIZE: two bytes of 500 at size 10 give 10
// points.
double PdfFont::Width(std::string_view text, double size) const {
    long sum = 0;
    for (const char c : text) {
        sum += advances_[static_cast<unsigned char>(c)];
    }
    return static_cast<double>(sum) * size / 1000;
}

// Text that fits is returned whole. Otherwise it keeps the longest prefix that fits in WIDTH less
// the width of byte \x85, then appends that byte. When even that byte is wider than WIDTH, the
// result is that byte alone.
std::string PdfFont::Elided(std::string_view text, double size, double width) const {
    if (Width(text, size) <= width) {
        return std::string(text);
    }
    const double room = width - Width("\x85", size);
    std::size_t keep = 0;
    double used = 0;
    while (keep < text.size()) {
        used += advances_[static_cast<unsigned char>(text[keep])] * size / 1000;
        if (used > room) {
            break;
        }
        ++keep;
    }
    return std::string(text.substr(0, keep)) + "\x85";
}

namespace {

// A number with at most two decimals and a space after it.
void AppendNumber(std::string& out, double v) {
    // Rounding to hundredths first decides every digit: -1.5 gives -150 and "-1.5 ", 2.05 gives
    // "2.05 ", 3 gives "3 ", and -0.004 rounds to 0 and prints "0 " with no sign.
    long long n = std::llround(v * 100);
    char text[32];
    char* p = text;
    if (n < 0) {
        *p++ = '-';
        n = -n;
    }
    // The buffer fits the longest long long with sign, two decimals and the space.
    p = std::to_chars(p, text + sizeof text, n / 100).ptr;
    if (const long long cents = n % 100; cents != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) {
            *p++ = static_cast<char>('0' + cents % 10);
        }
    }
    *p++ = ' ';
    out.append(text, static_cast<std::size_t>(p - text));
}

// The drawing of a bar of Mark in the rectangle (X, Y, W, H) of PDF space (Y its bottom):
// greys for 3 to 5, hatchings on white for 1 and 2, outlined in black.
void AppendBar(std::string& out, double x, double y, double w, double h, int mark,
               double lineWidth, double hatchStep) {
    // All output is PDF content operators; the state is saved with q and restored with Q, so width
    // and colours do not leak to later drawing.
    auto num = [&out](double v) { AppendNumber(out, v); };
    auto rect = [&] {
        num(x);
        num(y);
        num(w);
        num(h);
        out += "re ";
    };
    out += "q ";
    num(lineWidth);
    out += "w 0 G ";
    // Marks 3 to 5 are filled rectangles of the fixed greys below, stroked black by B.
    if (mark >= 3) {
        out += mark == 3 ? "0.745 g " : mark == 4 ? "0.431 g " : "0.118 g ";
        rect();
        out += "B Q\n";
        return;
    }
    // Marks 1 and 2 fill white, then reuse the same rectangle as the clip path (W n), so that the
    // hatch lines are cut at its edges.
    out += "1 g ";
    rect();
    out += "B ";
    rect();
    out += "W n ";
    // Lines at 45 degrees across the rectangle, and for mark 1 the other way too.
    for (double k = -h; k < w; k += hatchStep) {
        num(x + k);
        num(y);
        out += "m ";
        num(x + k + h);
        num(y + h);
        out += "l ";
        // The mirrored lines make mark 1 cross-hatched, telling it apart from mark 2.
        if (mark == 1) {
            num(x + w - k);
            num(y);
            out += "m ";
            num(x + w - k - h);
            num(y + h);
            out += "l ";
        }
    }
    out += "S Q\n";
}

// One-shot zlib compression: an output buffer of deflateBound's size lets a single Z_FINISH call
// finish the stream, and anything short of Z_STREAM_END throws. Empty input still yields a
// complete stream.
std::string Deflate(std::string_view data) {
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) {
        throw IoError("Cannot compress the report");
    }
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    // The length is read before deflateEnd releases the stream.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) {
        throw IoError("Cannot compress the report");
    }
    return out;
}

// The font of bars: each a glyph 600 units wide (1000 units the font size) standing on the
// baseline, mark / 5 of the size high, with a little room on both sides.
constexpr int BarAdvance = 600;
constexpr unsigned char NoBar = 0x96; // the en dash, which the reports show for "not marked"

// Two uppercase hex digits of the low byte; Hex4 gives four, so 0x0410 becomes "0410".
std::string Hex2(unsigned v) {
    const char* digits = "0123456789ABCDEF";
    return {digits[(v >> 4) & 15], digits[v & 15]};
}

std::string Hex4(unsigned v) {
    return Hex2(v >> 8) + Hex2(v & 0xFF);
}

// A map from the bytes of a text to their characters, for readers that take text out of the
// document. Bars are read as spaces.
std::string ToUnicodeMap(bool bars) {
    std::vector<std::pair<unsigned, unsigned>> pairs;
    if (bars) {
        for (unsigned b = '1'; b <= '5'; ++b) {
            pairs.emplace_back(b, 0x20);
        }
        pairs.emplace_back(NoBar, 0x20);
    } else {
        for (unsigned b = 0x20; b < 256; ++b) {
            pairs.emplace_back(b, static_cast<unsigned>(CharacterOf(static_cast<unsigned char>(b))));
        }
    }
    std::string map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    // Mappings go in blocks of at most 100 entries, the limit for a bfchar block: 224 text pairs
    // make blocks of 100, 100 and 24.
    for (std::size_t i = 0; i < pairs.size(); i += 100) {
        const std::size_t n = std::min<std::size_t>(100, pairs.size() - i);
        map += std::to_string(n) + " beginbfchar\n";
        for (std::size_t k = i; k < i + n; ++k) {
            map += "<" + Hex2(pairs[k].first) + "> <" + Hex4(pairs[k].second) + ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMapName exch defineresource pop\nend\nend\n";
    return map;
}

} // namespace

// Object numbers are reserved up front, so pages and forms can refer to the catalog, resources and
// fonts before Finish writes them. The fonts take one number for each text font plus a last one
// for the bar font.
PdfDocument::PdfDocument(std::vector<PdfFont> fonts, std::function<void(std::string_view)> write)
    : fonts_(std::move(fonts)), write_(std::move(write)) {
    // Index 0 stands for object 0, the free head of the cross-reference table.
    offsets_.push_back(0);
    catalog_ = NewObject();
    pageTree_ = NewObject();
    resources_ = NewObject();
    info_ = NewObject();
    for (std::size_t f = 0; f <= fonts_.size(); ++f) {
        fontObjects_.push_back(NewObject());
    }
    Emit("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

int PdfDocument::NewObject() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
}

// WRITTEN_ counts every byte ever emitted, flushed or not, so it is the file offset of the next
// byte. The buffer goes to WRITE_ once it reaches 1 MiB.
void PdfDocument::Emit(std::string_view bytes) {
    buffer_.append(bytes);
    written_ += bytes.size();
    if (buffer_.size() >= (1u << 20)) {
        write_(buffer_);
        buffer_.clear();
    }
}

// Records where the object begins for the cross-reference table, so it must be called right before
// the object's first byte is emitted.
void PdfDocument::StartObject(int number) {
    offsets_[static_cast<std::size_t>(number)] = written_;
    Emit(std::to_string(number) + " 0 obj\n");
}

// The data is compressed before the object starts, so /Length gives the compressed size.
void PdfDocument::WriteStream(int number, const std::string& dictionary, std::string_view data) {
    const std::string packed = Deflate(data);
    StartObject(number);
    Emit("<< " + dictionary + " /Length " + std::to_string(packed.size()) +
         " /Filter /FlateDecode >>\nstream\n");
    Emit(packed);
    Emit("\nendstream\nendobj\n");
}

// OUT_ is the current page's content or, inside Place, the drawing being recorded.
void PdfDocument::Put(double v) {
    AppendNumber(*out_, v);
}

// Drawing state does not carry over between content streams, so it is reset; the first text on the
// new page then states its font, spacing and scale again.
void PdfDocument::NewPage() {
    EndPage();
    onPage_ = true;
    ++pages_;
    page_.clear();
    state_ = DrawState{};
}

// BT resets the text line to the origin, so the recorded line start goes back to 0 and the next Td
// measures from there.
void PdfDocument::BeginText() {
    if (!state_.inText) {
        Put("BT\n");
        state_.inText = true;
        state_.lineX = state_.lineY = 0;
    }
}

void PdfDocument::EndText() {
    if (state_.inText) {
        Put("ET\n");
        state_.inText = false;
    }
}

// BarFont selects the Type3 resource /B; repeating the current font and size emits nothing.
void PdfDocument::SetFont(std::size_t font, double size) {
    if (font != state_.font || size != state_.size) {
        Put(font == BarFont ? "/B " : "/F" + std::to_string(font) + " ");
        Put(size);
        Put("Tf ");
        state_.font = font;
        state_.size = size;
    }
}

// Callers measure Y down from the top, and PDF measures up from the bottom, so Y is flipped
// against TOP_. Td is relative: with TOP_ 841.89, (10, 20) then (10, 32) give "10 821.89 Td" and
// then "0 -12 Td".
void PdfDocument::MoveTo(double x, double y) {
    // Whole hundredths of a point, so that moves add up exactly.
    const long long px = std::llround(x * 100);
    const long long py = std::llround((top_ - y) * 100);
    Put(static_cast<double>(px - state_.lineX) / 100);
    Put(static_cast<double>(py - state_.lineY) / 100);
    Put("Td ");
    state_.lineX = px;
    state_.lineY = py;
}

// Empty text emits nothing, not even BT.
void PdfDocument::Text(std::size_t font, double size, double x, double y, std::string_view text,
                       double spacing) {
    if (text.empty()) {
        return;
    }
    BeginText();
    SetFont(font, size);
    if (spacing != state_.spacing) {
        Put(spacing);
        Put("Tc ");
        state_.spacing = spacing;
    }
    // Bars may have left horizontal scaling changed, so it is restored to 100 percent before
    // ordinary text.
    if (state_.scale != 100) {
        Put("100 Tz ");
        state_.scale = 100;
    }
    MoveTo(x, y);
    out_->push_back('(');
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Parentheses and backslash are escaped inside the string literal, and control bytes
        // become '?'.
        if (c == '(' || c == ')' || c == '\\') {
            out_->push_back('\\');
            out_->push_back(c);
        } else if (b < 0x20) {
            out_->push_back('?');
        } else {
            out_->push_back(c);
        }
    }
    Put(")Tj\n");
}

// X is where the text ends on the right.
void PdfDocument::TextRight(std::size_t font, double size, double x, double y,
                            std::string_view text) {
    Text(font, size, x - fonts_[font].Width(text, size), y, text);
}

// Draws one bar glyph per mark, at PITCH points apart, inside a text object. Bytes other than '1'
// to '5' become the empty NoBar glyph.
void PdfDocument::Bars(double x, double y, double height, double pitch, std::string_view marks) {
    if (marks.empty() || height <= 0) {
        return;
    }
    BeginText();
    SetFont(BarFont, height);
    if (state_.spacing != 0) {
        Put("0 Tc ");
        state_.spacing = 0;
    }
    // The font size is HEIGHT, so a glyph is 0.6 * HEIGHT wide, and Tz stretches it to PITCH:
    // height 10 and pitch 3 give 100 * 3 / 6 = 50 percent.
    const double scale = 100 * pitch / (height * BarAdvance / 1000);
    if (scale != state_.scale) {
        Put(scale);
        Put("Tz ");
        state_.scale = scale;
    }
    MoveTo(x, y);
    out_->push_back('(');
    for (const char c : marks) {
        out_->push_back(c >= '1' && c <= '5' ? c : static_cast<char>(NoBar));
    }
    Put(")Tj\n");
}

// Y is the top edge measured from the page top, turned into the PDF bottom edge; marks outside 1
// to 5 are clamped, and lines are 0.6 pt wide with hatching 2.2 pt apart.
void PdfDocument::Bar(double x, double y, double width, double height, int mark) {
    // Path operators are not allowed inside BT and ET, so each path drawing first closes any open
    // text object.
    EndText();
    AppendBar(*out_, x, top_ - y - height, width, height, std::clamp(mark, 1, 5), 0.6, 2.2);
}

void PdfDocument::FillRect(double x, double y, double width, double height, double grey) {
    EndText();
    Put("q ");
    Put(grey);
    Put("g ");
    Put(x);
    Put(top_ - y - height);
    Put(width);
    Put(height);
    Put("re f Q\n");
}

void PdfDocument::Line(double x1, double y1, double x2, double y2, double width) {
    EndText();
    Put("q ");
    Put(width);
    Put("w ");
    Put(x1);
    Put(top_ - y1);
    Put("m ");
    Put(x2);
    Put(top_ - y2);
    Put("l S Q\n");
}

// The first call for a key records DRAW as a form XObject; later calls reuse it and never call
// DRAW, so a drawing must not depend on where it is placed.
void PdfDocument::Place(const std::string& key, double x, double y,
                        const std::function<void()>& draw) {
    auto found = placed_.find(key);
    if (found == placed_.end()) {
        // Made now, as a drawing of its own whose top-left corner is its origin.
        std::string drawing;
        // Output, drawing state and top are swapped out, so DRAW writes into its own stream with
        // TOP_ 0, where its Y coordinates grow downward as negative PDF values from the origin.
        std::string* const page = std::exchange(out_, &drawing);
        const DrawState pageState = std::exchange(state_, DrawState{});
        const double pageTop = std::exchange(top_, 0.0);
        draw();
        EndText();
        out_ = page;
        state_ = pageState;
        top_ = pageTop;
        const int number = NewObject();
        // The form can be written while a page is open, since the page's content waits in PAGE_
        // until EndPage. Its fixed bounding box clips anything beyond 2000 points from the origin.
        WriteStream(number,
                    "/Type /XObject /Subtype /Form /BBox [-2000 -2000 2000 2000] /Resources " +
                        std::to_string(resources_) + " 0 R",
                    drawing);
        found = placed_.emplace(key, number).first;
    }
    EndText();
    // Moves the origin to (X, Y) from the page top, then paints the form there.
    Put("q 1 0 0 1 ");
    Put(x);
    Put(top_ - y);
    Put("cm /X" + std::to_string(found->second) + " Do Q\n");
}

// Does nothing when no page is open; NewPage and Finish both call it.
void PdfDocument::EndPage() {
    if (!onPage_) {
        return;
    }
    EndText();
    onPage_ = false;
    const int page = NewObject();
    const int content = NewObject();
    WriteStream(content, "", page_);
    StartObject(page);
    // Every page has the same fixed media box and the one shared resources object.
    Emit("<< /Type /Page /Parent " + std::to_string(pageTree_) + " 0 R /MediaBox [0 0 595.28 841.89] /Resources " +
         std::to_string(resources_) + " 0 R /Contents " + std::to_string(content) +
         " 0 R >>\nendobj\n");
    pageObjects_.push_back(page);
}

void PdfDocument::Finish(const std::string& title, const std::string& creator) {
    // The last page must be written before the resources, page tree and cross-reference table,
    // which list everything.
    EndPage();
    // The text fonts: subset TrueType fonts whose byte N is glyph N, and one map for reading.
    const int toUnicode = NewObject();
    WriteStream(toUnicode, "", ToUnicodeMap(false));
    for (std::size_t f = 0; f < fonts_.size(); ++f) {
        const PdfFont& font = fonts_[f];
        // A six-letter tag and '+' mark a subset font name; fonts past 26 reuse letters.
        const std::string baseName =
            std::string("QUENT") + static_cast<char>('A' + f % 26) + "+" + font.name_;
        const int file = NewObject();
        // /Length1 is the uncompressed size of the font file.
        WriteStream(file, "/Length1 " + std::to_string(font.file_.size()), font.file_);
        const int descriptor = NewObject();
        StartObject(descriptor);
        Emit("<< /Type /FontDescriptor /FontName /" + baseName + " /Flags 4 /FontBBox [" +
             std::to_string(font.box_[0]) + " " + std::to_string(font.box_[1]) + " " +
             std::to_string(font.box_[2]) + " " + std::to_string(font.box_[3]) +
             "] /ItalicAngle 0 /Ascent " + std::to_string(font.ascent_) + " /Descent " +
             std::to_string(font.descent_) + " /CapHeight " + std::to_string(font.capHeight_) +
             " /StemV 80 /FontFile2 " + std::to_string(file) + " 0 R >>\nendobj\n");
        std::string widths;
        for (const int a : font.advances_) {
            widths += std::to_string(a) + " ";
        }
        // The font dictionary goes into the number reserved in the constructor, the one that pages
        // already refer to through the resources.
        StartObject(fontObjects_[f]);
        Emit("<< /Type /Font /Subtype /TrueType /BaseFont /" + baseName +
             " /FirstChar 0 /LastChar 255 /Widths [" + widths + "] /FontDescriptor " +
             std::to_string(descriptor) + " 0 R /ToUnicode " + std::to_string(toUnicode) +
             " 0 R >>\nendobj\n");
    }
    // The font of bars: a glyph of each mark, and an empty one.
    std::string procs;
    // Each bar glyph is drawn in glyph space of 1000 units per font size: a bar 420 units wide
    // with 90 units on each side, and 200 * mark high, so mark 5 reaches the full 1000.
    for (int mark = 1; mark <= 5; ++mark) {
        std::string glyph = std::to_string(BarAdvance) + " 0 d0\n";
        AppendBar(glyph, 90, 0, BarAdvance - 180, 200.0 * mark, mark, 30, 110);
        const int proc = NewObject();
        WriteStream(proc, "", glyph);
        procs += "/b" + std::to_string(mark) + " " + std::to_string(proc) + " 0 R ";
    }
    const int empty = NewObject();
    WriteStream(empty, "", std::to_string(BarAdvance) + " 0 d0\n");
    const int barsMap = NewObject();
    WriteStream(barsMap, "", ToUnicodeMap(true));
    std::string widths;
    // Widths cover codes 49 ('1') to NoBar, 102 entries, with only the five marks and NoBar
    // nonzero.
    for (int c = '1'; c <= NoBar; ++c) {
        widths += (c <= '5' || c == NoBar) ? std::to_string(BarAdvance) + " " : "0 ";
    }
    StartObject(fontObjects_.back());
    Emit("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 " + std::to_string(BarAdvance) +
         " 1000] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << " + procs + "/e " +
         std::to_string(empty) + " 0 R >> /Encoding << /Type /Encoding /Differences [49 /b1 /b2 "
         "/b3 /b4 /b5 " + std::to_string(NoBar) + " /e] >> /FirstChar 49 /LastChar " +
         std::to_string(NoBar) + " /Widths [" + widths + "] /Resources << >> /ToUnicode " +
         std::to_string(barsMap) + " 0 R >>\nendobj\n");

    std::string fontNames;
    for (std::size_t f = 0; f < fonts_.size(); ++f) {
        fontNames += "/F" + std::to_string(f) + " " + std::to_string(fontObjects_[f]) + " 0 R ";
    }
    fontNames += "/B " + std::to_string(fontObjects_.back()) + " 0 R";
    std::string drawings;
    // Every placed drawing is listed, so all forms share this resources object with the pages.
    for (const auto& [key, number] : placed_) {
        drawings += "/X" + std::to_string(number) + " " + std::to_string(number) + " 0 R ";
    }
    // Written last among the shared objects, because only now are all fonts and drawings known.
    StartObject(resources_);
    Emit("<< /ProcSet [/PDF /Text] /Font << " + fontNames + " >> /XObject << " + drawings +
         ">> >>\nendobj\n");
    std::string kids;
    for (const int page : pageObjects_) {
        kids += std::to_string(page) + " 0 R ";
    }
    StartObject(pageTree_);
    Emit("<< /Type /Pages /Count " + std::to_string(pageObjects_.size()) + " /Kids [" + kids +
         "] >>\nendobj\n");
    StartObject(catalog_);
    Emit("<< /Type /Catalog /Pages " + std::to_string(pageTree_) + " 0 R >>\nendobj\n");
    auto literal = [](const std::string& text) {
        std::string s = "(";
        for (const char c : text) {
            if (c == '(' || c == ')' || c == '\\') {
                s += '\\';
            }
            s += c;
        }
        return s + ")";
    };
    // The date stays empty when the clock cannot be converted to UTC.
    char date[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc) != nullptr) {
        std::strftime(date, sizeof date, "D:%Y%m%d%H%M%SZ", &utc);
    }
    StartObject(info_);
    Emit("<< /Title " + literal(title) + " /Creator " + literal(creator) + " /Producer " +
         literal(creator) + " /CreationDate " + literal(date) + " >>\nendobj\n");
    // The cross-reference table starts at this offset, which startxref gives at the end.
    const std::uint64_t xref = written_;
    std::string table = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    for (std::size_t n = 1; n < offsets_.size(); ++n) {
        char entry[32];
        // Each entry is exactly 20 bytes, as the format needs: a 10-digit offset, generation
        // 00000, "n" and the line end.
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offsets_[n]));
        table += entry;
    }
    Emit(table);
    Emit("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " +
         std::to_string(catalog_) + " 0 R /Info " + std::to_string(info_) +
         " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    // Flushes what is left in the buffer; nothing may be emitted after this.
    write_(buffer_);
    buffer_.clear();
}

} // namespace quental
