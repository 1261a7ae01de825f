/*
 * Converts between DXF's indexed colours, linetype names, line weights and string encodings and
 * the drawing's own colours, style indices and thickness indices. makePalette builds the 256-entry
 * colour table once, on first use, and indexRgb and nearestIndex share it. The linetype and weight
 * tables are looked up both ways by index. encode and decode form the text path, and decode also
 * undoes the \U+XXXX escapes that encode writes.
 */
#include "palette.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <limits>

namespace drawing::dxfpal {

namespace {

// Packs the channels as 0xRRGGBB.
int rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

// Indices 10 to 249 run round the hues in steps of 15°, five shades each, full and pale;
// 250 to 255 are greys.
std::array<int, 256> makePalette()
{
    std::array<int, 256> p{};
    const int first[10] = {0,
                           rgb(255, 0, 0),     rgb(255, 255, 0),   rgb(0, 255, 0),   rgb(0, 255, 255),
                           rgb(0, 0, 255),     rgb(255, 0, 255),   rgb(0, 0, 0),     rgb(128, 128, 128),
                           rgb(192, 192, 192)};
    for (int i = 0; i < 10; ++i) p[i] = first[i];
    const int shades[5] = {255, 165, 127, 76, 38};
    // Each group of ten indices shares a hue, i/10 − 1 steps of 15° from red; within a group,
    // pairs share a shade and the odd index is pale. Index 21 gives hue 15°, v 255, lo 127, sector
    // 0 and f 0.25, so up is 127 + 32 = 159, giving (255, 159, 127).
    for (int i = 10; i < 250; ++i) {
        const double hue = (i / 10 - 1) * 15.0;
        const int v = shades[(i % 10) / 2];
        const int lo = i % 2 ? v / 2 : 0;  // pale: the other channels half way
        const int sector = int(hue / 60);
        const double f = (hue - sector * 60) / 60;
        // Across a 60° sector, up rises from lo to v while down falls from v to lo.
        const int up = lo + int((v - lo) * f), down = lo + int((v - lo) * (1 - f));
        int r = 0, g = 0, b = 0;
        switch (sector) {
        case 0: r = v, g = up, b = lo; break;
        case 1: r = down, g = v, b = lo; break;
        case 2: r = lo, g = v, b = up; break;
        case 3: r = lo, g = down, b = v; break;
        case 4: r = up, g = lo, b = v; break;
        default: r = v, g = lo, b = down; break;
        }
        p[i] = rgb(r, g, b);
    }
    const int greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i) p[250 + i] = rgb(greys[i], greys[i], greys[i]);
    return p;
}

const std::array<int, 256>& palette()
{
    // Built on the first call and reused afterwards.
    static const std::array<int, 256> p = makePalette();
    return p;
}

const char* const kLinetypes[] = {"CONTINUOUS", "DASHED", "DOT", "DASHDOT", "DIVIDE", "DASHEDX2", "DOTX2"};
const int kWeights[] = {18, 25, 35, 50, 70, 100, 140, 200};

// Windows-1252's characters at 0x80..0x9F (0: none).
const char16_t kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

// Index 0 and out-of-range indices give 0.
int indexRgb(int index) { return index >= 1 && index <= 255 ? palette()[index] : 0; }

// Compares squared distances over the three channels. Index 0 is never chosen, and a tie keeps the
// lower index.
int nearestIndex(int colour)
{
    int best = 7;
    long bestD = std::numeric_limits<long>::max();
    for (int i = 1; i < 256; ++i) {
        const int c = palette()[i];
        const long dr = ((c >> 16) & 255) - ((colour >> 16) & 255), dg = ((c >> 8) & 255) - ((colour >> 8) & 255),
                   db = (c & 255) - (colour & 255);
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestD) bestD = d, best = i;
    }
    return best;
}

// Styles outside 0..6 fall back to the first linetype.
const char* linetypeName(int style) { return kLinetypes[style >= 0 && style <= 6 ? style : 0]; }

// Exact names are tried first, then prefixes. DASHDOT is checked before DASH, so DASHDOT2 gives 3
// rather than 1. Unknown non-empty names give -1.
int styleOfLinetype(const QString& name)
{
    const QString n = name.toUpper();
    for (int i = 0; i < 7; ++i)
        if (n == kLinetypes[i]) return i;
    if (n.startsWith("DASHDOT") || n.startsWith("CENTER")) return 3;
    if (n.startsWith("DIVIDE") || n.startsWith("PHANTOM")) return 4;
    if (n.startsWith("DASH") || n.startsWith("HIDDEN")) return 1;
    if (n.startsWith("DOT")) return 2;
    return n == "CONTINUOUS" || n.isEmpty() ? 0 : -1;
}

int lineWeight(int thickness) { return kWeights[thickness >= 0 && thickness <= 7 ? thickness : 0]; }

// The nearest weight wins, and a tie keeps the lighter: 30 is 5 away from both 25 and 35 and gives
// 1.
int thicknessOfWeight(int weight)
{
    if (weight < 0) return 0;  // by layer, by block, default
    int best = 0;
    for (int i = 1; i < 8; ++i)
        if (std::abs(kWeights[i] - weight) < std::abs(kWeights[best] - weight)) best = i;
    return best;
}

// Code units from 0x20 to 0x7F and from 0xA0 to 0xFF are written as single bytes, and controls as
// a space. Every other unit becomes a \U+XXXX escape that decode reads back; a character beyond
// 0xFFFF comes out as two escapes, one per UTF-16 unit.
std::string encode(const QString& text)
{
    std::string out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x80) out += char(u);
        else if (u >= 0xA0 && u <= 0xFF) out += char(u);
        else if (u < 0x20) out += ' ';  // no line breaks nor controls inside a value
        else out += QString::asprintf("\\U+%04X", unsigned(u)).toStdString();
    }
    return out;
}

// Without UTF-8, each byte is its own code point unless the table for 0x80..0x9F has an entry for
// it. Escapes of exactly four hex digits, with U in either case, are then replaced by that UTF-16
// unit. The contains check skips the regular expression for text with no escape.
QString decode(const std::string& bytes, bool utf8)
{
    QString s;
    if (utf8) {
        s = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    } else {
        s.reserve(qsizetype(bytes.size()));
        for (const char ch : bytes) {
            const unsigned char b = static_cast<unsigned char>(ch);
            s += b >= 0x80 && b < 0xA0 && kCp1252[b - 0x80] ? QChar(kCp1252[b - 0x80]) : QChar(b);
        }
    }
    if (!s.contains("\\U+", Qt::CaseInsensitive)) return s;
    static const QRegularExpression escape(R"(\\[Uu]\+([0-9A-Fa-f]{4}))");
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        from = m.capturedEnd();
    }
    return out + s.mid(from);
}

} // namespace drawing::dxfpal
