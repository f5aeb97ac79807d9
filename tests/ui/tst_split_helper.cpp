// The split helper on its tab: every control in place with its first
// content, the date pickers, and "Kiszámol" writing the shares or reporting
// the error while the results stay as they were.

#include "ScriptedPrompts.h"
#include "ui/DatePicker.h"
#include "ui/SplitHelper.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// Drives a SplitHelper as a user would and checks what its child widgets then show. HelperFixture
// builds a shown helper and reaches the controls by object name, so those names are part of what
// is tested. The calculation rows set the picker dates, type an amount and two counts of missed
// days, press the button, then compare both result boxes and the errors gathered by the prompts.
// The expected shares fit amount / (days of both periods) * (days of the period - its missed
// days), rounded to whole numbers.
const QString note = QStringLiteral(
    "Ez a kalkuláció akkor lehet szükséges, amikor például kedvezményes időszak vége/eleje (07.31/08.01) van és az "
    "átalány mennyiséget meg kell bontani a két kedvezményes időszakra. ");

// Any name other than "hu" gives US English, so a misspelt locale in a row is not reported here.
LocaleForms forms(const QString &name)
{
    return name == QStringLiteral("hu") ? LocaleForms::hungarian() : LocaleForms::usEnglish();
}

// Created afresh inside each test function that needs it, so dates, typed texts and recorded
// errors do not carry over from one row to the next.
struct HelperFixture {
    explicit HelperFixture(const QString &locale = QStringLiteral("hu"))
        : helper(forms(locale), prompts)
    {
        // The size is set before show(), which lays the widgets out, so the positions read later
        // are settled and clicks reach visible controls.
        helper.resize(1198, 365);
        helper.show();
    }

    // Declared before helper, whose constructor takes it: members are built in this order and
    // destroyed in reverse, so the prompts outlive the helper.
    ScriptedPrompts prompts;
    SplitHelper helper;

    // Gives null when no child has both this name and type T; layout() checks for that before it
    // uses the pointer.
    template<typename T = QWidget> T *control(const QString &name) const { return helper.findChild<T *>(name); }
    DatePicker *picker(int number) const { return control<DatePicker>(QStringLiteral("date%1").arg(number)); }
    QLineEdit *box(const char *name) const { return control<QLineEdit>(QString::fromLatin1(name)); }

    void type(const char *name, const QString &text) const
    {
        QLineEdit *edit = box(name);
        // Keys add to what a box holds, and the boxes start with "0", so the old text goes first.
        // An empty text then leaves the box empty, which the row for empty missed days relies on.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void press() const { QTest::mouseClick(control<QToolButton>(QStringLiteral("calcbtn")), Qt::LeftButton); }
    QStringList results() const { return {box("q1")->text(), box("q2")->text()}; }
};

} // namespace

class TestSplitHelper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a _data() function once to collect its rows, then the function it is named
    // after once per row.
    void layout_data();
    void layout();
    void groupBox();
    void boxes();
    void pickerShowsTheUsersDate_data();
    void pickerShowsTheUsersDate();
    void clearedPicker();
    void pickerFormat_data();
    void pickerFormat();
    void calcbtnClick_data();
    void calcbtnClick();
};

void TestSplitHelper::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QPoint>("position");
    // Empty when the control takes the size of its text.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("text");

    auto row = [](const char *name, const char *className, QPoint position, QSize size, const QString &text) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(className) << position << size << text;
    };
    // A default QSize is -1 by -1 and so not valid, which makes layout() skip the size check. A
    // size of 0 by 0 would count as valid and be compared.
    const QSize free;
    row("Label3", "QLabel", {15, 2}, free, QStringLiteral("Első időszak"));
    row("Label5", "QLabel", {32, 23}, free, QStringLiteral("-tól"));
    row("Label4", "QLabel", {17, 52}, free, QStringLiteral("Második időszak"));
    row("Label7", "QLabel", {32, 72}, free, QStringLiteral("-tól"));
    row("Label9", "QLabel", {301, 2}, free, QStringLiteral("Kimaradt napok száma"));
    row("day1", "QLineEdit", {360, 22}, {61, 23}, QStringLiteral("0"));
    row("day2", "QLineEdit", {360, 72}, {61, 23}, QStringLiteral("0"));
    row("Label11", "QLabel", {456, 2}, free, QStringLiteral("Eredmény"));
    row("q1", "QLineEdit", {448, 22}, {61, 23}, QStringLiteral("0"));
    row("q2", "QLineEdit", {448, 72}, {61, 23}, QStringLiteral("0"));
    row("Label10", "QLabel", {16, 111}, free, QStringLiteral("Átalány mennyiség"));
    row("q0", "QLineEdit", {64, 128}, {79, 23}, QStringLiteral("0"));
    row("calcbtn", "QToolButton", {360, 111}, {149, 46}, QStringLiteral("Kiszámol"));
    // The text is compared exactly, including the blank at the end of the note.
    row("Label2", "QLabel", {8, 167}, free, note);
}

