#include "fichier_resultats.h"

#include <QFile>
#include <QFileInfo>
#include "ecriture_sure.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace calculs {

namespace {

// Whether printing v to 15 significant digits may fall exactly half-way between two
// neighbours: then v's exact decimal expansion has 16 digits, which only a double with few
// significant bits can have. Such a tie is rounded away from zero by the reference
// formatting, to even by std::to_chars.
bool peutEtreAMiChemin(double v)
{
    int exposant = 0;
    const double f = std::frexp(std::abs(v), &exposant);
    auto m = std::uint64_t(std::ldexp(f, 53));  // v = m * 2^(exposant - 53)
    if (m == 0) return false;
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    const int fractionnaires = 53 - exposant - zeros;  // v = m / 2^fractionnaires, m odd
    if (fractionnaires <= 0) return std::abs(v) >= 1e15;
    // m * 5^fractionnaires, v's digits, under 10^17.
    return std::bit_width(m) * 0.30103 + fractionnaires * 0.69897 < 17;
}

class Ecrivain {
public:
    void entier(long v)
    {
        char t[24];
        char* p = t;
        if (v >= 0) *p++ = ' ';
        p = std::to_chars(p, t + sizeof t - 1, v).ptr;
        *p++ = ' ';
        ligne(t, p);
    }
    // One line: a line break inside a text becomes a blank.
    void texte(QString t)
    {
        t.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
        const QByteArray u = t.toUtf8();
        ligne(u.constData(), u.constData() + u.size());
    }
    void drapeau(bool v) { v ? ligne("Vrai") : ligne("Faux"); }
    void reelEntier(double v) { entier(std::lround(v)); }
    // 15 significant digits, as printf's %.15g writes them.
    void reel(double v)
    {
        if (v == 0) v = 0;  // no "-0"
        if (!std::isfinite(v) || peutEtreAMiChemin(v)) {
            const QByteArray q = QByteArray::number(v, 'g', 15);
            return ligne(q.constData(), q.constData() + q.size());
        }
        char t[32];
        ligne(t, std::to_chars(t, t + sizeof t, v, std::chars_format::general, 15).ptr);
    }
    void reserve(qsizetype lignes) { out.reserve(out.size() + 20 * lignes); }
    QByteArray out;

private:
    // Into the room reserved: no copy of what is written already.
    void ligne(const char* debut, const char* fin)
    {
        const qsizetype n = fin - debut, a = out.size();
        out.resize(a + n + 2);
        char* p = out.data() + a;
        std::memcpy(p, debut, size_t(n));
        p[n] = '\r';
        p[n + 1] = '\n';
    }
    void ligne(const char* texte) { ligne(texte, texte + std::strlen(texte)); }
};

struct Malforme {
    int ligne;
};

class Lecteur {
public:
    explicit Lecteur(const QByteArray& texte) : texte_(texte)
    {
        // The lines as views into the text, without their CR.
        const QByteArrayView tout(texte_);
        qsizetype debut = 0;
        while (true) {
            const qsizetype fin = tout.indexOf('\n', debut);
            QByteArrayView l = tout.sliced(debut, (fin < 0 ? tout.size() : fin) - debut);
            if (l.endsWith('\r')) l.chop(1);
            lignes_.push_back(l);
            if (fin < 0) break;
            debut = fin + 1;
        }
        // Blank lines after the last field (an editor's, or the one after the last CR LF)
        // are no fields: the header's counts say how many lines are read.
        while (!lignes_.empty() && lignes_.back().trimmed().isEmpty()) lignes_.pop_back();
    }
    int restantes() const { return int(lignes_.size()) - pos_; }
    int entier()
    {
        bool ok = false;
        const int v = suivante().trimmed().toInt(&ok);
        if (!ok) throw Malforme{pos_};
        return v;
    }
    QString texte() { return QString::fromUtf8(suivante()).trimmed(); }
    bool drapeau() { return suivante().trimmed() != "Faux"; }
    double reel()
    {
        bool ok = false;
        const double v = suivante().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) throw Malforme{pos_};  // "nan", "inf", 1e999
        return v;
    }

private:
    QByteArrayView suivante()
    {
        if (pos_ >= int(lignes_.size())) throw Malforme{pos_ + 1};
        return lignes_[pos_++];
    }
    QByteArray texte_;
    std::vector<QByteArrayView> lignes_;
    int pos_ = 0;
};

