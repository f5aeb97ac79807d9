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

// What a file's texts were written in.
struct Detected {
    enum class Outcome {
        User, // the user's forms read them
        Found, // the forms of found read them
        None, // no forms read them without changing some
    };
    Outcome outcome = Outcome::User;
    std::optional<Known> found;
    // None: a text that the user's forms would change, for the refusal.
    QString example;
};

// The forms a file's texts were written in. The user's forms are kept when
// they read every text and would write each back unchanged (a date as the
// same numbers in the same order, a number as the same value in the same
// digits). Otherwise the user's and the known forms are weighed alike: of
// those that read as many texts as any of them and change none, the one
// that writes back more texts exactly as they stand wins, the user's first,
// then the one listed first. When no forms read that many texts without
// changing one, the file is not to be read at all: read in the wrong forms,
// "01.08.24" is a day in 2001 and a bill's day count runs to thousands.
Detected detect(const Sample &sample, const LocaleForms &user);

// The error text that refuses a file no known forms read unchanged.
QString refusal(const QString &fileName, const QString &example);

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
