/*
 * Small lookups over a Document, and conversion between "#RRGGBB" text and the packed colour R +
 * 256 G + 65536 B.
 */
#include "model.h"

namespace drawing {

QString Relation::describe() const
{
    return type + "(" + refs.join(", ") + ")";
}

// Returns the first layer with that name, or -1 when none matches.
int Document::layerIndex(const QString& name) const
{
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return int(i);
    return -1;
}

const QString* Document::property(const QString& key) const
{
    for (const auto& [k, v] : properties)
        if (k == key) return &v;
    return nullptr;
}

int colourToInt(const QString& hex)
{
    // Returns 0, the same as black, for a wrong length, a missing '#' or non-hex digits. For
    // example, "#FF8000" gives 255 + 256·128 = 33023.
    if (hex.size() != 7 || !hex.startsWith('#')) return 0;
    bool ok = false;
    const unsigned v = hex.mid(1).toUInt(&ok, 16);
    if (!ok) return 0;
    const int r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
    return r + 256 * g + 65536 * b;
}

QString colourFromInt(int rgb)
{
    // Inverse of colourToInt: 33023 gives "#FF8000". Bits above the lowest 24 are dropped.
    const int r = rgb & 0xff, g = (rgb >> 8) & 0xff, b = (rgb >> 16) & 0xff;
    return QString("#%1%2%3")
        .arg(r, 2, 16, QChar('0'))
        .arg(g, 2, 16, QChar('0'))
        .arg(b, 2, 16, QChar('0'))
        .toUpper();
}

} // namespace drawing
