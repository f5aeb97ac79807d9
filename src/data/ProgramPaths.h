#pragma once

#include <QString>

// The folders of the user who runs the program, where a program that cannot
// keep its files beside itself keeps them instead.
struct UserFolders {
    QString configHome; // $XDG_CONFIG_HOME or ~/.config
    QString dataHome; // $XDG_DATA_HOME or ~/.local/share
    QString documents; // the desktop's documents folder; it may be missing
    QString home;

    // From the environment: HOME, the XDG variables and the desktop's
    // user-dirs.dirs.
    static UserFolders current();
};

// Where the program's fixed files lie. Two layouts:
//
// - Program folder: the folder of the executable holds the settings file,
//   the discount file and the bill folder (the build folder, or an install
//   into a folder the user owns). Used when that folder can be written to.
// - Per user: the executable lies in a bin/ beside share/kalvinor/ (an
//   install under /usr, or such a tree unpacked anywhere), or its folder
//   cannot be written to. The program's own files are then only read: the
//   settings live in <configHome>/kalvinor/, the discount file in
//   <dataHome>/kalvinor/kedvezmeny/, and new bill files go to the documents
//   folder. The shipped discount file and sample lie in share/kalvinor/ (or
//   in the program folder, when that is merely read-only).
class ProgramPaths {
public:
    enum class Layout { ProgramFolder, PerUser };

    explicit ProgramPaths(const QString &programFolder);
    ProgramPaths(const QString &programFolder, const UserFolders &user);

    Layout layout() const { return m_layout; }
    bool perUser() const { return m_layout == Layout::PerUser; }

    // Always ends with a separator.
    const QString &folder() const { return m_folder; }
    // What the program brings along, read only; always ends with a separator.
    const QString &shippedFolder() const { return m_shipped; }
    QString shippedDiscountFile() const { return m_shipped + QStringLiteral("kedvezmeny/gaz.csv"); }
    QString sampleBillFile() const { return m_shipped + QStringLiteral("szamlak/gaz/MINTA.CSV"); }
    // The module kalvinor-cli loads for `summary --pdf`, without its suffix.
    QString paperModule() const;

    // The folder the user's own files of the program go into (the program
    // folder, or <dataHome>/kalvinor/), with a separator at the end.
    const QString &dataFolder() const { return m_data; }
    QString settingsFile() const { return m_settings; }
    QString discountFile() const { return m_data + QStringLiteral("kedvezmeny/gaz.csv"); }
    QString billFolder() const;
    // Opened at start when no remembered bill file exists; empty in the
    // per-user layout, which has no bill folder of its own.
    QString defaultBillFile() const;
    QString versionFile() const { return m_data + QStringLiteral("version.txt"); }

    // Where the file dialogs start: the bill folder, unless the program lies
    // below a hidden folder (an install into ~/.local/opt), which is no place
    // to look for bills: then the user's documents folder, or the home when
    // there is none. Per user, always the documents folder or the home.
    QString dialogFolder(const QString &documentsFolder, const QString &homeFolder) const;

    // The standing-data file that belongs to a bill file.
    static QString standingDataFile(const QString &billFile) { return billFile + u'x'; }

private:
    QString m_folder;
    QString m_shipped;
    QString m_data;
    QString m_settings;
    QString m_documents;
    QString m_home;
    Layout m_layout = Layout::ProgramFolder;
};
