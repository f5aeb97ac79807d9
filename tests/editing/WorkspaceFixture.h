#pragma once

// A workspace on a bill file in a temporary folder, opened as start-up opens
// it, with a pinned clock and scripted answers.

#include "BillFiles.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "editing/BillWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class WorkspaceFixture {
public:
    explicit WorkspaceFixture(const LocaleForms &forms = LocaleForms::hungarian())
        : workspace(forms, prompts)
    {
        TestSupport::pinClock(workspace.errorlog());
    }

    // Declared first so the folder outlives the workspace, which writes the
    // tables back when it goes.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    BillWorkspace workspace;

    // A monthly bill of 2024 that the chart can draw, with standing data.
    static BillFiles::Bill monthBill(int month, const QString &lezart = QStringLiteral("0"))
    {
        const QString mm = QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
        return {
            {BillFields::KezdoDatum, QStringLiteral("2024. %1. 01.").arg(mm)},
            {BillFields::ZaroDatum, QStringLiteral("2024. %1. 28.").arg(mm)},
            {BillFields::AtalanyMennyiseg, QStringLiteral("180")},
            {BillFields::KorrekciosTenyezo, QStringLiteral("1,0256")},
            {BillFields::KedvezmenyEve, QStringLiteral("2024")},
            {BillFields::ArkategoriaIKorrigalt, QStringLiteral("10")},
            {BillFields::ArkategoriaII, QStringLiteral("5")},
            {BillFields::Fizetendo, QString::number(month * 1000)},
            {BillFields::KedvezmenyNyito, QStringLiteral("0")},
            {BillFields::KedvezmenyZaro, QStringLiteral("0")},
            {BillFields::Lezart, lezart},
            {BillFields::Befizetett, QStringLiteral("0")},
            {BillFields::KovetkezohozTartozo, QStringLiteral("0")},
        };
    }

    QString billFile() const { return dir.filePath(QStringLiteral("szamla.csv")); }
    QString standingFile() const { return billFile() + u'x'; }
    CsvTable &bills() { return workspace.CsvData1(); }
    const QStringList &lines() { return workspace.errorlog().lines(); }

    // Writes the bill file and opens it as start-up does: the table, the
    // status bar path, the chart.
    bool open(const QList<BillFiles::Bill> &content)
    {
        if (!TestSupport::writeFile(billFile(), BillFiles::content(content)))
            return false;
        bills().setFileName(billFile());
        bills().open();
        workspace.setStatusBarPath(billFile());
        workspace.refreshchart();
        return true;
    }

    // The sample's bills (MINTA.CSV) with its discount table, from the
    // sample folder, opened as the window opens them.
    bool openSample(const QString &sampleFolder)
    {
        const QString discountFile = dir.filePath(QStringLiteral("kedvezmeny/gaz.csv"));
        if (!QDir().mkpath(QFileInfo(discountFile).path())
            || !TestSupport::writeFile(
                discountFile, TestSupport::readFile(sampleFolder + QStringLiteral("/kedvezmeny/gaz.csv")))
            || !TestSupport::writeFile(
                billFile(), TestSupport::readFile(sampleFolder + QStringLiteral("/szamlak/gaz/MINTA.CSV"))))
            return false;
        workspace.CSVData2().setFileName(discountFile);
        workspace.CSVData2().open();
        bills().setFileName(billFile());
        bills().open();
        workspace.setStatusBarPath(billFile());
        return true;
    }

    QString text(const QString &field) { return bills().fieldByName(field).text(); }
    // A stored bill's field, by record number.
    QString stored(int record, const QString &field)
    {
        return bills().storedText(record - 1, bills().findField(field));
    }
    void set(const QString &field, const QString &value) { bills().fieldByName(field).setText(value); }

    // The line a refused change adds, for a bill with these dates.
    QString closedBillLine(const QString &start, const QString &end) const
    {
        return workspace.forms().timestamp(LocaleForms::makeDateTime(2026, 12, 15, 10, 20, 30))
            + QStringLiteral(" - Ez a számla le lett zárva, ezért nem módosítható! - ") + start + u'/' + end;
    }

    // Writing fails even for root while a folder stands where the file goes.
    static bool block(const QString &path)
    {
        QFile::remove(path);
        return QDir().mkdir(path);
    }
    static bool unblock(const QString &path) { return QDir(path).removeRecursively(); }
};
