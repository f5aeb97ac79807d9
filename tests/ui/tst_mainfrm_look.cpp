// The main window's look: captions, tab pages, accessible names, colours on a
// dark desktop and the grids' fitted columns.

#include "MainWindowFixture.h"
#include "data/AppError.h"

#include <QTextBlock>

// Starts a real main window in each test and reads what its widgets hold, or the pixels they
// paint. A test that needs bill or discount files writes them before start(), which loads them.
// Pages behind the first tab are filled late, so a test brings a page to the front or calls a
// fixture accessor before looking up its controls. Qt Test runs a function once for each row of
// its _data partner, and each run has its own Window. What the runs do share is the application's
// palette, which DarkDesktop changes for as long as it lives.
class TestMainfrmLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs as one sequence on a window started without any bill or discount file. The order
    // matters: the missing button is checked before its tab is built, and the front tab is
    // compared before the test itself switches tabs.
    void layoutAndTexts()
    {
        Window w;
        w.start();
        Tmainfrm &frm = *w.frm;
        QCOMPARE(frm.windowTitle(), QStringLiteral("Dorlomat kalkulátor"));
        // Object name and caption. The lookup below asks for a QToolButton of that name, so a
        // renamed button and one of another class both fail there.
        const QList<std::pair<QString, QString>> buttons
            = {{"newbtn", "Új számlafájl létrehozása"}, {"openbtn", "Számlafájl megnyitása"},
                {"closebtn2", "Visszajelzés küldése"}, {"closebtn1", "Frissítések keresése"}, {"closebtn", "Kilépés"},
                {"calculatebtn", "Aktuális számlát számol"}};
        QVERIFY(!frm.findChild<QToolButton *>(QStringLiteral("calculatebtn"))); // its tab is not built yet
        // Called for its effect: it gets the button built, so the loop can find all six. The later
        // check for tab 0 also relies on the first page being in front after this call.
        w.calculatebtn();
        for (const auto &[name, caption] : buttons) {
            auto *button = frm.findChild<QToolButton *>(name);
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(!button->icon().isNull());
        }
        // The right-hand buttons keep their distance to the right edge.
        const int fromRight = frm.toppanel->width() - frm.closebtn->geometry().right();
        // Both distances use the same formula, so QRect::right() being one less than left plus
        // width cancels out. With a panel 800 wide and a right edge at 789 the distance is 11; at
        // 900 the edge must be at 889. Events are processed first so that the layout has followed
        // the resize.
        frm.resize(frm.width() + 100, frm.height());
        QCoreApplication::processEvents();
        QCOMPARE(frm.toppanel->width() - frm.closebtn->geometry().right(), fromRight);

        auto *tabs = frm.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        // The order counts as well as the texts: the page switches by index below rely on the
        // summary being at 5 and the first page at 0.
        QCOMPARE(captions,
            (QStringList{"A programról...", "Alapbeállítások", "Számlák", "Segédletek", "Grafikon", "Összesítő"}));
        QCOMPARE(tabs->widget(5), frm.findChild<QWidget *>(QStringLiteral("TabSheet3")));
        QCOMPARE(tabs->currentIndex(), 0);
        // The summary page is empty until shown, so its grid and chart can be looked up only after
        // this. A lookup that finds nothing gives null, for which isAncestorOf returns false, and
        // the check fails cleanly.
        tabs->setCurrentIndex(5);
        QVERIFY(frm.TabSheet3->isAncestorOf(frm.findChild<QTableView *>(QStringLiteral("summaryGrid"))));
        QVERIFY(frm.TabSheet3->isAncestorOf(frm.findChild<QChartView *>(QStringLiteral("summaryChart"))));
        tabs->setCurrentIndex(0);
        QCOMPARE(frm.findChild<QLabel *>(QStringLiteral("version"))->text(), QStringLiteral("1.0.0.0"));
        QCOMPARE(frm.Label1->text(), QStringLiteral("Dorlomat kalkulátor részszámlás ügyfeleknek"));
        const QStringList guide = frm.description->toPlainText().split(u'\n');
        // The text ends with a line break, so 17 lines split into 18 entries, the last one empty.
        // A wrong size ends the test here, before at(7) and at(17) could go out of range.
        QCOMPARE(guide.size(), 18);
        QCOMPARE(guide, Tmainfrm::usageGuide());
        QVERIFY(guide.at(7).contains(QStringLiteral("(\"Számítások végrehajtása az adott számlánál\")")));
        QCOMPARE(guide.at(17), QString());

        QCOMPARE(w.newplace()->text(), QStringLiteral("új számlát a kijelölt elé illessze be"));
        QCOMPARE(w.newplace1()->text(), QStringLiteral("új kedvezményt a kijelölt elé illessze be"));
        QCOMPARE(w.quantitygrp()->title(), QStringLiteral("Kedvezményes mennyiségek"));
        // Both navigators must offer the same ten actions in the order of buttons(). The buttons
        // show no caption to compare, so the accessible name is read; as they take no focus, the
        // keyboard reaches them through shortcuts instead of Tab.
        for (RecordNavigator *navigator : {w.navigator1(), w.navigator2()}) {
            QStringList hints;
            for (const RecordNavigator::Button button : RecordNavigator::buttons()) {
                hints << navigator->button(button)->accessibleName();
                QCOMPARE(navigator->button(button)->focusPolicy(), Qt::NoFocus);
            }
            QCOMPARE(hints,
                (QStringList{"Első", "Előző", "Következő", "Utolsó", "Beszúrás", "Törlés", "Szerkesztés", "Küldés",
                    "Mégsem", "Frissítés"}));
        }

        // A separator has no text, so it is listed as a dash and its object name. One comparison
        // then covers the items' order and where each separator stands.
        QStringList menu;
        for (QAction *action : frm.szamlamenu->actions())
            menu << (action->isSeparator() ? QStringLiteral("-") + action->objectName() : action->text());
        QCOMPARE(menu,
            (QStringList{"Számítások végrehajtása az aktuális számlánál",
                "Számítások végrehajtása innen az utolsó számláig", "-Separator1", "Kedvezményes nyitó számla igen/nem",
                "Kedvezményes záró számla igen/nem", "Számla lezárása/feloldása", "Számla befizetve/befizetendő",
                "-Separator4", "Következő számla is hozzátartozik igen/nem", "-Separator2", "Grafikon frissítése",
                "-Separator3", "Manuális adatbevitel", "Szolgáltató szerinti összeg oszlop hozzáadása", "-Separator5",
                "Visszavonás", "Mentés visszaállítása..."}));
        // The items the usage guide does not explain explain themselves.
        QVERIFY(frm.szamlamenu->toolTipsVisible());
        // A QAction without a tooltip of its own returns its text, so a check for a non-empty one
        // would prove nothing. The margin asks for a real explanation: "Visszavonás" has 11
        // characters, so its tooltip needs at least 52.
        for (const char *name : {"calculatefromhere", "addsupplier", "undo", "restore"}) {
            QAction *item = w.action(name);
            QVERIFY(item->toolTip().size() > item->text().size() + 40);
        }
        QCOMPARE(w.action(QStringLiteral("addsupplier"))->toolTip(), Tmainfrm::kAddSupplierTip);
        QVERIFY(Tmainfrm::kAddSupplierTip.contains(QStringLiteral("„Szolgáltató szerint fizetendő”")));
        QCOMPARE(frm.errormenu->actions().size(), 1);
        QCOMPARE(w.action(QStringLiteral("MenuItem9"))->text(), QStringLiteral("Lista törlése"));

        QVERIFY(frm.errorlog->isReadOnly());
        // Not red as a whole: each line has its weight's colour (see messageListColours).
        QCOMPARE(frm.errorlog->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
        // Plain text keeps markup in a message or a file's field from being rendered;
        // fileTextIsShownAsItStands feeds such text through a bill.
        QCOMPARE(frm.statusPanel->textFormat(), Qt::PlainText);
        QCOMPARE(w.DBText1()->textFormat(), Qt::PlainText);
        // pixelSize() is -1 for a font sized in points, so this also requires the size to be set
        // in pixels.
        QCOMPARE(w.DBText1()->font().pixelSize(), 16);
        QVERIFY(w.DBText1()->font().bold());
    }

    // Each row's tag is the object name too. The version and the two dates are spoken as their
    // labels' own text, the dates coming from the single bill the test writes; the other controls
    // have no caption and need a given name.
    void accessibleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");

        QTest::newRow("version") << "version"
                                 << "1.0.0.0";
        QTest::newRow("description") << "description"
                                     << "Használati leírás";
        QTest::newRow("errorlog") << "errorlog"
                                  << "Üzenetek";
        QTest::newRow("grid1") << "grid1"
                               << "Számlák";
        QTest::newRow("grid2") << "grid2"
                               << "Kedvezményes mennyiségek";
        QTest::newRow("navigator1") << "navigator1"
                                    << "Számlák navigátora";
        QTest::newRow("navigator2") << "navigator2"
                                    << "Kedvezmények navigátora";
        QTest::newRow("DBText1") << "DBText1"
                                 << "2024. 01. 01.";
        QTest::newRow("DBText2") << "DBText2"
                                 << "2024. 01. 28.";
        QTest::newRow("Chart1") << "Chart1"
                                << "Grafikon";
        QTest::newRow("summaryGrid") << "summaryGrid"
                                     << "Összesítő táblázat";
        QTest::newRow("summaryChart") << "summaryChart"
                                      << "Összesítő grafikon";
    }

    // What a screen reader says is what the user sees: a control's text, or
    // for one without a caption a Hungarian name; its object name is in the
    // description, where tools look for it.
    void accessibleNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, spoken);
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(1)));
        w.start();
        // Called for their effect, with the results ignored: the rows name controls on several
        // late pages, and each must exist before findChild looks for it.
        w.grid2();
        w.grid1();
        w.Chart1();
        w.summaryView();
        QCoreApplication::processEvents();
        QWidget *widget = w.frm->findChild<QWidget *>(name);
        QVERIFY(widget);
        // Qt owns the returned interface, so the test must not delete it.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), spoken);
        QCOMPARE(iface->text(QAccessible::Description), name);
    }

    // Row and column are indexes into the bill grid's model and are used for "grid1" alone; the
    // others carry -1. The colours in the tags are labels: the test measures contrast, not hue.
    void darkDesktopKeepsTextReadable_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");

        QTest::newRow("yellow protected cell") << "grid1" << 0 << 24;
        QTest::newRow("red payable on yellow") << "grid1" << 0 << 16;
        QTest::newRow("green closed bill") << "grid1" << 1 << 0;
        QTest::newRow("green closed bill, payable") << "grid1" << 1 << 16;
        QTest::newRow("white editable cell") << "grid1" << 0 << 0;
        QTest::newRow("dark red date above the grid") << "DBText1" << -1 << -1;
        QTest::newRow("red message list") << "errorlog" << -1 << -1;
        QTest::newRow("grey usage guide") << "description" << -1 << -1;
    }

    // On a dark Fusion palette every colour set by the program keeps its
    // text readable: painted, the text's strongest pixel stands out 4.5
    // times against the background around it.
    void darkDesktopKeepsTextReadable()
    {
        QFETCH(QString, what);
        QFETCH(int, row);
        QFETCH(int, column);

        // Declared before the window, so the widgets are created under the dark palette and are
        // gone before it is taken back.
        DarkDesktop dark;
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));

        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3, 2)));
        w.start();
        // The page holding the tested widget has to be in front, so that it is built and laid out
        // before it is painted.
        w.frm->PageControl1->setCurrentWidget(what == QStringLiteral("description") ? w.frm->tab0 : w.frm->tab1);
        // Gives the message list a first line to paint; an empty list would show background alone.
        w.ws().errorlog().appendMessage(QStringLiteral("Ez egy üzenet"));
        QCoreApplication::processEvents();

        QImage image;
        if (what == QStringLiteral("grid1")) {
            DataGrid *grid = w.grid1();
            const QModelIndex index = grid->model()->index(row, column);
            // A selected cell is painted in the selection's colours, which would hide the ones
            // under test.
            QVERIFY(!grid->selectionModel()->isSelected(index));
            // A cell outside the viewport has nothing to paint there, and column 24 may lie far to
            // the right.
            grid->scrollTo(index);
            QCoreApplication::processEvents();
            // One pixel is trimmed from each side, so a 100 by 20 cell is grabbed as 98 by 18.
            // Otherwise a grid line could be taken for the strongest text pixel.
            image = grid->viewport()->grab(grid->visualRect(index).adjusted(1, 1, -1, -1)).toImage();
        } else if (what == QStringLiteral("errorlog") || what == QStringLiteral("description")) {
            auto *text = w.frm->findChild<QPlainTextEdit *>(what);
            image = text->viewport()->grab(QRect(0, 0, 200, text->fontMetrics().height() + 6)).toImage();
        } else {
            QWidget *label = w.frm->findChild<QWidget *>(what);
            // The cast is unchecked: any other name added to the rows must belong to a QLabel.
            // Without text the picture would be all background.
            QVERIFY(!static_cast<QLabel *>(label)->text().isEmpty());
            image = label->grab().toImage();
        }
        QVERIFY(!image.isNull());

        // The background is the commonest colour; the text, the pixel that
        // stands out from it most.
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        }
        // The starting value need not occur in the picture: value() then gives 0, and the first
        // colour seen replaces it. value() is also used because operator[] would insert into the
        // hash during the iteration.
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(background))
                background = it.key();
        }
        // 1 is the contrast of a colour with itself, so a picture of one colour stays at 1 and
        // fails. The strongest pixel is taken because smoothed letter edges are blends of text and
        // background.
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, ReadableColours::contrast(QColor(it.key()), QColor(background)));
        QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1 on %2").arg(best).arg(QColor(background).name())));
    }

    // The flag only picks the starting palette; each row then changes to the other one, so both
    // directions are covered.
    void messageListColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light desktop") << false;
        QTest::newRow("dark desktop") << true;
    }

    // Each line of the message list in the colour of its weight: failures
    // red and readable, notes in the palette's text colour. The colours
    // follow a palette changed while the window runs, whichever way.
    void messageListColours()
    {
        QFETCH(bool, dark);

        // Optional, so that the dark desktop can be ended while the window is still running.
        std::optional<DarkDesktop> darkFromStart;
        if (dark)
            darkFromStart.emplace();
        Window w;
        w.start();
        ErrorLog &log = w.ws().errorlog();
        log.appendError(AppError::invalidFloat(QStringLiteral("x")));
        log.appendNote(QStringLiteral("Kiszámolt számlák száma: 5."));
        log.appendMessage(QStringLiteral("Hiányzó dátum!"));
        log.appendClosedBill(QStringLiteral("2024. 01. 01."), QStringLiteral("2024. 01. 28."));
        log.appendNote(QStringLiteral("A számlafájl új oszlopot kapott."));
        // guard() catches what the function throws and logs it as a line, the sixth here.
        log.guard([] { throw std::runtime_error("other"); });
        // One entry for each line appended above, in the same order; a line added there needs its
        // entry here.
        const QList<bool> red{true, false, true, true, false, true};
        QCOMPARE(w.logLines().size(), red.size());

        // Reads the palette anew at each call, as it differs between the two. A failed check
        // inside returns from the lambda, not from the test function.
        const auto checkColours = [&](const QString &when) {
            const QPalette palette = QApplication::palette(w.frm->errorlog);
            const QColor text = palette.color(QPalette::Text);
            const QColor base = palette.color(QPalette::Base);
            qsizetype line = 0;
            for (QTextBlock block = w.frm->errorlog->document()->firstBlock(); block.isValid();
                 block = block.next(), ++line) {
                const QString where = when + QStringLiteral(", line %1: ").arg(line + 1) + block.text();
                for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                    // Text without a foreground of its own is drawn in the palette's text colour,
                    // while foreground() would return a default brush, so that case is told apart
                    // first.
                    const QTextCharFormat format = fragment.fragment().charFormat();
                    const QColor drawn
                        = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : text;
                    if (red.at(line)) {
                        // Red has to be more than twice the stronger of the other two: 255, 120,
                        // 120 passes with 255 over 240, but 255, 128, 128 fails against 256.
                        QVERIFY2(drawn.red() > 2 * std::max(drawn.green(), drawn.blue()), qPrintable(where));
                        QVERIFY2(ReadableColours::contrast(drawn, base) >= 4.5, qPrintable(where));
                    } else {
                        QVERIFY2(drawn == text, qPrintable(where + u' ' + drawn.name()));
                    }
                }
            }
            // Makes sure that the loop saw every expected line, since a shorter document would
            // otherwise pass unnoticed.
            QCOMPARE(line, red.size());
        };
        checkColours(dark ? QStringLiteral("dark") : QStringLiteral("light"));

        // Over to the other palette, and the lines appended after.
        {
            // Lives only in this block, so the light palette is back before the window is
            // destroyed.
            std::optional<DarkDesktop> darkLater;
            if (dark)
                darkFromStart.reset();
            else
                darkLater.emplace();
            // Several passes, so that work queued while the palette change is being handled also
            // gets its turn before the colours are read.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            checkColours(dark ? QStringLiteral("dark, then light") : QStringLiteral("light, then dark"));
        }
    }

    // The columns are fitted to the texts of the first bills once the bill
    // grid is in sight; behind another tab it keeps its starting widths.
    void columnsFittedWhenTheGridIsShown()
    {
        Window w;
        // Sixty wide letters make the text wider than the starting column, so fitting has to widen
        // it.
        QList<BillFiles::Bill> bills{{{F::Megjegyzes, QString(60, u'W')}, {F::Lezart, "0"}}};
        QVERIFY(writeFile(w.bills(), BillFiles::content(bills)));
        w.start();
        const int column = BillGridColumns::all().size() - 1;
        // Ties the last position to the field that holds the long text: if the columns are
        // reordered, the test stops here instead of measuring another one.
        QCOMPARE(BillGridColumns::all().at(column).field, F::Megjegyzes);
        const int starting = BillGridColumns::all().at(column).width;
        // Has to be read before the page is shown, while the first tab is still in front.
        QCOMPARE(w.grid1()->columnWidth(column), starting);
        w.frm->PageControl1->setCurrentWidget(w.frm->tab1);
        QVERIFY(w.grid1()->columnWidth(column) > starting);
    }

    // The discount grid, made when its tab is first shown after the file
    // was opened, fits its columns to their titles too.
    void discountGridFittedWhenFirstShown()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        w.start();
        w.frm->PageControl1->setCurrentWidget(w.frm->tab2);
        DataGrid *grid = w.grid2();
        QVERIFY(grid->isVisible());
        // The size hint is the width the header needs for its title. Wider is allowed, as the
        // cells' texts may need more; a failure reports the column's number.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            QVERIFY2(
                grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c), qPrintable(QString::number(c)));
    }

    // Puts markup into two fields of the only bill: the status must reach its label untouched, and
    // the unreadable start date must be quoted untouched in the message list.
    void fileTextIsShownAsItStands()
    {
        Window w;
        QList<BillFiles::Bill> bills{{{F::KezdoDatum, "<b>2024</b>"}, {F::Statusz, "<i>x</i>"}, {F::Lezart, "0"}}};
        QVERIFY(writeFile(w.bills(), BillFiles::content(bills)));
        w.start();
        QCoreApplication::processEvents();
        QCOMPARE(w.DBText3()->text(), QStringLiteral("<i>x</i>"));
        // text() returns the same string in any format, so the format is checked too: a QLabel
        // left to detect it would render the tags.
        QCOMPARE(w.DBText3()->textFormat(), Qt::PlainText);
        // The manual dialog's date pickers cannot read that first bill: the
        // open fails after loading, and the line quotes the text as it is.
        QCOMPARE(w.logLines(),
            QStringList{"2026. 12. 15. 10:20:30 - ConversionError - \"<b>2024</b>\" is not a valid date"});
        QCOMPARE(w.frm->statusPanel->text(), QString());
        // The failed date comes after loading, so the table stays open although the open as a
        // whole reported an error.
        QVERIFY(w.table().isOpen());
    }
};

// Creates the QApplication the widgets need and runs the private slots. The moc file included
// below is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestMainfrmLook)
#include "tst_mainfrm_look.moc"
