// The layer tools of the tracing modes: the mode view activated or hidden, the tracing
// layer (or all the mode's layers) hidden, its content erased or fixed.
#include "commun.h"
#include "form1.h"
#include "tracage.h"
#include "vues_calques.h"

#include <QLineEdit>
#include <QToolButton>

namespace tracing {

void Tracage::vueActiveClic()
{
    if (majVuesEnCours_) {
        f_.VueActive->setChecked(!f_.VueActive->isChecked());  // nothing done: the box shows it
        return;
    }
    QString calque;
    if (f_.VueActive->isChecked()) {
        if (!ActiveVueCour()) {
            f_.VueActive->setChecked(false);
            return f_.parqueFocus();
        }
        if (f_.VueCachMontre->isChecked()) {
            f_.VueCachMontre->setChecked(false);
            vueCacheeClic();  // the view shown again
        }
        calque = f_.Calcnom->text();
        f_.Trace->setEnabled(false);  // tracing activates the view itself
    } else {
        app::ActiveFeuille(e_);
        calque = e_.swDessin ? e_.swDessin->CustomInfo("CALSCHEMDEFAUT") : QString();
        f_.Trace->setEnabled(true);
    }
    rendCourant(e_, calque);
    if (e_.swDessin) e_.swDessin->GraphicsRedraw();
    f_.parqueFocus();
}

void Tracage::vueCacheeClic()
{
    const bool cachee = f_.VueCachMontre->isChecked();
    auto vue = majVuesEnCours_ ? nullptr : trouveVue(e_, vueDuMode());
    if (!vue) {
        if (!majVuesEnCours_) f_.services().messages.affiche("vue inexistante", app::Icone::Critique);
        f_.VueCachMontre->setChecked(!cachee);
        return f_.parqueFocus();
    }
    const int version = app::VersionMajeure(e_);
    e_.swDessin->SelectByID(vue->Name(), "DRAWINGVIEW", 0, 0, 0);
    // Hosts up to 12 get the view selected and nothing more. The embedded host is newer:
    // that path runs in tests only.
    if (version > 12) {
        if (cachee) e_.swDessin->SuppressView();
        else e_.swDessin->UnsuppressView();
    }
    f_.parqueFocus();
}

void Tracage::calqueCacheClic()
{
    // The box has already turned over: it shows whether the layers are now hidden.
    const bool cache = f_.CachCalc->isChecked();
    if (!e_.swDessin) return;
    e_.swCalques = e_.swDessin->GetLayerManager();
    if (!e_.swCalques) return;
    if (f_.TousCalques->isChecked()) {
        for (const QString& nom : e_.swCalques->GetLayerList())
            if (aPrefixe(nom, prefixeDuMode()))
                if (auto l = e_.swCalques->GetLayer(nom)) l->SetVisible(!cache);
    } else if (auto l = e_.swCalques->GetLayer(f_.Calcnom->text())) {
        l->SetVisible(!cache);
    }
    e_.swDessin->GraphicsRedraw2();
    f_.parqueFocus();
}

host::Ptr<host::Sketch> Tracage::esquisseVue()
{
    auto vue = ActiveVueCour();
    return vue ? vue->GetSketch() : nullptr;
}

void Tracage::effaceCalque()
{
    auto esquisse = esquisseVue();
    if (esquisse) {
        const QString calque = f_.Calcnom->text();
        auto& d = *e_.swDessin;
        auto efface = [&](const auto& entites) {
            if (entites.empty()) return;
            d.ClearSelection2(true);
            bool un = false;
            for (const auto& x : entites)
                if (x->Layer() == calque) un |= x->Select4(true, 0);
            if (un) d.EditDelete();
        };
        efface(esquisse->GetSketchSegments());
        efface(esquisse->GetSketchPoints2());  // read after the segments went: the points left
        if (!f_.VueActive->isChecked()) app::ActiveFeuille(e_);
        d.GraphicsRedraw();
    }
    f_.parqueFocus();
}

void Tracage::figeCalque()
{
    auto esquisse = esquisseVue();
    if (esquisse) {
        const QString calque = f_.Calcnom->text();
        auto& d = *e_.swDessin;
        const auto points = esquisse->GetSketchPoints2();
        if (!points.empty()) {
            d.ClearSelection2(true);
            for (const auto& p : points)
                if (p->Layer() == calque) {
                    p->Select4(false, 0);
                    d.SketchAddConstraints("sgFIXED");
                }
            d.ClearSelection2(true);  // nothing left selected for the next copy
        }
        if (!f_.VueActive->isChecked()) app::ActiveFeuille(e_);
        d.GraphicsRedraw();
    }
    f_.parqueFocus();
}

} // namespace tracing
