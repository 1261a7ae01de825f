// Trajectories traced from the run and from the results file, on the real drawing host:
// where they lie, in every style, saved and read back, drawn, refused when the file is
// not the drawing's, and the command-line word.
#include "../comparaison_images.h"
#include "animation.h"
#include "ligne_commande.h"
#include "render.h"
#include "tracing_fixture.h"
#include "trajectoire.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

struct Traj : TracingFixture {
    // The variation remembered in the drawing, as the memory key does, for a reopening.
    void memorise()
    {
        auto doc = host->ActiveDoc();
        for (auto [k, v] : {std::pair{"CINENOM", "Theta"}, {"CINEVIN", "0"}, {"CINEVFI", "360"}, {"CINENPO", "36"}})
            doc->SetCustomInfo(k, v);
    }
};

// The path of M traced in one style; its entities on the layer Traject_M of the view.
void trace(Traj& t, int style)
{
    auto& f = t.prog->form();
    f.Optraj[style]->click();
    f.Trace->click();
}

TEST_F(Traj, EveryStyleLiesOnThePathThePointFollowsOnTheSheet)
{
    // A sketch offset (the example's) and views placed off the sheet's origin.
    prepare({37.5, -12.25});
    auto& f = calcule();
    host->ActiveDoc()->SetCustomInfo("POINTRAJDEFAUT", "Disparu");  // a marker no longer there
    onglet("TRAJ");
    ASSERT_TRUE(messages.vus.empty()) << messages.vus[0].texte.toStdString();
    EXPECT_EQ(f.ListPoints->count(), 3);
    EXPECT_EQ(f.ListPoints->currentText(), "A") << "the first one instead";
    EXPECT_EQ(host->ActiveDoc()->CustomInfo("POINTRAJDEFAUT"), "A");
    f.ListPoints->setCurrentIndex(f.ListPoints->findText("M"));
    emit f.ListPoints->activated(f.ListPoints->currentIndex());
    EXPECT_EQ(f.Calcnom->text(), "Traject_M");
    EXPECT_EQ(host->ActiveDoc()->CustomInfo("POINTRAJDEFAUT"), "M");

    // Where M stands on the sheet at three positions, the mechanism driven there.
    const QPointF vue = positionVue("Trajectoires");
    std::map<int, QPointF> vrai;
    for (int k : {0, 7, 20}) {
        ASSERT_TRUE(prog->animation().ModifCote(k));
        vrai[k] = surFeuille("M");
    }
    ASSERT_TRUE(prog->animation().ModifCote(0));
    const app::ReperePoint* m = nullptr;
    for (const auto& p : etat.ReperesPoints)
        if (p.libelle == "M") m = &p;
    ASSERT_TRUE(m);
    // The formula: origin + recorded value times its scale, less the view and twice the offset.
    auto formule = [&](int k) {
        const QPointF t = interne().model().sketchOffset;
        return QPointF(etat.OrigineX + m->x[k] * m->echelle - vue.x() - 2 * t.x(),
                       etat.OrigineY + m->y[k] * m->echelle - vue.y() - 2 * t.y());
    };

    trace(*this, tracing::Points);
    auto pts = points("Trajectoires", "Traject_M");
    ASSERT_EQ(pts.size(), 37u);
    for (int k = 0; k <= 36; ++k) {
        EXPECT_NEAR(pts[k].x(), formule(k).x(), 1e-9) << k;
        EXPECT_NEAR(pts[k].y(), formule(k).y(), 1e-9) << k;
    }
    for (auto [k, p] : vrai) {
        EXPECT_NEAR(pts[k].x() + vue.x(), p.x(), 1e-9) << k;
        EXPECT_NEAR(pts[k].y() + vue.y(), p.y(), 1e-9) << k;
    }
    trace(*this, tracing::Segments);
    EXPECT_EQ(segments("Trajectoires", "Traject_M").size(), 36u);
    trace(*this, tracing::SegmentsFermes);
    auto segs = segments("Trajectoires", "Traject_M");
    // The closing line back to the start, unless the full turn ended exactly on it (the
    // drawing takes no line of no length).
    const size_t fermes = pts[36].x() == pts[0].x() && pts[36].y() == pts[0].y() ? 36u : 37u;
    ASSERT_EQ(segs.size(), 36u + fermes);
    EXPECT_EQ(point("Trajectoires", segs.back().p2), pts[0]) << "the closed path ends on its start";
    EXPECT_EQ(point("Trajectoires", segs[36 + 20].p1), pts[20]);
    trace(*this, tracing::Spline);
    trace(*this, tracing::SplineFermee);
    segs = segments("Trajectoires", "Traject_M");
    ASSERT_EQ(segs.size(), 36u + fermes + 2u);
    // A full turn comes back to its start: both spline styles close on position 0.
    for (int i : {int(36 + fermes), int(37 + fermes)}) {
        EXPECT_TRUE(segs[i].closed);
        ASSERT_EQ(segs[i].splinePoints.size(), 36u);
        EXPECT_EQ(segs[i].splinePoints[7], pts[7]);
    }
    // Nothing else moved: the default layer is current again, the sheet edited.
    EXPECT_EQ(interne().model().currentLayer, "Schema");
    EXPECT_EQ(interne().editedView(), -1);
    EXPECT_TRUE(interne().automaticSolve(TracingFixture::vue("Trajectoires")));
    EXPECT_TRUE(points("Trajectoires", "Traject_A").empty());
    EXPECT_TRUE(messages.vus.empty());
}

