#include "data/FileBackups.h"

#include "data/AppError.h"
#include "data/CsvTable.h"
#include "data/FileIdentity.h"
#include "data/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const QString kFolder = QStringLiteral("mentesek");

QByteArray readWhole(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError::fileOpen(file, in.errorString());
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw AppError::fileOpen(file, in.errorString());
    return bytes;
}

// Files are compared and copied a piece at a time: a bill file can be tens
// of megabytes, and the table holding it is in memory already.
constexpr qint64 kPiece = 256 * 1024;

void openForReading(QFile &in)
{
    if (!in.open(QIODevice::ReadOnly))
        throw AppError::fileOpen(in.fileName(), in.errorString());
}

// The next piece of in into buffer (empty at the end).
void readPiece(QFile &in, QByteArray &buffer)
{
    buffer.resize(kPiece);
    const qint64 got = in.read(buffer.data(), kPiece);
    if (got < 0)
        throw AppError::fileOpen(in.fileName(), in.errorString());
    buffer.resize(got);
}

bool sameBytes(QFile &in, const QString &other)
{
    QFile copy(other);
    if (!copy.open(QIODevice::ReadOnly) || copy.size() != in.size() || !in.seek(0))
        return false;
    QByteArray mine;
    QByteArray theirs;
    for (;;) {
        readPiece(in, mine);
        theirs.resize(kPiece);
        const qint64 got = copy.read(theirs.data(), mine.size());
        if (got != mine.size() || std::memcmp(mine.constData(), theirs.constData(), static_cast<size_t>(got)) != 0)
            return false;
        if (mine.isEmpty())
            return copy.atEnd();
    }
}

bool sameBytes(QByteArrayView mine, const QString &other)
{
    QFile copy(other);
    if (!copy.open(QIODevice::ReadOnly) || copy.size() != mine.size())
        return false;
    QByteArray theirs;
    for (qsizetype at = 0;; at += theirs.size()) {
        readPiece(copy, theirs);
        if (theirs.isEmpty())
            return at == mine.size();
        if (at + theirs.size() > mine.size()
            || std::memcmp(mine.data() + at, theirs.constData(), static_cast<size_t>(theirs.size())) != 0)
            return false;
    }
}

struct Copy {
    QString path;
    // Copies are ordered by the sequence number in their names, which only
    // grows: the wall clock goes back at the end of summer time and when it
    // is corrected, and a name's date alone would then put the newest copy
    // among the oldest. Copies named before the number came (sequence 0)
    // are older than every numbered one and ordered by their date.
    qint64 sequence;
    QString stamp;
    int counter;
};

constexpr int kSequenceDigits = 6;
// The largest number a copy's name may carry. Names with more digits are not
// copies: the next copy's number must still have a name that is listed, or
// every later copy would go unlisted and never be removed.
constexpr int kLargestDigits = 12;
constexpr qint64 kLargestSequence = 999'999'999'999;

// The name forms of file's copies, numbered and (from before the numbers)
// dated alone.
struct CopyForms {
    QRegularExpression numbered;
    QRegularExpression dated;
};

CopyForms copyForms(const QString &file)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    const QString name = QRegularExpression::escape(info.fileName());
    const QString ending = suffix.isEmpty() ? QString() : QStringLiteral("\\.") + QRegularExpression::escape(suffix);
    const QString stamp = QStringLiteral("(\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d)");
    // Whole names only: "$" alone would also take a name ending in a line break.
    return {QRegularExpression(QRegularExpression::anchoredPattern(
                QStringLiteral("%1\\.(\\d{%2}|[1-9]\\d{%2,%3})\\.%4%5")
                    .arg(name, QString::number(kSequenceDigits), QString::number(kLargestDigits - 1), stamp, ending))),
        QRegularExpression(
            QRegularExpression::anchoredPattern(QStringLiteral("%1\\.%2(?:-(\\d{1,6}))?%3").arg(name, stamp, ending)))};
}

// What a copy was kept before stands beside it, in a file of its own: two
// programs keeping copies of the unlocked discount file at once never write
// the same file, and a copy removed by hand leaves nothing wrong behind.
const QString kReasonEnding = QStringLiteral(".oka.txt");

QString reasonFileOf(const QString &copy)
{
    return copy + kReasonEnding;
}