void TestSplitHelper::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QString, text);

    HelperFixture f;
    QWidget *control = f.control(name);
    QVERIFY(control);
    // This is the exact class name, so a subclass with its own Q_OBJECT would fail here even
    // though the casts below would accept it.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    // Positions are within the group box's client area, shared by all.
    QCOMPARE(control->parentWidget(), f.picker(1)->parentWidget());
    QCOMPARE(control->pos(), position);
    if (size.isValid())
        QCOMPARE(control->size(), size);
    // The three classes share no base class with a text(), so each needs its own cast.
    if (auto *label = qobject_cast<QLabel *>(control))
        QCOMPARE(label->text(), text);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        QCOMPARE(edit->text(), text);
    else if (auto *button = qobject_cast<QToolButton *>(control))
        QCOMPARE(button->text(), text);
    // Nothing is cut off by the group box's edges.
    const QRect client = control->parentWidget()->rect();
    QVERIFY2(client.contains(control->geometry()), qPrintable(name));
}

void TestSplitHelper::groupBox()
{
    HelperFixture f;
    auto *group = f.control<QGroupBox>(QStringLiteral("GroupBox1"));
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Havi átalánymennyiség megosztása két időszakra"));
    QCOMPARE(group->pos(), QPoint(7, 8));
    // Width and height are lower bounds only, because the pickers may need more room than the
    // design gave them.
    QVERIFY(group->width() >= 521);
    QVERIFY(group->height() >= 224);
    QVERIFY(group->contentsRect().contains(f.picker(1)->parentWidget()->geometry()));
    // Measured against the size hint and not the current size, which the fixture sets by hand and
    // which would hide a hint that is too small.
    QVERIFY(QRect(QPoint(0, 0), f.helper.sizeHint()).contains(group->geometry()));

    auto *label = f.control<QLabel>(QStringLiteral("Label2"));
    QVERIFY(label->wordWrap());
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QVERIFY(!label->isEnabled());
    QCOMPARE(label->width(), 506);
    QVERIFY(label->height() >= 40);
    // With word wrap the height needed depends on the width, so this checks that all lines of the
    // note fit at 506 pixels.
    QVERIFY(label->height() >= label->heightForWidth(506));

    auto *button = f.control<QToolButton>(QStringLiteral("calcbtn"));
    QVERIFY(button->autoRaise());
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
}

void TestSplitHelper::boxes()
{
    HelperFixture f;
    const QList<std::pair<const char *, QString>> spoken
        = {{"day1", "Első időszak kimaradt napjainak száma"}, {"day2", "Második időszak kimaradt napjainak száma"},
            {"q0", "Átalány mennyiség"}, {"q1", "Eredmény, első időszak"}, {"q2", "Eredmény, második időszak"}};
    for (const auto &[name, heard] : spoken) {
        QLineEdit *box = f.box(name);
        // Heard as the labels around it say; found by tools by its name.
        QCOMPARE(box->accessibleName(), heard);
        QCOMPARE(box->accessibleDescription(), QString::fromLatin1(name));
        QCOMPARE(box->alignment(), Qt::AlignCenter);
        // The names are C strings, so == would compare pointers and not the characters.
        const bool result = qstrcmp(name, "q1") == 0 || qstrcmp(name, "q2") == 0;
        QCOMPARE(box->isReadOnly(), result);
        QVERIFY(box->isEnabled());
    }

    // The pickers of a period stand side by side, the end date's column
    // moved right by as much as a date needed beyond the design's width.
    const int wider = f.picker(1)->width() - 79;
    // The width of picker 1 stands for all four, which the size check in the loop confirms. With a
    // picker 90 wide, wider is 11 and the end date's column starts at 197 + 11 = 208.
    QVERIFY(wider >= 0);
    const QStringList pickerNames = {QStringLiteral("Első időszak kezdete"), QStringLiteral("Első időszak vége"),
        QStringLiteral("Második időszak kezdete"), QStringLiteral("Második időszak vége")};
    for (int n = 1; n <= 4; ++n) {
        DatePicker *picker = f.picker(n);
        QCOMPARE(picker->accessibleName(), pickerNames.at(n - 1));
        QCOMPARE(picker->accessibleDescription(), QStringLiteral("date%1").arg(n));
        QCOMPARE(picker->size(), QSize(79 + wider, 23));
        QVERIFY(picker->sizeHint().width() <= picker->width());
        // Odd numbers are start dates in the left column, even ones end dates in the right; 1 and
        // 2 share the upper row. Picker 3 is thus expected at (64, 72).
        QCOMPARE(picker->pos(), QPoint(n % 2 ? 64 : 197 + wider, n <= 2 ? 22 : 72));
    }
    QCOMPARE(f.control(QStringLiteral("Label6"))->pos(), QPoint(168 + wider, 26));
    QCOMPARE(f.control(QStringLiteral("Label8"))->pos(), QPoint(168 + wider, 72));
    // Picker 2 ends at 197 + wider + 79 + wider - 1 = 275 + 2 * wider. With day1 at 360 this holds
    // up to a wider of 42, which gives 359.
    QVERIFY(f.picker(2)->geometry().right() < f.box("day1")->x());
}

