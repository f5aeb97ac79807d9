#pragma once

#include <QString>

// Every fixed file of the program lies at a fixed place below the program
// folder, the folder of the executable.
class ProgramPaths {
public:
    explicit ProgramPaths(const QString &programFolder);

    // Always ends with a separator.
    const QString &folder() const { return m_folder; }
    QString settingsFile() const { return m_folder + QStringLiteral("kalvinor.ini"); }
    QString discountFile() const { return m_folder + QStringLiteral("kedvezmeny/gaz.csv"); }
    QString billFolder() const { return m_folder + QStringLiteral("szamlak/gaz"); }
    QString defaultBillFile() const { return m_folder + QStringLiteral("szamlak/gaz/szamla.csv"); }
    QString versionFile() const { return m_folder + QStringLiteral("version.txt"); }

    // Where the file dialogs start: the bill folder, unless the program lies
    // below a hidden folder (an install into ~/.local/opt), which is no place
    // to look for bills: then the user's documents folder, or the home when
    // there is none.
    QString dialogFolder(const QString &documentsFolder, const QString &homeFolder) const;

    // The standing-data file that belongs to a bill file.
    static QString standingDataFile(const QString &billFile) { return billFile + u'x'; }

private:
    QString m_folder;
};