// The file's layout: its header's fields, and each record's, in the order of their lines,
// one table per kind that the writer, the reader and the count of lines all go through.
// A field is a line: a whole number, a text, a flag, a real number, or a real number
// written rounded to a whole number (`arrondi`); `serie` is one real line per position,
// `paires` an x line and a y line per position.
template <class E, class V>
void champsEntete(E& e, V& v)
{
    v.texte(e.NomCourtPilote);
    v.entier(e.EnteteEntier);
    v.drapeau(e.EnteteDrapeau);
    v.arrondi(e.EnteteReel);
}

template <class C, class V>
void champsCote(C& c, V& v)
{
    v.texte(c.nom);
    v.texte(c.calque);
    v.arrondi(c.couleur);
    v.reel(c.echelle);
    v.texte(c.unite);
    v.entier(c.reserve1);
    v.drapeau(c.reserve2);
    v.drapeau(c.reserve3);
    v.texte(c.police);
    v.serie(c.valeurs);
}

template <class P, class V>
void champsPoint(P& p, V& v)
{
    v.texte(p.libelle);
    v.texte(p.calque);
    v.arrondi(p.couleur);
    v.reel(p.echelle);
    v.texte(p.unite);
    v.drapeau(p.reserve);
    v.texte(p.second);
    v.paires(p.x, p.y);
}

template <class P, class V>
void champsPiece(P& p, V& v)
{
    v.texte(p.libelle);
    v.texte(p.calque);
    v.arrondi(p.couleur);
    v.texte(p.unite);
    v.entier(p.reserve1);
    v.drapeau(p.reserve2);
    v.drapeau(p.reserve3);
    v.texte(p.second);
    v.texte(p.genreEntite);
    v.serie(p.angles);
}

// Writes the fields of the table it goes through, `positions` values to each series.
struct Ecriture {
    Ecrivain& w;
    int positions;
    void texte(const QString& t) { w.texte(t); }
    void entier(int v) { w.entier(v); }
    void drapeau(bool v) { w.drapeau(v); }
    void reel(double v) { w.reel(v); }
    void arrondi(double v) { w.reelEntier(v); }
    void serie(const std::vector<double>& s)
    {
        for (int i = 0; i < positions; ++i) w.reel(s.at(i));
    }
    void paires(const std::vector<double>& x, const std::vector<double>& y)
    {
        for (int i = 0; i < positions; ++i) w.reel(x.at(i)), w.reel(y.at(i));
    }
};

// Reads them into the record, `positions` values to each series.
struct Lecture {
    Lecteur& r;
    int positions;
    void texte(QString& t) { t = r.texte(); }
    void entier(int& v) { v = r.entier(); }
    void drapeau(bool& v) { v = r.drapeau(); }
    void reel(double& v) { v = r.reel(); }
    void arrondi(double& v) { v = r.reel(); }
    void serie(std::vector<double>& s)
    {
        s.resize(positions);
        for (int i = 0; i < positions; ++i) s[i] = r.reel();
    }
    void paires(std::vector<double>& x, std::vector<double>& y)
    {
        x.resize(positions);
        y.resize(positions);
        for (int i = 0; i < positions; ++i) x[i] = r.reel(), y[i] = r.reel();
    }
};

// Counts the lines they take.
struct Comptage {
    long long positions;
    long long lignes = 0;
    template <class T> void texte(const T&) { ++lignes; }
    template <class T> void entier(const T&) { ++lignes; }
    template <class T> void drapeau(const T&) { ++lignes; }
    template <class T> void reel(const T&) { ++lignes; }
    template <class T> void arrondi(const T&) { ++lignes; }
    template <class T> void serie(const T&) { lignes += positions; }
    template <class T> void paires(const T&, const T&) { lignes += 2 * positions; }
};