// Only names this class makes count as copies: whatever else the user keeps
// in the folder is never listed or removed. So does a copy only as a file of
// its own: a link, or a second name of the file itself, would stand for the
// file's present content, and the next save would find nothing new to keep.
QList<Copy> copiesOf(const QString &file)
{
    const CopyForms forms = copyForms(file);
    const QDir folder(FileBackups::folderFor(file));
    QList<Copy> copies;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &entry : names) {
        Copy copy;
        QRegularExpressionMatch match = forms.numbered.match(entry);
        if (match.hasMatch()) {
            copy = {folder.filePath(entry), match.captured(1).toLongLong(), match.captured(2), 1};
            if (copy.sequence < 1)
                continue;
        } else {
            match = forms.dated.match(entry);
            if (!match.hasMatch())
                continue;
            copy = {folder.filePath(entry), 0, match.captured(1),
                match.captured(2).isEmpty() ? 1 : match.captured(2).toInt()};
        }
        const QFileInfo found(copy.path);
        if (found.isSymLink() || !found.isFile() || FileIdentity::same(copy.path, file))
            continue;
        copies.append(copy);
    }
    std::sort(copies.begin(), copies.end(), [](const Copy &a, const Copy &b) {
        if (a.sequence != b.sequence)
            return a.sequence > b.sequence;
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.counter > b.counter;
    });
    return copies;
}

QString copyName(const QString &file, qint64 sequence, const QString &stamp)
{
    const QFileInfo info(file);
    QString name = info.fileName() + QLatin1Char('.')
        + QStringLiteral("%1").arg(sequence, kSequenceDigits, 10, QLatin1Char('0')) + QLatin1Char('.') + stamp;
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return QDir(FileBackups::folderFor(file)).filePath(name);
}

