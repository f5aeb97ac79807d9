#pragma once

#include "data/LocaleForms.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The dated copies of a bill file as a person picks one to put back: when
// each was made, what it was kept before and which bills it holds.
struct BackupCopy {
    QString path;
    QDateTime made;
    // Empty for a copy kept by an earlier version, which did not tell.
    QString reason;
    // -1 when the copy cannot be opened; restoring it would be refused.
    int bills = 0;
    // The first and the last bill's "Kezdő dátum" - "Záró dátum", as stored.
    QString firstPeriod;
    QString lastPeriod;
};

namespace BackupCopies {

// What the copies kept before the workspace's whole-file actions were kept
// before, for FileGuard::keepBefore. The bills are numbered as the
// navigator numbers them, from 1.
QString beforeComputing(int first, int last);
QString beforeAddingColumn(const QString &field);
extern const QString kBeforeUndo;
// A file replaced by a new, empty bill file.
extern const QString kBeforeReplacing;

// The copies of billFile, newest first.
QList<BackupCopy> list(const QString &billFile);
// One line of the choice list.
QString describe(const BackupCopy &copy, const LocaleForms &forms);

// Puts a copy back as the bill file while holding its lock, as kalvinor-cli
// restore does: the file as it stood is kept as a copy first. A copy whose
// header lacks a bill field is refused. Returns the copy kept; throws what
// taking the lock or restoring throws.
QString restore(const QString &billFile, const QString &backup);

} // namespace BackupCopies
