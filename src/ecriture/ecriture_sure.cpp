/*
 * Replaces a file's content so that a reader sees either the old file or the whole new one: the
 * bytes go to an exclusively created hidden temporary beside the real target (links followed), are
 * flushed to disk, and then the temporary is renamed over the target. ecrit() does this in one
 * call. EcritureSure splits the steps: its constructor creates the temporary, remplace() renames
 * it, and the destructor removes the temporary when no rename happened. Failures come back as
 * French reasons from raison(), and simuleEchec() sets an errno that makes the writing and
 * renaming steps fail.
 */
#include "ecriture_sure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ecriture {

namespace {

// Zero means normal work; any other value is the errno that toutEcrit, remplace and
// raisonDuDossier report instead of acting.
std::atomic<int> echecSimule{0};

// The start of the target's name in its temporary names, short enough for the whole
// name to take at most NAME_MAX bytes: ".", that start, "-", the process, "-", a random
// part, ".tmp".
constexpr int kReserve = 1 + 1 + 10 + 1 + 8 + 4;

QString debutDuNom(const QString& nom)
{
    QString s = nom;
    while (QFile::encodeName(s).size() > NAME_MAX - kReserve) s.chop(1);  // on a character's boundary
    return s;
}

QByteArray nomTemporaire(const QString& dossier, const QString& nom)
{
    static const char chiffres[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray hasard(8, 'x');
    // Eight characters drawn from 36, so two temporaries of one process rarely share a name;
    // O_EXCL catches those that do.
    for (char& c : hasard) c = chiffres[QRandomGenerator::global()->bounded(36)];
    return QFile::encodeName(dossier) + "/." + QFile::encodeName(debutDuNom(nom)) + "-" +
           QByteArray::number(qint64(::getpid())) + "-" + hasard + ".tmp";
}

// The temporary files left beside the target by runs of this program that were killed
// before they could remove them (their process is gone).
void nettoieAbandonnes(const QString& cible)
{
    const QFileInfo i(cible);
    const QString debut = "." + debutDuNom(i.fileName()) + "-";
    QDir dossier(i.absolutePath());
    for (const QString& nom : dossier.entryList({debut + "*.tmp"}, QDir::Files | QDir::Hidden)) {
        // After the prefix, a name such as 4242-ab12cd34.tmp splits into exactly two parts, the
        // first being the process number.
        const QStringList parties = nom.mid(debut.size()).split('-');
        bool ok = false;
        const qint64 pid = parties.value(0).toLongLong(&ok);
        if (!ok || parties.size() != 2 || pid <= 0 || pid == ::getpid()) continue;
        // kill with signal 0 only probes; ESRCH means no such process, while a live process of
        // another user (EPERM) keeps its file.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) dossier.remove(nom);
    }
}

// The temporary file created (exclusively), with the target's permissions when it exists
// and the umask's otherwise. -1 with errno.
int creeTemporaire(const QString& cible, QByteArray& nom)
{
    const QFileInfo i(cible);
    nettoieAbandonnes(cible);
    struct stat st = {};
    const bool existe = ::stat(QFile::encodeName(cible).constData(), &st) == 0;
    for (int essai = 0; essai < 100; ++essai) {
        nom = nomTemporaire(i.absolutePath(), i.fileName());
        const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // A name collision retries with a new random part, up to 100 times; any other error ends
        // at once with errno set.
        if (fd < 0 && errno == EEXIST) continue;
        // Only the permission bits of an existing regular file are copied; otherwise the 0666 mode
        // is reduced by the umask.
        if (fd >= 0 && existe && S_ISREG(st.st_mode)) {
            if (::fchmod(fd, st.st_mode & 07777) != 0) {
                const int e = errno;
                ::close(fd);
                ::unlink(nom.constData());
                errno = e;
                return -1;
            }
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

bool toutEcrit(int fd, const QByteArray& contenu)
{
    if (const int e = echecSimule.load()) {
        errno = e;
        return false;
    }
    const char* p = contenu.constData();
    qsizetype reste = contenu.size();
    while (reste > 0) {
        // write can take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, p, size_t(reste));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n, reste -= n;
    }
    // The data is flushed before returning, so it is on disk before the rename makes it the
    // target.
    return ::fsync(fd) == 0;
}

} // namespace

QString raison(int err)
{
    switch (err) {
    case ENOSPC: return "le disque est plein";
    case EDQUOT: return "le quota d'espace disque est atteint";
    case EACCES:
    case EPERM: return "l'accès est refusé";
    case EROFS: return "le disque est en lecture seule";
    case ENOENT: return "le dossier n'existe pas";
    case ENOTDIR: return "un élément du chemin n'est pas un dossier";
    case EISDIR: return "c'est un dossier";
    case ENAMETOOLONG: return "le nom est trop long";
    case EFBIG: return "le fichier est trop grand";
    case EIO: return "erreur d'entrée-sortie du disque";
    case ELOOP: return "trop de liens symboliques";
    case EXDEV: return "le fichier et son dossier ne sont pas sur le même disque";
    default: return QString::fromLocal8Bit(std::strerror(err));
    }
}

QString fichierReel(const QString& chemin)
{
    const QFileInfo i(chemin);
    // A plain path is made absolute; a live link is resolved through every link to the real file.
    if (!i.isSymLink()) return i.absoluteFilePath();
    if (i.exists()) return i.canonicalFilePath();
    // A dangling link is written through as well: its target is created.
    const QString lien = i.symLinkTarget();
    return lien.isEmpty() ? i.absoluteFilePath() : QFileInfo(lien).absoluteFilePath();
}

EcritureSure::EcritureSure(const QString& cible) : cible_(fichierReel(cible))
{
    if (QFileInfo(cible_).isDir()) {
        pourquoi_ = raison(EISDIR);
        return;
    }
    const int fd = creeTemporaire(cible_, nom_);
    if (fd < 0) {
        pourquoi_ = raison(errno);
        return;
    }
    ::close(fd);
    // This flag is only set once the temporary exists; remplace() and the destructor act on the
    // temporary only then.
    prete_ = true;
}

EcritureSure::~EcritureSure()
{
    if (prete_ && !remplacee_) ::unlink(nom_.constData());
}

bool EcritureSure::remplace()
{
    if (!prete_) return false;
    if (const int e = echecSimule.load()) {
        pourquoi_ = raison(e);
        return false;
    }
    // rename replaces the target in one step when both are in one folder, as the temporary always
    // is.
    if (std::rename(nom_.constData(), QFile::encodeName(cible_).constData()) != 0) {
        pourquoi_ = raison(errno);
        return false;
    }
    remplacee_ = true;
    return true;
}

QString EcritureSure::raisonDuDossier() const
{
    if (const int e = echecSimule.load()) return raison(e);
    struct statvfs s = {};
    // Zero blocks free to ordinary users is reported as a full disk; otherwise no reason is given.
    if (::statvfs(QFile::encodeName(QFileInfo(cible_).absolutePath()).constData(), &s) == 0 && s.f_bavail == 0)
        return raison(ENOSPC);
    return {};
}

bool ecrit(const QString& cible, const QByteArray& contenu, QString* pourquoi)
{
    const QString reel = fichierReel(cible);
    auto echec = [&](int e) {
        if (pourquoi) *pourquoi = raison(e);
        return false;
    };
    if (QFileInfo(reel).isDir()) return echec(EISDIR);
    QByteArray nom;
    const int fd = creeTemporaire(reel, nom);
    if (fd < 0) return echec(errno);
    if (!toutEcrit(fd, contenu)) {
        const int e = errno;
        ::close(fd);
        ::unlink(nom.constData());
        return echec(e);
    }
    // close can report a delayed write error, so a failed close also abandons the rename.
    if (::close(fd) != 0 || std::rename(nom.constData(), QFile::encodeName(reel).constData()) != 0) {
        const int e = errno;
        ::unlink(nom.constData());
        return echec(e);
    }
    return true;
}

void simuleEchec(int err) { echecSimule = err; }

} // namespace ecriture