// The lines one record takes (the header: one header), `positions` values to each series.
template <class R>
long long lignesParRecord(long long positions, void (*champs)(const R&, Comptage&))
{
    const R vide{};
    Comptage c{positions};
    champs(vide, c);
    return c.lignes;
}

} // namespace

QByteArray texteResultats(const app::Etat& e)
{
    Ecrivain w;
    const int n = e.NbDivCalcul;
    w.reserve(qsizetype(n + 1) * qsizetype(e.CotesCalcul.size() + 2 * e.ReperesPoints.size() + e.ReperesPieces.size()));
    w.entier(long(e.CotesCalcul.size()));
    w.entier(long(e.ReperesPoints.size()));
    w.entier(long(e.ReperesPieces.size()));
    w.entier(n);
    Ecriture v{w, n + 1};
    champsEntete(e, v);
    for (const auto& c : e.CotesCalcul) champsCote(c, v);
    for (const auto& p : e.ReperesPoints) champsPoint(p, v);
    for (const auto& p : e.ReperesPieces) champsPiece(p, v);
    return w.out;
}

bool EcritFichierCalculs(const app::Etat& e, QString* erreur)
{
    QString pourquoi;
    if (!ecriture::ecrit(e.FichierCalculs, texteResultats(e), &pourquoi)) {
        if (erreur)
            *erreur = "Le fichier de résultats « " + QFileInfo(e.FichierCalculs).fileName() +
                      " » n'a pas pu être écrit : " + pourquoi + ".";
        return false;
    }
    return true;
}

int litTexteResultats(app::Etat& e, const QByteArray& texte, QString* erreur)
{
    Lecteur r(texte);
    try {
        const int C = r.entier(), P = r.entier(), Q = r.entier(), n = r.entier();
        // 16-bit counts, as the program writes them.
        if (C < 0 || P < 0 || Q < 0 || n < 0 || C > 32767 || P > 32767 || Q > 32767 || n > 32767) throw Malforme{4};
        // The counts must match what the file holds before anything is read into the lists.
        const long long m = n + 1LL;
        const long long attendu = 4LL + lignesParRecord<app::Etat>(m, champsEntete) +
                                  C * lignesParRecord<app::CoteCalcul>(m, champsCote) +
                                  P * lignesParRecord<app::ReperePoint>(m, champsPoint) +
                                  Q * lignesParRecord<app::ReperePiece>(m, champsPiece);
        if (attendu != r.restantes() + 4LL) throw Malforme{int(std::min<long long>(attendu, r.restantes() + 5LL))};
        app::Etat lu;
        Lecture v{r, n + 1};
        champsEntete(lu, v);
        for (int k = 0; k < C; ++k) champsCote(lu.CotesCalcul.emplace_back(), v);
        for (int k = 0; k < P; ++k) champsPoint(lu.ReperesPoints.emplace_back(), v);
        for (int k = 0; k < Q; ++k) champsPiece(lu.ReperesPieces.emplace_back(), v);
        e.NbDivCalcul = n;
        e.NomCourtPilote = lu.NomCourtPilote;
        e.EnteteEntier = lu.EnteteEntier;
        e.EnteteDrapeau = lu.EnteteDrapeau;
        e.EnteteReel = lu.EnteteReel;
        e.CotesCalcul = std::move(lu.CotesCalcul);
        e.ReperesPoints = std::move(lu.ReperesPoints);
        e.ReperesPieces = std::move(lu.ReperesPieces);
        return 0;
    } catch (const Malforme& m) {
        if (erreur)
            *erreur = QString("Le fichier de résultats est incomplet ou mal formé (ligne %1) : il n'a pas été lu.")
                          .arg(m.ligne);
        return -2;
    }
}

int LitFichierCalculs(app::Etat& e, QString* erreur)
{
    QFile f(e.FichierCalculs);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erreur) *erreur = "Le fichier de résultats « " + e.FichierCalculs + " » ne peut pas être ouvert.";
        return -1;
    }
    return litTexteResultats(e, f.readAll(), erreur);
}

} // namespace calculs
