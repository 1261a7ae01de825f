// The services through which the program speaks to the user and the desktop: one for
// messages, one for file choosers, one for starting programs and opening pages. The real
// ones show Qt dialogs and start processes; the recording ones (tests, command line) note
// what the user would have been told and answer from a script.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace app {

extern const char* const kTitreProgramme;  // title of messages without one of their own

enum class Icone { Aucune, Information, Exclamation, Critique, Question };
enum class Boutons { Ok, OkAnnuler, OuiNon, OuiNonAnnuler };
enum class Reponse { Ok, Annuler, Oui, Non };

class Messages {
public:
    virtual ~Messages() = default;
    // A modal message; an empty title takes the program's title.
    virtual Reponse affiche(const QString& texte, Icone icone = Icone::Aucune, const QString& titre = {},
                            Boutons boutons = Boutons::Ok) = 0;
};

class Choisisseur {
public:
    virtual ~Choisisseur() = default;
    // The chosen path, or an empty text when the user cancels.
    virtual QString ouvrir(const QString& titre, const QString& dossier, const QString& filtre) = 0;
    virtual QString enregistrer(const QString& titre, const QString& chemin, const QString& filtre) = 0;
};

class Plateforme {
public:
    virtual ~Plateforme() = default;
    // Starts a program without waiting for it; false when it cannot be started.
    virtual bool lance(const QString& programme, const QStringList& arguments) = 0;
    // Opens a file or page with the desktop's default application.
    virtual bool ouvre(const QString& chemin) = 0;
    // The same, and echec called (now or later) when it cannot be opened: the desktop's
    // opener may start and fail afterwards.
    virtual void ouvreSinon(const QString& chemin, std::function<void()> echec)
    {
        if (!ouvre(chemin)) echec();
    }
};

// --- real ones ------------------------------------------------------------------------

class MessagesQt : public Messages {
public:
    explicit MessagesQt(QWidget* parent = nullptr) : parent_(parent) {}
    Reponse affiche(const QString& texte, Icone icone, const QString& titre, Boutons boutons) override;

private:
    QWidget* parent_;
};

class ChoisisseurQt : public Choisisseur {
public:
    QString ouvrir(const QString& titre, const QString& dossier, const QString& filtre) override;
    QString enregistrer(const QString& titre, const QString& chemin, const QString& filtre) override;
};

class PlateformeReelle : public Plateforme {
public:
    bool lance(const QString& programme, const QStringList& arguments) override;
    bool ouvre(const QString& chemin) override;
    void ouvreSinon(const QString& chemin, std::function<void()> echec) override;
};

// --- recording ones -------------------------------------------------------------------

struct MessageVu {
    QString texte;
    Icone icone;
    QString titre;  // as shown, the program's title filled in
    Boutons boutons;
};

class MessagesEnregistres : public Messages {
public:
    Reponse affiche(const QString& texte, Icone icone, const QString& titre, Boutons boutons) override;
    std::vector<MessageVu> vus;
    std::deque<Reponse> reponses;  // answers in order; Ok, or Oui, when none is left
};

class ChoisisseurEnregistre : public Choisisseur {
public:
    QString ouvrir(const QString& titre, const QString& dossier, const QString& filtre) override;
    QString enregistrer(const QString& titre, const QString& chemin, const QString& filtre) override;
    std::vector<QString> titres;
    std::deque<QString> reponses;  // paths in order; empty (cancel) when none is left
};

class PlateformeEnregistree : public Plateforme {
public:
    bool lance(const QString& programme, const QStringList& arguments) override;
    bool ouvre(const QString& chemin) override;
    void ouvreSinon(const QString& chemin, std::function<void()> echec) override;
    QStringList lances, ouverts;
    bool rienNeDemarre = false;  // every program fails to start, no file finds its application
    bool ouvreurEchoue = false;  // the desktop's opener starts, then fails
};

} // namespace app
