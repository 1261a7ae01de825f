// The settings store: the one value the installed tools leave for the program, the
// product folder. Read-only; what the program remembers lives in the drawings.
#pragma once

#include <QString>

namespace settings {

class SettingsStore {
public:
    // Reads the system settings of "Plandrix"; a file path reads that file instead.
    explicit SettingsStore(QString file = {});

    // The named value of the key "Software/Plandrix", or an empty text. Product name and
    // section are accepted as the callers pass them and not used.
    QString LitRegistre(const QString& product, const QString& section, const QString& valueName) const;

private:
    QString file_;
};

// The product folder, ending with a separator: the stored "ChemPlandrix", or the program's
// data folder when nothing usable is stored.
QString cheminProduit(const SettingsStore& store);

} // namespace settings
