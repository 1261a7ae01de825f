/*
 * Reads one text value, from the system settings or from an INI file named at construction, and
 * derives the product folder from it. When nothing usable is stored, the folder falls back to the
 * application's data folder, then to ~/.animacalc.
 */
#include "settings_store.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace settings {

SettingsStore::SettingsStore(QString file) : file_(std::move(file)) {}

QString SettingsStore::LitRegistre(const QString&, const QString&, const QString& valueName) const
{
    auto read = [&](QSettings& s) {
        s.beginGroup("Software/Plandrix");
        return s.value(valueName).toString();
    };
    QString text;
    if (file_.isEmpty()) {
        QSettings s(QSettings::NativeFormat, QSettings::SystemScope, "Plandrix");
        text = read(s);
    } else {
        QSettings s(file_, QSettings::IniFormat);
        text = read(s);
    }
    // A value shorter than three characters (four bytes with its terminating zero) is no
    // folder: it reads as empty.
    if (text.toUtf8().size() + 1 < 4) return {};
    return text;
}

QString cheminProduit(const SettingsStore& store)
{
    QString path = store.LitRegistre("Animacalc", "Startup", "ChemPlandrix");
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (path.isEmpty()) path = QDir::homePath() + "/.animacalc";
    }
    // A separator is added when neither '/' nor the native one ends the path.
    if (!path.endsWith('/') && !path.endsWith(QDir::separator())) path += QDir::separator();
    return path;
}

} // namespace settings
