// Reader and writer of .drw drawing files (UTF-8 JSON). Unknown keys are kept.
#pragma once

#include "model.h"

#include <QString>
#include <optional>

namespace drawing {

class DrawingFile {
public:
    // Reads and checks a drawing. On failure returns nothing and lastError() tells,
    // in French, what is wrong and where.
    std::optional<Document> load(const QString& path);
    std::optional<Document> parse(const QByteArray& text);

    // Writes to a temporary file beside the target, then renames it over the target,
    // so that a failed save leaves the old file as it was.
    // A drawing holding a number that is not finite is never written (empty text).
    bool save(const Document& doc, const QString& path);
    QByteArray serialise(const Document& doc);

    const QString& lastError() const { return error_; }

private:
    QString error_;
};

} // namespace drawing
