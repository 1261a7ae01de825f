// A tool window on a real drawing host, with recording services.
#pragma once

#include "../host/fixture.h"
#include "form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QPushButton>
#include <QTabBar>

inline QString appFixture(const char* name) { return QString(FIXTURES_DIR) + "/app/fixtures/" + name; }

struct Form1Fixture : HostFixture {
    app::Etat etat;
    app::MessagesEnregistres messages;
    app::ChoisisseurEnregistre choisisseur;
    app::PlateformeEnregistree plateforme;
    bool hoteAbsent = false;
    std::unique_ptr<app::Form1> form;

    app::Form1& demarre()
    {
        form = std::make_unique<app::Form1>(
            etat, app::Services{messages, choisisseur, plateforme},
            [this]() -> host::Ptr<host::Application> {
                if (hoteAbsent) return nullptr;
                return host;
            },
            "/tmp/produit/");
        form->demarre();
        QApplication::processEvents();
        return *form;
    }
    bool travail() const { return form->TabStrip1->isEnabled(); }  // a working drawing is accepted
};

// The window as a refresh leaves it without a working drawing: nothing to choose, vary,
// play, run or trace, and the program still there.
inline void verifieFenetreSansDessin(const app::Form1& f)
{
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             f.TabStrip1, f.ValIni, f.ValFin, f.ValNpos, f.ValIncr, f.ChoixCOtpil, f.ListCotpar, f.LanceCalculs,
             f.PhotoValin, f.PhotoValfin, f.SauveSeq, f.SauveSeqXL, f.Curs})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (const QAction* a : f.touches) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(f.ListCotpar->count(), 0) << "no dimension of the closed drawing to pick";
    EXPECT_TRUE(f.Nomcourt->text().isEmpty());
    EXPECT_TRUE(f.Refresh->isEnabled()) << "what the refresh leaves alone is given back";
    EXPECT_FALSE(f.termine());
}