TEST_F(Traj, OpenPathsEndWhereTheyEndAndCloseOnlyWhenAsked)
{
    auto& f = calcule("180", "18");
    onglet("TRAJ");
    f.ListPoints->setCurrentIndex(f.ListPoints->findText("A"));
    emit f.ListPoints->activated(f.ListPoints->currentIndex());
    trace(*this, tracing::Spline);
    trace(*this, tracing::SplineFermee);
    trace(*this, tracing::SegmentsFermes);
    const auto segs = segments("Trajectoires", "Traject_A");
    ASSERT_EQ(segs.size(), 2u + 19u);
    EXPECT_FALSE(segs[0].closed);
    EXPECT_EQ(segs[0].splinePoints.size(), 19u);
    EXPECT_TRUE(segs[1].closed) << "given N + 2 points, the last one the first";
    EXPECT_EQ(segs[1].splinePoints.size(), 19u);
    EXPECT_EQ(segs[0].splinePoints, segs[1].splinePoints);

    // The ends' rule: equal to a tenth of a millimetre.
    struct Cas {
        QPointF a, b;
        bool confondues;
    };
    for (const Cas& c : {Cas{{0.1, 0.2}, {0.10004, 0.20004}, true}, Cas{{0.1, 0.2}, {0.10006, 0.2}, false},
                         Cas{{-0.03, 0.0}, {-0.03004, -0.00004}, true}, Cas{{0.0, 0.0}, {0.0, 0.00015}, false}})
        EXPECT_EQ(tracing::extremitesConfondues(c.a, c.b), c.confondues) << c.b.x() << " " << c.b.y();
}

TEST_F(Traj, TracesAreSavedAndReadBackOnTheirLayersAndDrawn)
{
    auto& f = calcule();
    onglet("TRAJ");
    f.ListPoints->setCurrentIndex(f.ListPoints->findText("M"));
    emit f.ListPoints->activated(f.ListPoints->currentIndex());
    trace(*this, tracing::SplineFermee);
    f.ListPoints->setCurrentIndex(f.ListPoints->findText("B"));
    emit f.ListPoints->activated(f.ListPoints->currentIndex());
    trace(*this, tracing::Points);

    // Drawn: the example with the path of M against the reference picture.
    const QImage image = drawing::renderSheet(interne(), QSize(840, 594));
    QDir().mkpath(ARTEFACTS_DIR);
    image.save(QString(ARTEFACTS_DIR) + "/trajectoire.png");
    const QImage reference = imageDeReference(image, QString(FIXTURES_DIR) + "/tracing/fixtures/trajectoire.png");
    ASSERT_FALSE(reference.isNull()) << "the new picture is " << ARTEFACTS_DIR << "/trajectoire.png";
    EXPECT_LT(differenceImages(image, reference, 24), 0.01);

    memorise();
    QString pourquoi;
    ASSERT_TRUE(host->save(host->ActiveDoc(), dessin, &pourquoi)) << pourquoi.toStdString();
    prog.reset();
    host->close(host->ActiveDoc());
    open(dessin);
    ASSERT_EQ(segments("Trajectoires", "Traject_M").size(), 1u);
    EXPECT_TRUE(segments("Trajectoires", "Traject_M")[0].closed);
    EXPECT_EQ(points("Trajectoires", "Traject_B").size(), 37u);
    EXPECT_EQ(host->ActiveDoc()->CustomInfo("POINTRAJDEFAUT"), "B");

    // Reopened, the variation recalled from the drawing: the results file gives the list,
    // B chosen again.
    auto& g = demarreProgramme(tmp.path() + "/produit/").form();
    ASSERT_EQ(g.imageOnglet("TRAJ"), "TRAJON");
    onglet("TRAJ");
    EXPECT_EQ(g.ListPoints->currentText(), "B");
    EXPECT_EQ(g.Calcnom->text(), "Traject_B");
    EXPECT_EQ(g.CalcDescr->text(), "Trajectoire de B");
}

