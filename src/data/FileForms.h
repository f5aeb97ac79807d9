#pragma once

#include "data/LocaleForms.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CsvTable;

// The number and date forms a bill or discount file was written in. A file
// keeps them on any desktop: one written on a Hungarian desktop and opened
// on an English one is still read and written in the Hungarian forms.
namespace FileForms {

// Forms the program writes on a common desktop, and so may find in a file.
struct Known {
    QString name; // the locale's name, as the settings file names it
    QString title; // Hungarian, for the note
    LocaleForms forms;
};
const QList<Known> &known();

// Texts of a file that the program reads as dates and as numbers.
struct Sample {
    QStringList dates;
    QStringList numbers;
};

// The non-empty dates and numbers of at most maxRows rows spread evenly over
// the table, from the columns of a bill or discount file that are read as
// dates or numbers.
Sample sample(const CsvTable &table, int maxRows = 256);

// The known forms a file's texts were written in, when they are not the
// user's: nullopt when the user's forms read every text (a file of no
// dates and numbers included), or when no known forms read more of them.
// Of several forms that read equally many, the one that writes back more
// texts unchanged wins, then the one listed first.
std::optional<Known> detect(const Sample &sample, const LocaleForms &user);

// The errorlog line that says which forms a file is read and written in.
QString note(const QString &fileName, const Known &found);

// The setting of kalvinor.ini that may fix the forms of every file.
inline const QString kSettingSection = QStringLiteral("Settings");
inline const QString kSettingKey = QStringLiteral("FileForms");

struct Setting {
    enum class Kind {
        Detect, // missing, empty or "auto": each file keeps the forms it has
        User, // "system": every file in the user's forms, as a new file is
        Fixed, // a locale name such as "hu_HU": every file in its forms
        Unknown, // anything else, reported and treated as Detect
    };
    Kind kind = Kind::Detect;
    std::optional<LocaleForms> forms; // Fixed only
};
Setting setting(const QString &value);

// The errorlog line for a setting of Kind::Unknown.
QString unknownSettingText(const QString &value);

} // namespace FileForms
