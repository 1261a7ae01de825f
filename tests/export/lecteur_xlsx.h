// A small reader of what the tests look at in an .xlsx workbook: sheet names, cells with
// their text or number and their style (bold, font colour, number format, alignment), row
// styles, and cell comments with whether they are hidden. The zip through minizip, the
// XML through Qt's stream reader.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <map>
#include <vector>

#include <unzip.h>

namespace xlsx {

struct Style {
    bool gras = false;
    // The colour is the rgb attribute as written, with alpha first.
    QString couleur;  // "FFRRGGBB", empty for the default
    QString format;   // the number format's code, empty for General
    bool centre = false;
};

struct Cellule {
    QString texte;
    double nombre = 0;
    bool estNombre = false;
    Style style;
};

struct Feuille {
    QString nom;
    // The map is ordered by string, so "B10" comes before "B3". derniereLigne and derniereColonne
    // therefore scan every entry instead of relying on that order.
    std::map<QString, Cellule> cellules;  // "B3" -> cell
    std::map<int, Style> lignes;          // row number from 1 -> its style
    std::map<QString, QString> commentaires;
    // This stays true unless the sheet's VML drawing contains "visibility:visible".
    bool commentairesCaches = true;
    int derniereLigne() const
    {
        int n = 0;
        // The number starts at the reference's first digit, so "B15" gives 15. A sheet with no
        // cells gives 0.
        for (const auto& [ref, c] : cellules) n = std::max(n, ref.mid(int(ref.indexOf(QRegularExpression("\\d")))).toInt());
        return n;
    }
    int derniereColonne() const
    {
        int n = 0;
        // Only the first letter is read, so "D3" gives 4. The count holds for columns A to Z.
        for (const auto& [ref, c] : cellules) n = std::max(n, int(ref.at(0).unicode() - 'A' + 1));
        return n;
    }
};

// This returns an empty array when the entry is missing or cannot be opened. A negative read
// result ends the loop like end of data does.
inline QByteArray entree(unzFile z, const QString& nom)
{
    QByteArray out;
    if (unzLocateFile(z, nom.toUtf8().constData(), 0) != UNZ_OK || unzOpenCurrentFile(z) != UNZ_OK) return out;
    char buf[8192];
    int n;
    while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0) out.append(buf, n);
    unzCloseCurrentFile(z);
    return out;
}

// Every element `nom` with its attributes, and the text of its first child named `enfant`.
template <class F> void parcourt(const QByteArray& xml, const QString& nom, F&& f)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nom) f(r);
}