TEST_F(Traj, AResultsFileThatIsNotTheDrawingsIsRefused)
{
    calcule();
    memorise();
    ASSERT_TRUE(host->save(host->ActiveDoc(), dessin));
    host->close(host->ActiveDoc());
    prog.reset();
    // The marker M renamed Z in the drawing: the file's M is no longer there.
    QFile f(dessin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray texte = f.readAll();
    f.close();
    texte.replace("\"text\": \"M\"", "\"text\": \"Z\"");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texte);
    f.close();
    open(dessin);
    auto& g = demarreProgramme(tmp.path() + "/produit/").form();
    ASSERT_EQ(g.imageOnglet("TRAJ"), "TRAJON") << "the file is there";
    messages.vus.clear();
    onglet("TRAJ");
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.contains("« M »")) << messages.vus[0].texte.toStdString();
    EXPECT_EQ(g.ListPoints->count(), 0);
    g.Trace->click();
    EXPECT_TRUE(esquisse("Trajectoires").segments.empty() && esquisse("Trajectoires").points.empty());
}

// A drawing reopened without its variation (not saved after the run): its results file,
// when it is still the drawing's, opens the positions and trajectories tabs, as it lets
// the command line trace.
TEST_F(Traj, AReopenedDrawingsOwnResultsOpenTheTracingTabs)
{
    const struct {
        const char* cas;
        const char* remplace;  // in the saved drawing
        const char* par;
        bool ouverts;
    } cas[] = {
        {"the drawing's own", nullptr, nullptr, true},
        {"a marker renamed", "\"text\": \"M\"", "\"text\": \"Z\"", false},
        {"the driving dimension renamed", "\"name\": \"Theta\"", "\"name\": \"Phi\"", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        prog.reset();
        host = drawing::DrawingHost::create();
        prepare();
        calcule();
        auto doc = host->ActiveDoc();
        for (const char* cle : {"CINENOM", "CINEVIN", "CINEVFI", "CINENPO"}) doc->SetCustomInfo(cle, QString());
        ASSERT_TRUE(host->save(doc, dessin));
        host->close(doc);
        if (c.remplace) {
            QFile f(dessin);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QByteArray texte = f.readAll();
            f.close();
            ASSERT_TRUE(texte.contains(c.remplace));
            texte.replace(c.remplace, c.par);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(texte);
        }
        // Opened again while the program runs: the refresh finds no variation.
        open(dessin);
        auto& f = prog->form();
        ASSERT_TRUE(f.TabStrip1->isEnabled());
        EXPECT_TRUE(f.Nomcourt->text().isEmpty());
        EXPECT_EQ(f.imageOnglet("TRAJ"), c.ouverts ? "TRAJON" : "TRAJOFF");
        EXPECT_EQ(f.imageOnglet("POSI"), c.ouverts ? "POSI" : "POSIOFF");
        if (!c.ouverts) continue;
        messages.vus.clear();
        onglet("TRAJ");
        EXPECT_EQ(prog->tracage().cleOnglet(), "TRAJ");
        EXPECT_EQ(f.ListPoints->count(), 3);
        EXPECT_TRUE(messages.vus.empty()) << messages.vus.front().texte.toStdString();
        onglet("POSI");
        EXPECT_EQ(prog->tracage().cleOnglet(), "POSI");
    }
}

TEST_F(Traj, NoPointMarkerAndNoViewAreTold)
{
    prepare({}, {}, [](QJsonObject& d) {
        // No marker, and the trajectories view renamed in lower case: not the view.
        QJsonObject sheet = d["sheet"].toObject(), sk = sheet["sketch"].toObject();
        QJsonArray notes;
        for (const auto n : sk["notes"].toArray())
            if (n.toObject()["layer"].toString() != "Rep_points") notes.append(n);
        sk["notes"] = notes;
        sheet["sketch"] = sk;
        d["sheet"] = sheet;
        QJsonArray views = d["views"].toArray();
        QJsonObject v = views[0].toObject();
        v["name"] = "trajectoires";
        views[0] = v;
        v = views[1].toObject();
        v["name"] = "Positions   ";  // trailing blanks: still the view
        views[1] = v;
        d["views"] = views;
    });
    auto& f = calcule();
    onglet("TRAJ");
    ASSERT_EQ(messages.vus.size(), 2u);
    EXPECT_EQ(messages.vus[0].texte, "Aucun repère de point défini dans le projet.");
    EXPECT_EQ(messages.vus[0].titre, "Attention");
    EXPECT_EQ(messages.vus[1].texte, "vue inexistante");
    EXPECT_EQ(messages.vus[1].icone, app::Icone::Critique);
    ASSERT_TRUE(f.isVisible());
    EXPECT_TRUE(f.ListPoints->isVisible());
    EXPECT_EQ(prog->tracage().cleOnglet(), "TRAJ") << "entered all the same";
    messages.vus.clear();
    onglet("POSI");
    EXPECT_TRUE(messages.vus.empty()) << "the positions view has trailing blanks";
}

TEST_F(Traj, TheCommandLineTracesFromTheResultsFile)
{
    prepare({20, 10});
    const QString sortie = tmp.filePath("trace.drw");
    EXPECT_EQ(app::commande({"trace", dessin, "--point", "M", "--sortie", sortie}), 1) << "no results file yet";
    EXPECT_FALSE(QFile::exists(sortie));
    ASSERT_EQ(app::commande({"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "180", "--div", "18"}), 0);
    EXPECT_EQ(app::commande({"trace", dessin, "--point", "M", "--style", "5"}), 2);
    EXPECT_EQ(app::commande({"trace", dessin, "--point", "Q"}), 1) << "no such marker";
    const QByteArray avant = [&] {
        QFile f(dessin);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_EQ(app::commande({"trace", dessin, "--point", "M", "--style", "3", "--sortie", sortie}), 0);
    QFile f(dessin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), avant) << "the drawing itself untouched";
    open(sortie);
    const auto segs = segments("Trajectoires", "Traject_M");
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].splinePoints.size(), 19u);
    EXPECT_FALSE(segs[0].closed);
    // The program itself: "--style" is the word's option, not a widget style for Qt.
    EXPECT_EQ(QProcess::execute(ANIMACALC_EXE, {"trace", dessin, "--point", "M", "--style", "9"}), 2);
    ASSERT_EQ(QProcess::execute(ANIMACALC_EXE, {"trace", dessin, "--point", "B", "--style", "0", "--sortie", sortie}), 0);
    host->close(host->ActiveDoc());
    open(sortie);
    EXPECT_EQ(points("Trajectoires", "Traject_B").size(), 19u);
    // In place, with the default style: segments.
    ASSERT_EQ(app::commande({"trace", dessin, "--point", "A"}), 0);
    host->close(host->ActiveDoc());
    open(dessin);
    EXPECT_EQ(segments("Trajectoires", "Traject_A").size(), 18u);
}

QByteArray contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Coordinates that are not finite (in the file, or once scaled) are refused, and nothing
// is written: never a drawing that cannot be opened again.
TEST_F(Traj, TheCommandLineRefusesWhatItCannotDrawAndWritesNothing)
{
    prepare();
    ASSERT_EQ(app::commande({"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "180", "--div", "6"}), 0);
    const QString pdx = tmp.filePath("bielle-manivelle.pdx"), sortie = tmp.filePath("trace.drw");
    const QByteArray resultats = contenu(pdx), avant = contenu(dessin);
    // The line of M's scale and of its first x in the results file.
    const QList<QByteArray> lignes = resultats.split('\n');
    const int m = int(lignes.indexOf("M\r"));
    ASSERT_GT(m, 0);
    auto remplace = [&](int ligne, const QByteArray& par) {
        QList<QByteArray> l = lignes;
        l[ligne] = par + "\r";
        return l.join('\n');
    };
    const struct {
        QByteArray pdx;
        const char* dit;
    } cas[] = {
        {remplace(m + 7, "nan"), "mal formé"},
        {remplace(m + 7, "inf"), "mal formé"},
        {remplace(m + 3, "1e308"), "infinies ou indéfinies"},  // the scale overflows the coordinates
    };
    for (const auto& c : cas) {
        QFile f(pdx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.pdx);
        f.close();
        messages.vus.clear();
        EXPECT_EQ(app::commande({"trace", dessin, "--point", "M", "--sortie", sortie}), 1) << c.dit;
        EXPECT_FALSE(QFile::exists(sortie)) << c.dit;
        EXPECT_EQ(app::commande({"trace", dessin, "--point", "M"}), 1) << c.dit;
        EXPECT_EQ(contenu(dessin), avant) << c.dit;
    }
}

TEST_F(Traj, WithoutTheMarkersLayerTheCommandLineDrawsNothing)
{
    prepare({}, {}, [](QJsonObject& d) {
        QJsonArray layers;
        for (const auto l : d["layers"].toArray())
            if (l.toObject()["name"].toString() != "Traject_M") layers.append(l);
        d["layers"] = layers;
    });
    ASSERT_EQ(app::commande({"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "180", "--div", "6"}), 0);
    const QByteArray avant = contenu(dessin);
    EXPECT_EQ(app::commande({"trace", dessin, "--point", "M"}), 1);
    EXPECT_EQ(contenu(dessin), avant);
    // The tool window tells it and draws nothing either.
    calcule("180", "6");
    messages.vus.clear();
    ASSERT_FALSE(tracing::traceTrajectoire(etat, messages, "Traject_M", "M", tracing::Segments));
    ASSERT_EQ(messages.vus.size(), 1u);
    EXPECT_TRUE(messages.vus[0].texte.startsWith("Activation du calque 'Traject_M' impossible"));
    EXPECT_TRUE(esquisse("Trajectoires").segments.empty());
}

// A marker's text with blanks around it names the same marker in the drawing and in the
// results file.
// The point list sorts as the user's language does: an accented initial among its letter.
TEST_F(Traj, TheRodsFixedCentrodeIsTracedWhereItIsWithinReach)
{
    prepare({37.5, -12.25}, {"Traject_CIR 2"});
    open(dessin);
    demarreProgramme(tmp.path() + "/produit/");
    auto& f = varie("Theta", "0", "360", "36");
    // Without a speed, no instant centres: the list has the point markers only.
    f.LanceCalculs->setChecked(true);
    ASSERT_TRUE(prog->calcul().lance());
    onglet("TRAJ");
    EXPECT_EQ(f.ListPoints->findText("CIR 2"), -1);
    onglet("ANIME");
    f.VitPilote->setText("60tr/min");
    f.LanceCalculs->setChecked(true);
    ASSERT_TRUE(prog->calcul().lance());
    messages.vus.clear();
    onglet("TRAJ");
    ASSERT_EQ(f.ListPoints->count(), 5);
    EXPECT_EQ(f.ListPoints->itemText(3), "CIR 1");
    f.ListPoints->setCurrentIndex(f.ListPoints->findText("CIR 2"));
    emit f.ListPoints->activated(f.ListPoints->currentIndex());
    EXPECT_EQ(f.Calcnom->text(), "Traject_CIR 2");

    // The rod's instant centre: where the crank's line meets the perpendicular to the
    // slider's path through B; at infinity when the crank stands upright.
    std::vector<QPointF> attendus(37);
    std::vector<bool> fini(37);
    for (int k = 0; k <= 36; ++k) {
        ASSERT_TRUE(prog->animation().ModifCote(k));
        const QPointF o = surFeuille("O"), a = surFeuille("A"), b = surFeuille("B");
        fini[k] = std::abs(a.x() - o.x()) > 1e-6;
        const double l = fini[k] ? (b.x() - o.x()) / (a.x() - o.x()) : 0;
        attendus[k] = QPointF(b.x(), o.y() + l * (a.y() - o.y()));
    }
    ASSERT_TRUE(prog->animation().ModifCote(0));
    trace(*this, tracing::Points);
    ASSERT_TRUE(messages.vus.empty()) << messages.vus[0].texte.toStdString();
    const QPointF vue = positionVue("Trajectoires");
    const auto pts = points("Trajectoires", "Traject_CIR 2");
    // In order, each one at its position's centre; none where it is at infinity, none far off.
    std::vector<int> traces;
    int k = 0;
    for (const QPointF& p : pts) {
        while (k <= 36 && !(fini[k] && std::hypot(p.x() + vue.x() - attendus[k].x(), p.y() + vue.y() - attendus[k].y()) < 1e-6))
            ++k;
        ASSERT_LE(k, 36) << "a point at no position's centre: " << p.x() << ", " << p.y();
        traces.push_back(k++);
    }
    for (int dead : {0, 18, 36}) EXPECT_NE(std::find(traces.begin(), traces.end(), dead), traces.end()) << dead;
    for (int upright : {9, 27}) EXPECT_EQ(std::find(traces.begin(), traces.end(), upright), traces.end()) << upright;
    EXPECT_GT(traces.size(), 12u);
    // Segments break where the centre goes out of reach (each one joins the centres of two
    // positions in a row), and a closed style closes nothing.
    trace(*this, tracing::SegmentsFermes);
    const auto segs = segments("Trajectoires", "Traject_CIR 2");
    EXPECT_GT(segs.size(), 10u);
    auto position = [&](const QString& id) {
        const QPointF p = point("Trajectoires", id) + vue;
        for (int j = 0; j <= 36; ++j)
            if (fini[j] && std::hypot(p.x() - attendus[j].x(), p.y() - attendus[j].y()) < 1e-6) return j;
        return -1;
    };
    for (const auto& s : segs) {
        const int a = position(s.p1), b = position(s.p2);
        EXPECT_TRUE(a >= 0 && (b == a + 1 || (a == 35 && b == 0))) << a << " to " << b;  // 36 is 0 again
    }
    EXPECT_TRUE(messages.vus.empty());
}

TEST_F(Traj, ThePointListFollowsTheLanguagesOrder)
{
    prepare({}, {}, [](QJsonObject& d) {
        QJsonObject sheet = d["sheet"].toObject(), sk = sheet["sketch"].toObject();
        QJsonArray notes;
        for (auto n : sk["notes"].toArray()) {
            QJsonObject o = n.toObject();
            if (o["text"].toString() == "B") o["text"] = "Étau";
            if (o["text"].toString() == "M") o["text"] = "F";
            if (o["text"].toString() == "A") o["text"] = "e";
            notes.append(o);
        }
        sk["notes"] = notes;
        sheet["sketch"] = sk;
        d["sheet"] = sheet;
    });
    const QLocale avant;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto& f = calcule();
    onglet("TRAJ");
    QStringList liste;
    for (int i = 0; i < f.ListPoints->count(); ++i) liste << f.ListPoints->itemText(i);
    QLocale::setDefault(avant);
    EXPECT_EQ(liste, QStringList({"e", "Étau", "F"}));
}

TEST_F(Traj, AMarkerWithATrailingBlankIsTraced)
{
    prepare({}, {}, [](QJsonObject& d) {
        QJsonObject sheet = d["sheet"].toObject(), sk = sheet["sketch"].toObject();
        QJsonArray notes;
        for (auto n : sk["notes"].toArray()) {
            QJsonObject o = n.toObject();
            if (o["text"].toString() == "M") o["text"] = "M ";
            notes.append(o);
        }
        sk["notes"] = notes;
        sheet["sketch"] = sk;
        d["sheet"] = sheet;
    });
    ASSERT_EQ(app::commande({"calcul", dessin, "--cote", "Theta", "--ini", "0", "--fin", "180", "--div", "6"}), 0);
    ASSERT_EQ(app::commande({"trace", dessin, "--point", "M"}), 0);
    open(dessin);
    EXPECT_EQ(segments("Trajectoires", "Traject_M").size(), 6u);
}

} // namespace
