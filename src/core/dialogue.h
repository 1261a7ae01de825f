// What every dialog of the tool window shares: a named, floating tool window above the
// others, gone when closed, and controls found by the names the commands use.
#pragma once

#include <QDialog>
#include <QString>

namespace app {

inline void prepareDialogue(QDialog& d, const char* nom, const QString& titre)
{
    d.setObjectName(nom);
    d.setWindowTitle(titre);
    d.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d.setAttribute(Qt::WA_DeleteOnClose);
}

template <class W> W* nomme(W* w, const char* nom)
{
    w->setObjectName(nom);
    return w;
}

} // namespace app