void TestSplitHelper::pickerShowsTheUsersDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");

    QTest::newRow("hu start") << "hu" << QDate(2023, 8, 22) << "2023. 08. 22.";
    QTest::newRow("hu leading zeros") << "hu" << QDate(2024, 1, 5) << "2024. 01. 05.";
    QTest::newRow("en start") << "en" << QDate(2023, 8, 22) << "08/22/2023";
    QTest::newRow("en leading zeros") << "en" << QDate(2024, 1, 5) << "01/05/2024";
}

void TestSplitHelper::pickerShowsTheUsersDate()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, shown);

    HelperFixture f(locale);
    for (int n = 1; n <= 4; ++n) {
        DatePicker *picker = f.picker(n);
        // All four pickers start on the same day, so both periods of an untouched helper have no
        // days. The "start" rows set this same date again and so check only how it is written.
        QCOMPARE(picker->pickedDate(), QDate(2023, 8, 22));
        QVERIFY(picker->calendarPopup());
        QCOMPARE(picker->displayedSections() & QDateTimeEdit::TimeSections_Mask, 0);
    }
    f.picker(3)->setPickedDate(date);
    QCOMPARE(f.picker(3)->text(), shown);
    QCOMPARE(f.picker(3)->pickedDate(), date);
}

void TestSplitHelper::clearedPicker()
{
    HelperFixture f;
    DatePicker *picker = f.picker(2);
    picker->setPickedDate(QDate(2024, 3, 15));

    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_N);
    QVERIFY(picker->isCleared());
    QCOMPARE(picker->text(), QStringLiteral("NULL"));
    QCOMPARE(picker->pickedDate(), QDate());

    // Stepping a cleared picker starts from the date it held last.
    QTest::keyClick(picker, Qt::Key_Up);
    QVERIFY(!picker->isCleared());
    // The bound lets the step change the day, month or year. daysTo() gives 0 for an invalid date,
    // so the isCleared() check above is needed to tell a restored date from none.
    QVERIFY(qAbs(picker->pickedDate().daysTo(QDate(2024, 3, 15))) <= 366);

    picker->clearDate();
    QCOMPARE(picker->text(), QStringLiteral("NULL"));
    // The calendar picks a date again.
    picker->calendarWidget()->setSelectedDate(QDate(2024, 2, 29));
    // Selecting a date in code does not emit clicked(), so the signal is sent by hand to stand for
    // the user's click.
    Q_EMIT picker->calendarWidget()->clicked(QDate(2024, 2, 29));
    QCOMPARE(picker->pickedDate(), QDate(2024, 2, 29));
    QCOMPARE(picker->text(), QStringLiteral("2024. 02. 29."));
}

void TestSplitHelper::pickerFormat_data()
{
    QTest::addColumn<QString>("shortDateFormat");
    QTest::addColumn<QString>("expected");

    // Day and month numbers are widened to two digits and the year to four, while order and
    // separators stay.
    QTest::newRow("Hungarian") << "yyyy. MM. dd."
                               << "yyyy. MM. dd.";
    QTest::newRow("US English") << "M/d/yy"
                                << "MM/dd/yyyy";
    QTest::newRow("German") << "dd.MM.yy"
                            << "dd.MM.yyyy";
    // The lone d and y are widened, but the d inside the quotes and the four-letter month name
    // must stay untouched.
    QTest::newRow("quoted text and month names kept") << "d 'de' MMMM y"
                                                      << "dd 'de' MMMM yyyy";
}

void TestSplitHelper::pickerFormat()
{
    QFETCH(QString, shortDateFormat);
    QFETCH(QString, expected);
    QCOMPARE(DatePicker::pickerFormat(shortDateFormat), expected);
}