// The reading order matters: shared strings and styles must be known before the sheets refer to
// them by index. `erreur` is only set when the zip cannot be opened.
inline std::vector<Feuille> lit(const QString& chemin, QString* erreur = nullptr)
{
    std::vector<Feuille> feuilles;
    unzFile z = unzOpen64(chemin.toUtf8().constData());
    if (!z) {
        if (erreur) *erreur = "not a zip";
        return feuilles;
    }
    QStringList partagees;
    // Each <si> gives one string, whose <t> runs are joined. Its position in `partagees` is the
    // index that cells of type "s" use.
    parcourt(entree(z, "xl/sharedStrings.xml"), "si", [&](QXmlStreamReader& r) {
        QString t;
        while (!(r.isEndElement() && r.name() == QLatin1String("si")) && !r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("t")) t += r.readElementText();
        partagees << t;
    });
    // Styles: number formats, fonts, then the cell formats that combine them.
    const QByteArray styles = entree(z, "xl/styles.xml");
    // Id 0 is General. An id with no <numFmt>, built-in or not, also reads as empty, because
    // operator[] inserts an empty string.
    std::map<int, QString> formats = {{0, QString()}};
    parcourt(styles, "numFmt", [&](QXmlStreamReader& r) {
        formats[r.attributes().value("numFmtId").toInt()] = r.attributes().value("formatCode").toString();
    });
    std::vector<Style> polices;
    parcourt(styles, "font", [&](QXmlStreamReader& r) {
        Style s;
        while (!(r.isEndElement() && r.name() == QLatin1String("font")) && !r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement) continue;
            if (r.name() == QLatin1String("b")) s.gras = true;
            if (r.name() == QLatin1String("color")) s.couleur = r.attributes().value("rgb").toString();
        }
        polices.push_back(s);
    });
    std::vector<Style> xfs;
    // The cellXfs start element sets this flag and its end element clears it, so xf elements under
    // cellStyleXfs are skipped. The position in `xfs` is then the cell's "s" index.
    bool dansCellXfs = false;
    {
        QXmlStreamReader r(styles);
        while (!r.atEnd()) {
            r.readNext();
            if (r.name() == QLatin1String("cellXfs")) dansCellXfs = r.isStartElement();
            if (!dansCellXfs || !r.isStartElement()) continue;
            if (r.name() == QLatin1String("xf")) {
                const int police = r.attributes().value("fontId").toInt();
                // A fontId beyond the fonts read gives default font properties.
                Style s = police < int(polices.size()) ? polices[police] : Style();
                s.format = formats[r.attributes().value("numFmtId").toInt()];
                xfs.push_back(s);
            } else if (r.name() == QLatin1String("alignment") && !xfs.empty()) {
                // <alignment> is a child of the last <xf> read, so it centres that one.
                xfs.back().centre = r.attributes().value("horizontal") == QLatin1String("center");
            }
        }
    }
    // A missing or out-of-range "s" attribute gives the default style.
    auto style = [&](const QString& s) { return s.isEmpty() || s.toInt() >= int(xfs.size()) ? Style() : xfs[s.toInt()]; };
    QStringList noms;
    parcourt(entree(z, "xl/workbook.xml"), "sheet", [&](QXmlStreamReader& r) { noms << r.attributes().value("name").toString(); });
    for (int i = 0; i < noms.size(); ++i) {
        Feuille f;
        f.nom = noms[i];
        // The sheets are read from sheet1.xml, sheet2.xml and so on, in the order the workbook
        // lists their names.
        const QByteArray xml = entree(z, QString("xl/worksheets/sheet%1.xml").arg(i + 1));
        parcourt(xml, "row", [&](QXmlStreamReader& r) {
            if (r.attributes().hasAttribute("s")) f.lignes[r.attributes().value("r").toInt()] = style(r.attributes().value("s").toString());
        });
        parcourt(xml, "c", [&](QXmlStreamReader& r) {
            Cellule c;
            const QString ref = r.attributes().value("r").toString(), t = r.attributes().value("t").toString();
            c.style = style(r.attributes().value("s").toString());
            while (!(r.isEndElement() && r.name() == QLatin1String("c")) && !r.atEnd())
                if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("v")) {
                    const QString v = r.readElementText();
                    // A "s" type is an index into the shared strings, and any other type is read
                    // as a number. A cell without <v> is still recorded, with empty text.
                    if (t == "s") c.texte = partagees.value(v.toInt());
                    else c.nombre = v.toDouble(), c.estNombre = true;
                }
            f.cellules[ref] = c;
        });
        // Its comments, through the sheet's relations.
        parcourt(entree(z, QString("xl/worksheets/_rels/sheet%1.xml.rels").arg(i + 1)), "Relationship",
                 [&](QXmlStreamReader& r) {
                     // A target such as "../comments1.xml" becomes "xl/comments1.xml". Every "../"
                     // is removed.
                     const QString cible = "xl/" + r.attributes().value("Target").toString().remove("../");
                     if (cible.contains("comments"))
                         parcourt(entree(z, cible), "comment", [&](QXmlStreamReader& c) {
                             const QString ref = c.attributes().value("ref").toString();
                             QString t;
                             while (!(c.isEndElement() && c.name() == QLatin1String("comment")) && !c.atEnd())
                                 if (c.readNext() == QXmlStreamReader::StartElement && c.name() == QLatin1String("t"))
                                     t += c.readElementText();
                             f.commentaires[ref] = t;
                         });
                     if (cible.contains("vmlDrawing"))
                         f.commentairesCaches = !QString::fromUtf8(entree(z, cible)).contains("visibility:visible");
                 });
        feuilles.push_back(f);
    }
    unzClose(z);
    return feuilles;
}

} // namespace xlsx
