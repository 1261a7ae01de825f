// The program-wide state: the host references and the values every module shares.
// One object, handed to the modules that need it.
#pragma once

#include "host.h"

#include <QPointF>
#include <QString>

#include <vector>

namespace app {

// One dimension of the sheet, as the catalogues keep it.
struct FicheCote {
    QString nom;            // short name
    bool pilotee = false;   // driven state 1 (a reference dimension)
    bool geometrie = false; // on the layer "cotes_geom"
    QString description;    // custom property "CVAR-" + name
    QString nomComplet;
    int indexAffichage = 0; // 1-based index in CotesAffichees
    QString genre;          // "linéaire", "angulaire", "cote arc", "diamètre", "rayon"
    QString unite;
    double valeur = 0;
    QString police;
};

// Results of a calculation run, per position 0 to NbDivCalcul.
struct CoteCalcul {
    QString nom, calque;
    double couleur = 0, echelle = 1;
    QString unite;
    int reserve1 = 0;
    bool reserve2 = false, reserve3 = false;
    host::Ptr<host::DisplayDimension> cote;  // read again at every position
    std::vector<double> valeurs;
    QString police;
};

struct ReperePoint {
    QString libelle, calque;
    double couleur = 0, echelle = 1;
    QString unite;
    bool reserve = false;
    QString second;
    int indexNote = 0, indexPoint = -1;  // 1-based in NotesFeuille and PointsEsquisse
    std::vector<double> x, y;
    // Velocity (m/s) and acceleration (m/s²) of the real mechanism at each position, worked
    // out at the driving speed; empty without one.
    std::vector<double> vx, vy, ax, ay;
};

struct ReperePiece {
    QString libelle, calque;
    double couleur = 0;
    QString unite;
    int reserve1 = 0;
    bool reserve2 = false, reserve3 = false;
    QString second;
    int indexNote = 0;
    host::Ptr<host::SketchSegment> entite;
    QString genreEntite;  // "segment", "cercle", "arc" or "autre"
    std::vector<double> angles;
    std::vector<double> omega, alpha;  // rad/s and rad/s² at the driving speed; empty without one
    // The part's instant centre of rotation at each position, recorded as a point marker's
    // coordinates are; not a number where the part only slides.
    std::vector<double> cx, cy;
};

// A rolling-without-slipping relation as the kinematics follows it: the wheels' angle
// dimensions (a length for a wheel rolling on a line, kind 5), their radii, its kind (1 to
// 5, 0 for none) and whether it is reversed.
struct LienRoulement {
    host::Ptr<host::Dimension> a1, a2, r1, r2;
    int genre = 0;
    bool inverse = false;
};

struct Etat {
    // Host references, replaced at each refresh.
    host::Ptr<host::Application> swApp;
    host::Ptr<host::Document> swDessin;
    host::Ptr<host::ModelView> swVue;
    host::Ptr<host::LayerManager> swCalques;

    int CouleurFond = 0;           // R + 256 G + 65536 B
    double OrigineX = 0, OrigineY = 0;  // mm, on the sheet
    QPointF DecalageEsquisse;      // metres: translation of the sheet's sketch
    QString CheminPlandrix;        // product folder, ends with a separator

    // The sheet's display dimensions in walking order (index 1 is element 0), and the
    // parameter dimensions among them.
    std::vector<host::Ptr<host::DisplayDimension>> CotesAffichees;
    std::vector<FicheCote> CotesParam;

    // The driving dimension and its variation: position k has ValeurIni + k Increment.
    host::Ptr<host::Dimension> CotePilote;
    QString NomCourtPilote;
    double ValeurIni = 0, ValeurFin = 0, Increment = 0;
    int NbPos = 0;
    QString FichierCalculs;  // the results file beside the drawing

    bool EnregEnCours = false;  // a recording is under way
    int NbImages = 0;                  // frames asked of the host in this recording
    int LargImage = 0, HautImage = 0;  // their size in pixels
    QString RepImages;                 // the frames folder, ends with a separator
    bool CaptureArretee = false;       // a frame could not be written: no more are taken

    std::vector<CoteCalcul> CotesCalcul;
    std::vector<ReperePoint> ReperesPoints;
    std::vector<ReperePiece> ReperesPieces;
    int NbDivCalcul = 0;
    std::vector<host::Ptr<host::Note>> NotesFeuille;
    std::vector<host::Ptr<host::SketchPoint>> PointsEsquisse;

    // The driving dimension's speed, constant over a run, as the user gives it ("60tr/min",
    // "90°/s", "100mm/s"; kept in the drawing's custom properties): empty, no kinematics.
    QString VitessePilote;

    bool ResultatsEnMemoire = false;  // calculation results held for the current variation
    int NbRelationsRSG = 0;           // rolling-without-slipping relations of the drawing
    std::vector<LienRoulement> LiensRSG;  // those of them that are complete
    bool ModuleRSGPresent = false;    // the external drive module is running

    // Constant header values of the results file.
    int EnteteEntier = 4;
    bool EnteteDrapeau = false;
    double EnteteReel = 1.0;
};

} // namespace app