void TestSplitHelper::calcbtnClick_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QList<QDate>>("dates");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("errors");

    // The periods count 16 and 13 days, 29 together. For an amount of 31 the shares are 31 / 29 *
    // 16 = 17.1 and 31 / 29 * 13 = 13.9, hence 17 and 14.
    const QList<QDate> julyAugust{QDate(2023, 7, 15), QDate(2023, 7, 31), QDate(2023, 8, 1), QDate(2023, 8, 14)};
    // The order is q0, day1, day2, as calcbtnClick() types them.
    const QStringList plain{"31", "0", "0"};
    const QStringList firstResults{"17", "14"};

    // Two missed days cut the first share to 31 / 29 * 14 = 14.97, so 15. The divisor stays 29, so
    // the second share remains 14 and the two no longer add up to 31.
    QTest::newRow("two periods, missed days")
        << "hu" << julyAugust << QStringList{"31", "2", "0"} << QStringList{"15", "14"} << QStringList();
    QTest::newRow("en: a decimal point") << "en" << julyAugust << QStringList{"29.5", "0", "0"}
                                         << QStringList{"16", "13"} << QStringList();
    // Each error row first computes the plain split, so the results kept are
    // those of the last good press.
    QTest::newRow("nothing changed") << "hu" << QList<QDate>() << QStringList() << QStringList{"0", "0"}
                                     << QStringList{"Invalid floating point operation"};
    // The Hungarian forms take a comma as the decimal sign, so the point is refused and the text
    // is quoted in the error.
    QTest::newRow("hu: a decimal point") << "hu" << julyAugust << QStringList{"12.5", "0", "0"} << firstResults
                                         << QStringList{"\"12.5\" is an invalid float"};
    // 12.5 / 29 * 16 = 6.9 and 12.5 / 29 * 13 = 5.6 give 7 and 6.
    QTest::newRow("hu: a decimal comma") << "hu" << julyAugust << QStringList{"12,5", "0", "0"} << QStringList{"7", "6"}
                                         << QStringList();
    // The invalid QDate is the sign for calcbtnClick() to clear that picker.
    QTest::newRow("a cleared date") << "hu"
                                    << QList<QDate>{QDate(2023, 7, 15), QDate(), QDate(2023, 8, 1), QDate(2023, 8, 14)}
                                    << plain << firstResults << QStringList{"Invalid floating point operation"};
    QTest::newRow("empty missed days") << "hu" << julyAugust << QStringList{"31", "", "0"} << firstResults
                                       << QStringList{"\"\" is an invalid integer"};
    // Both periods have 0 days, so 31 is divided by 0. In the untouched helper the amount is 0
    // too, and 0 / 0 is reported as an invalid operation instead.
    QTest::newRow("no days at all") << "hu"
                                    << QList<QDate>{QDate(2023, 7, 15), QDate(2023, 7, 15), QDate(2023, 8, 1),
                                           QDate(2023, 8, 1)}
                                    << plain << firstResults << QStringList{"Division by zero"};
}

void TestSplitHelper::calcbtnClick()
{
    QFETCH(QString, locale);
    QFETCH(QList<QDate>, dates);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, results);
    QFETCH(QStringList, errors);

    HelperFixture f(locale);
    // Puts known shares into the result boxes, so that a failed press which changed them would
    // show. The row without dates skips this, as it tests the helper in its first state and
    // expects "0" in both boxes.
    if (!errors.isEmpty() && !dates.isEmpty()) {
        const QList<QDate> good{QDate(2023, 7, 15), QDate(2023, 7, 31), QDate(2023, 8, 1), QDate(2023, 8, 14)};
        for (int n = 1; n <= 4; ++n)
            f.picker(n)->setPickedDate(good.at(n - 1));
        f.type("q0", QStringLiteral("31"));
        f.press();
        QCOMPARE(f.results(), (QStringList{"17", "14"}));
    }
    // Pickers are numbered from 1 and the list from 0. An empty list leaves the dates as they are.
    for (qsizetype n = 0; n < dates.size(); ++n) {
        if (dates.at(n).isValid())
            f.picker(int(n) + 1)->setPickedDate(dates.at(n));
        else
            f.picker(int(n) + 1)->clearDate();
    }
    if (!typed.isEmpty()) {
        f.type("q0", typed.at(0));
        f.type("day1", typed.at(1));
        f.type("day2", typed.at(2));
    }

    f.press();

    QCOMPARE(f.results(), results);
    // The list covers both presses, so an error from the preparing press would fail the row as
    // well.
    QCOMPARE(f.prompts.errors, errors);
    QCOMPARE(f.prompts.messages, QStringList());
    QCOMPARE(f.prompts.boxes, QStringList());
}

QTEST_MAIN(TestSplitHelper)
#include "tst_split_helper.moc"
