/*
 * Chooses one palette for all of a film's frames, then turns each frame's pixels into indices of
 * that palette. paletteDuFilm samples up to 100 frames evenly. It counts every pixel into 32768
 * cells of 5 bits per channel and also collects the exact colours for as long as they fit in
 * `taille`; the exact colours are used when they fit, otherwise the averages of the fullest cells.
 * indexePalette finds each colour's nearest entry once and caches it per thread for the last
 * palette it was given.
 */
#include "palette.h"
#include "cdib.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <unordered_set>

namespace recording {

namespace {

// Pixel count and channel sums of one 5-5-5 cell; the sums are divided by the count to give the
// cell's average colour.
struct Case {
    std::uint64_t n = 0, r = 0, g = 0, b = 0;
};

// Squared distance between the entry's RGB and the pixel. It is only compared, so no square root
// is needed.
int distance(std::uint32_t c, int r, int g, int b)
{
    const int dr = int((c >> 16) & 255) - r, dg = int((c >> 8) & 255) - g, db = int(c & 255) - b;
    return dr * dr + dg * dg + db * db;
}

} // namespace

std::vector<std::uint32_t> paletteDuFilm(const QStringList& images, int taille)
{
    std::vector<Case> cases(1 << 15);
    std::unordered_set<std::uint32_t> exactes;
    bool peu = true;  // no more colours than the palette holds
    cDIB dib;
    const int n = int(images.size());
    const int regardees = std::min(n, 100);
    for (int k = 0; k < regardees; ++k) {
        // Spreads the sampled frames from first to last. For example, n=250 gives k=0 → 0, k=1 →
        // 249/99 = 2, and k=99 → 249.
        const int i = regardees == 1 ? 0 : int(std::int64_t(k) * (n - 1) / (regardees - 1));
        if (!dib.CreateFromFile(images[i])) continue;
        // Pixels are read as B, G, R in their first three bytes. The height is taken as an
        // absolute value because it may be negative.
        const int oct = dib.BitCount() / 8, w = dib.Width(), h = std::abs(dib.Height());
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = dib.PointerToBits() + std::ptrdiff_t(y) * dib.Stride();
            for (int x = 0; x < w; ++x) {
                const int b = row[oct * x], g = row[oct * x + 1], r = row[oct * x + 2];
                // The cell index is the top 5 bits of each channel. For example, r=200, g=100,
                // b=50 gives 25<<10 | 12<<5 | 6 = 25990.
                Case& c = cases[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
                ++c.n, c.r += r, c.g += g, c.b += b;
                if (peu) {
                    exactes.insert(std::uint32_t(r << 16 | g << 8 | b));
                    // Once the (taille+1)th distinct colour is met, peu turns false and stays
                    // false, so exactes stops growing.
                    peu = int(exactes.size()) <= taille;
                }
            }
        }
    }
    std::vector<std::uint32_t> palette;
    if (peu) {
        palette.assign(exactes.begin(), exactes.end());
        std::sort(palette.begin(), palette.end());
    } else {
        std::vector<int> ordre(cases.size());
        std::iota(ordre.begin(), ordre.end(), 0);
        // Needs taille to be no more than the 32768 cells.
        std::partial_sort(ordre.begin(), ordre.begin() + taille, ordre.end(),
                          [&](int a, int b) { return cases[a].n > cases[b].n; });
        // Stops at the first empty cell, so a short palette is padded with black below.
        for (int k = 0; k < taille && cases[ordre[k]].n > 0; ++k) {
            const Case& c = cases[ordre[k]];
            // Integer division, so each average is truncated.
            palette.push_back(std::uint32_t((c.r / c.n) << 16 | (c.g / c.n) << 8 | (c.b / c.n)));
        }
    }
    // Every entry is made opaque, and the padding is opaque black.
    for (auto& c : palette) c |= 0xFF000000u;
    palette.resize(std::max<size_t>(palette.size(), size_t(taille)), 0xFF000000u);
    return palette;
}

void indexePalette(const unsigned char* haut, int pas, int oct, int largeur, int hauteur,
                   const std::vector<std::uint32_t>& palette, std::uint8_t* dst, int dstPas)
{
    // The nearest entry of each colour met, found once.
    static thread_local std::vector<std::int16_t> proche;
    // The cache is reset only when a different palette arrives. It holds 2^24 int16 entries, where
    // -1 means not yet computed.
    static thread_local std::vector<std::uint32_t> pour;
    if (pour != palette) {
        proche.assign(1 << 24, -1);
        pour = palette;
    }
    for (int y = 0; y < hauteur; ++y) {
        const unsigned char* row = haut + std::ptrdiff_t(y) * pas;
        std::uint8_t* out = dst + std::ptrdiff_t(y) * dstPas;
        for (int x = 0; x < largeur; ++x) {
            const int b = row[oct * x], g = row[oct * x + 1], r = row[oct * x + 2];
            std::int16_t& k = proche[r << 16 | g << 8 | b];
            if (k < 0) {
                int meilleur = 0, d = distance(palette[0], r, g, b);
                // Stops early once an exact match (distance 0) is found.
                for (int j = 1; j < int(palette.size()) && d > 0; ++j)
                    if (const int dj = distance(palette[j], r, g, b); dj < d) d = dj, meilleur = j;
                k = std::int16_t(meilleur);
            }
            out[x] = std::uint8_t(k);
        }
    }
}

} // namespace recording