// Gives the finished copy at temporary its numbered name, unless a file of
// that name is there already (another program keeping a copy of the
// unlocked discount file at the same moment): then false.
bool claimName(QTemporaryFile &made, const QString &path)
{
    const QString temporary = made.fileName();
#ifdef Q_OS_UNIX
    // A second name for the whole file, made only where none is: the
    // numbered name never stands for a file half written or empty.
    if (::link(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // A file system without links (a memory card, a shared folder).
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return false;
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        throw AppError::fileCreate(path, QString::fromLocal8Bit(std::strerror(errno)));
    return true;
#else
    if (QFileInfo::exists(path))
        return false;
    if (!made.rename(path))
        throw AppError::fileCreate(path, made.errorString());
    return true;
#endif
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// The day a copy's name dates it to; invalid for a date no calendar has.
QDate dayOf(const Copy &copy)
{
    return QDate::fromString(copy.stamp.left(10), QStringLiteral("yyyy-MM-dd"));
}

// Removes the copies no longer kept: all but the newest kKept and, of the
// older ones, the newest of each of the last kDays days up to now's. Never
// removes spared (the copy a restore is putting back: it goes with a later
// save, once the file holds it). A copy's reason goes with it, and so does
// one whose copy was removed by hand.
void prune(const QString &file, const QDateTime &now, const QString &spared = QString())
{
    // A copy that cannot be removed only costs space.
    const QList<Copy> copies = copiesOf(file);
    const QDate today = now.date();
    QSet<QDate> days;
    for (qsizetype i = FileBackups::kKept; i < copies.size(); ++i) {
        const QDate day = dayOf(copies.at(i));
        // A date after today's is the clock's mistake, then or now: it holds
        // no day of the last kDays.
        if (day.isValid() && day <= today && day.daysTo(today) < FileBackups::kDays && !days.contains(day)) {
            days.insert(day);
            continue;
        }
        if (!spared.isEmpty() && FileIdentity::same(copies.at(i).path, spared))
            continue;
        if (QFile::remove(copies.at(i).path))
            QFile::remove(reasonFileOf(copies.at(i).path));
    }
    const CopyForms forms = copyForms(file);
    const QDir folder(FileBackups::folderFor(file));
    const QStringList reasons
        = folder.entryList({QLatin1Char('*') + kReasonEnding}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &entry : reasons) {
        const QString copy = entry.chopped(kReasonEnding.size());
        if ((forms.numbered.match(copy).hasMatch() || forms.dated.match(copy).hasMatch())
            && !QFileInfo(folder.filePath(copy)).isFile())
            QFile::remove(folder.filePath(entry));
    }
}

// Tells beside a new copy what it was kept before. The copy is what counts:
// a reason that cannot be written leaves it a copy without one.
void tellReason(const QString &copy, const QString &reason)
{
    const QString name = reasonFileOf(copy);
    // One line, whatever the caller wrote: listings show a copy per line.
    const QString line = reason.simplified();
    // One left by a copy of the same name, removed by hand, is not this one's.
    if (line.isEmpty()) {
        QFile::remove(name);
        return;
    }
    try {
        SafeFile::write(name, line.toUtf8() + '\n');
    } catch (const AppError &) {
        QFile::remove(name);
    }
}

QString keepCopy(const QString &file, const QDateTime &now, QByteArrayView standing, const QString &reason)
{
    QFile in(file);
    openForReading(in);
    const QString folder = FileBackups::folderFor(file);
    if (!QDir().mkpath(folder))
        throw AppError::fileCreate(folder, QStringLiteral("Could not create the folder"));

    const QList<Copy> copies = copiesOf(file);
    // Opening and closing a file without a change must not push the real
    // history out of the folder one identical copy at a time.
    if (!copies.isEmpty()
        && (standing.isNull() ? sameBytes(in, copies.first().path) : sameBytes(standing, copies.first().path)))
        return copies.first().path;

    // The copy is written whole under a name that is no copy's, then given
    // its number: a run killed on the way leaves no empty or cut copy to
    // take one of the kept places.
    QTemporaryFile made(QDir(folder).filePath(QFileInfo(file).fileName() + QStringLiteral(".keszul-XXXXXX")));
    if (!made.open())
        throw AppError::fileCreate(made.fileTemplate(), made.errorString());
    // A temporary file is the user's alone; the copy is as readable as the
    // file it copies.
    made.setPermissions(in.permissions());
    if (!in.seek(0))
        throw AppError::fileOpen(file, in.errorString());
    QByteArray piece;
    for (readPiece(in, piece); !piece.isEmpty(); readPiece(in, piece)) {
        if (made.write(piece) != piece.size())
            throw AppError::fileCreate(made.fileName(), made.errorString());
    }
    if (!made.flush())
        throw AppError::fileCreate(made.fileName(), made.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(made.handle()) != 0)
        throw AppError::fileCreate(made.fileName(), QStringLiteral("Could not flush the file to disk"));
#endif

    const QString stamp = now.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
    qint64 sequence = copies.isEmpty() ? 1 : copies.first().sequence + 1;
    QString path;
    for (;; ++sequence) {
        if (sequence > kLargestSequence)
            throw AppError::fileCreate(folder,
                QStringLiteral("A mentések sorszámai elfogytak: a(z) \"%1\" mentés után nem adható újabb sorszám; "
                               "helyezze át ezt a fájlt a mappából")
                    .arg(copies.first().path));
        path = copyName(file, sequence, stamp);
        if (claimName(made, path))
            break;
    }
    tellReason(path, reason);
    syncFolder(folder);
    return path;
}

} // namespace

const QString FileBackups::kBeforeRestore = QStringLiteral("visszaállítás előtt");

QString FileBackups::folderFor(const QString &file)
{
    return QFileInfo(file).absoluteDir().filePath(kFolder);
}

QStringList FileBackups::list(const QString &file)
{
    QStringList paths;
    for (const Copy &copy : copiesOf(file))
        paths << copy.path;
    return paths;
}

QString FileBackups::reason(const QString &copy)
{
    QFile in(reasonFileOf(copy));
    // A copy kept by an earlier version has none, and a copy's reason is
    // one short line: anything else is no reason this program wrote.
    constexpr qint64 kLongest = 4096;
    if (!in.open(QIODevice::ReadOnly) || in.size() > kLongest)
        return {};
    return QString::fromUtf8(in.readAll()).simplified();
}

QString FileBackups::keep(const QString &file, const QDateTime &now, QByteArrayView standing, const QString &reason)
{
    const QString path = keepCopy(file, now, standing, reason);
    prune(file, now);
    return path;
}

QString FileBackups::restore(
    const QString &file, const QString &backup, const QDateTime &now, const QStringList &requiredFields)
{
    QString source = backup;
    if (!backup.contains(QLatin1Char('/')) && !QFileInfo::exists(backup))
        source = QDir(folderFor(file)).filePath(backup);
    // A copy the program cannot open would leave a bill file that no open
    // gets past: it is checked as an open checks a file, size first.
    CsvTable check(QString{});
    check.setFileName(source);
    try {
        check.open();
    } catch (const AppError &error) {
        throw AppError(error.kind(),
            QStringLiteral("The copy \"%1\" is not put back, the program could not open it: %2")
                .arg(source, error.text()));
    }
    // Any CSV opens; one of other columns (the discount file) put back as
    // the bill file would stop every later run.
    for (const QString &field : requiredFields) {
        if (check.findField(field) < 0)
            throw AppError(AppError::Kind::FileOpen,
                QStringLiteral("A(z) \"%1\" nem tehető vissza, mert nem ennek a fájlnak a mentése: a fejlécéből "
                               "hiányzik a(z) \"%2\" mező. A(z) \"%3\" nem változott.")
                    .arg(source, field, file));
    }
    const QByteArray bytes = readWhole(source);
    QString kept;
    // Nothing is removed before the file holds the copy: a write that fails,
    // or a run killed before it, must find every copy still there.
    if (QFileInfo::exists(file))
        kept = keepCopy(file, now, QByteArrayView(), kBeforeRestore);
    SafeFile::write(file, bytes);
    prune(file, now, source);
    return kept;
}
