/*
 * Works out where the program's data, settings, bills and paper module lie, from the program's
 * folder and the user's standard folders. The constructor picks the layout once, and the other
 * methods follow it; those that offer a folder for bills or dialogs may look at the disk again at
 * each call. Nothing here creates a folder.
 */
#include "data/ProgramPaths.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withSeparator(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    // An empty folder comes out as "/", the root, not as the current folder.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// share/kalvinor/ beside the bin/ holding the executable, when there is one.
QString installedShareFolder(const QString &programFolder)
{
    const QFileInfo bin(programFolder);
    if (bin.fileName() != QLatin1String("bin"))
        return QString();
    // "/usr/bin" gives "/usr/share/kalvinor"; the ".." is resolved in the text alone, without
    // following links.
    const QString share = QDir::cleanPath(programFolder + QStringLiteral("/../share/kalvinor"));
    return QFileInfo(share).isDir() ? withSeparator(share) : QString();
}

} // namespace

UserFolders UserFolders::current()
{
    return UserFolders{QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()};
}

ProgramPaths::ProgramPaths(const QString &programFolder)
    : ProgramPaths(programFolder, UserFolders::current())
{
}

ProgramPaths::ProgramPaths(const QString &programFolder, const UserFolders &user)
    : m_folder(withSeparator(programFolder))
    , m_documents(user.documents)
    , m_home(user.home)
{
    // cleanPath drops the slash withSeparator added; with it the file name would be empty and
    // never equal "bin".
    const QString share = installedShareFolder(QDir::cleanPath(m_folder));
    // A folder that does not exist yet counts as the program's own: only one
    // that is there and refuses writing sends the user's files home.
    const QFileInfo folderInfo(m_folder);
    const bool readOnly = folderInfo.isDir() && !folderInfo.isWritable();
    // A share folder decides for PerUser even when the program's folder is writable.
    m_layout = !share.isEmpty() || readOnly ? Layout::PerUser : Layout::ProgramFolder;
    m_shipped = share.isEmpty() ? m_folder : share;
    if (m_layout == Layout::PerUser) {
        m_data = withSeparator(user.dataHome) + QStringLiteral("kalvinor/");
        m_settings = withSeparator(user.configHome) + QStringLiteral("kalvinor/kalvinor.ini");
    } else {
        m_data = m_folder;
        m_settings = m_folder + QStringLiteral("kalvinor.ini");
    }
}

QString ProgramPaths::paperModule() const
{
    // These differ only when a share folder was found, so a read-only folder without one still has
    // the module beside the program.
    if (m_shipped != m_folder)
        return QDir::cleanPath(m_folder + QStringLiteral("../lib/kalvinor/kalvinor-paper"));
    return m_folder + QStringLiteral("kalvinor-paper");
}

QString ProgramPaths::billFolder() const
{
    if (m_layout == Layout::PerUser)
        return !m_documents.isEmpty() && QFileInfo(m_documents).isDir() ? m_documents : m_home;
    return m_folder + QStringLiteral("szamlak/gaz");
}

QString ProgramPaths::defaultBillFile() const
{
    if (m_layout == Layout::PerUser)
        return QString();
    return m_folder + QStringLiteral("szamlak/gaz/szamla.csv");
}

QString ProgramPaths::dialogFolder(const QString &documentsFolder, const QString &homeFolder) const
{
    if (m_layout == Layout::ProgramFolder) {
        // Made absolute so that a hidden parent counts, as in "/home/x/.apps/szamlak/gaz", and
        // cleaned so that "." or ".." parts don't.
        const QString bills = QDir::cleanPath(QFileInfo(billFolder()).absoluteFilePath());
        const QStringList parts = bills.split(u'/', Qt::SkipEmptyParts);
        const bool hidden
            = std::any_of(parts.begin(), parts.end(), [](const QString &part) { return part.startsWith(u'.'); });
        if (!hidden)
            return billFolder();
    }
    if (!documentsFolder.isEmpty() && QFileInfo(documentsFolder).isDir())
        return documentsFolder;
    return homeFolder;
}
