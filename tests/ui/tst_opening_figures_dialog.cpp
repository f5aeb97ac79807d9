// The "Nyitó adatok" dialog: what it offers, the answer it gives for each
// choice, and the names a screen reader reads.
#include "ui/OpeningFiguresDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Builds the dialog from an offer, without showing it, and works its boxes as a user would. One
// test takes rows of offer and choice, types or clicks what the row needs and compares answer()
// with the expected strings; the other reads the title, labels, accessible names and default
// button. The metatype declared here lets a test row carry an OpeningOffer.
Q_DECLARE_METATYPE(OpeningOffer)

class TestOpeningFiguresDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answerFollowsTheChoice_data()
    {
        QTest::addColumn<OpeningOffer>("offer");
        QTest::addColumn<bool>("continuing");
        QTest::addColumn<bool>("opensYear");
        QTest::addColumn<QStringList>("answer");

        // An empty reading makes the test type 12345 itself, while the held offer brings that
        // value along, so all rows expect the same reading.
        const OpeningOffer fresh{QStringLiteral("2024"), QStringLiteral("63645"), {}, {}, {}};
        const OpeningOffer held{QStringLiteral("2024"), QStringLiteral("63645"), QStringLiteral("12345"),
            QStringLiteral("5000"), QStringLiteral("4900")};
        QTest::newRow("a new bill opens a year") << fresh << false << true << QStringList({"12345", "", ""});
        QTest::newRow("continued by the user") << fresh << true << false << QStringList({"12345", "7,5", "8"});
        // The flag for continuing is false because nothing is clicked in this row: the offer alone
        // has to make the dialog start on continuing, so opensYear is expected to be false as
        // well.
        QTest::newRow("a bill with remaining discounts continues")
            << held << false << false << QStringList({"12345", "5000", "4900"});
    }

    void answerFollowsTheChoice()
    {
        QFETCH(OpeningOffer, offer);
        QFETCH(bool, continuing);
        QFETCH(bool, opensYear);
        QFETCH(QStringList, answer);

        OpeningFiguresDialog dialog(offer);
        QCOMPARE(dialog.realBox()->isEnabled(), !dialog.opensBox()->isChecked());
        // Keys typed into a box that already holds a reading would add to it, so only an empty one
        // is filled.
        if (offer.reading.isEmpty())
            QTest::keyClicks(dialog.readingBox(), QStringLiteral("12345"));
        if (continuing) {
            dialog.continuesBox()->click();
            // The click has to enable the box before the typing below, since a disabled box takes
            // no input.
            QVERIFY(dialog.realBox()->isEnabled());
            QTest::keyClicks(dialog.realBox(), QStringLiteral("7,5"));
            QTest::keyClicks(dialog.mvmBox(), QStringLiteral("8"));
        }

        const OpeningAnswer typed = dialog.answer();
        QCOMPARE(typed.opensYear, opensYear);
        QCOMPARE(QStringList({typed.reading, typed.realRemaining, typed.mvmRemaining}), answer);
    }

    void namesAndDefaultButton()
    {
        OpeningFiguresDialog dialog({QStringLiteral("2024"), QStringLiteral("63645"), {}, {}, {}});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Nyitó adatok"));
        QVERIFY(dialog.opensBox()->text().contains(QStringLiteral("2024")));
        QVERIFY(dialog.opensBox()->text().contains(QStringLiteral("63645")));
        QCOMPARE(dialog.readingBox()->accessibleName(), QStringLiteral("Utolsó óraállás"));
        QCOMPARE(dialog.realBox()->accessibleName(), QStringLiteral("Kedvezmény maradék valós"));
        QCOMPARE(dialog.mvmBox()->accessibleName(), QStringLiteral("Kedvezmény maradék MVM szerint"));
        QStringList buttons;
        QString defaultButton;
        for (const QPushButton *button : dialog.findChildren<QPushButton *>()) {
            buttons.append(button->accessibleName());
            if (button->isDefault())
                defaultButton = button->text();
        }
        // Sorting makes the comparison independent of the order in which the buttons were created.
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Mégse", "OK"}));
        QCOMPARE(defaultButton, QStringLiteral("OK"));
    }
};

QTEST_MAIN(TestOpeningFiguresDialog)
#include "tst_opening_figures_dialog.moc"
