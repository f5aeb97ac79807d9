// A tab page's life: built when first shown or looked into, redrawn when
// shown while stale, at once when told while in front, and a failing
// redraw is one error line that leaves the page usable.

#include "TestSupport.h"
#include "data/AppError.h"
#include "data/ErrorLog.h"
#include "data/LocaleForms.h"
#include "ui/TabPage.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

class CountingPage : public TabPage {
public:
    explicit CountingPage(ErrorLog &errorlog)
        : TabPage(QStringLiteral("counting"), errorlog)
    {
    }

    int builds = 0;
    int redraws = 0;
    bool failRedraw = false;
    using TabPage::refresh;

private:
    void build() override
    {
        ++builds;
        auto *label = new QLabel(QStringLiteral("tartalom"));
        label->setObjectName(QStringLiteral("content"));
        fill(label);
    }
    void redraw() override
    {
        ++redraws;
        if (failRedraw)
            throw AppError::divisionByZero();
    }
};

struct Tabs {
    ErrorLog log{LocaleForms::hungarian()};
    QTabWidget tabs;
    QWidget *first = new QWidget;
    CountingPage *page = new CountingPage(log);

    Tabs()
    {
        TestSupport::pinClock(log);
        tabs.addTab(first, QStringLiteral("első"));
        tabs.addTab(page, QStringLiteral("lap"));
        QObject::connect(&tabs, &QTabWidget::currentChanged, &tabs, [this] {
            if (auto *shown = qobject_cast<TabPage *>(tabs.currentWidget()))
                shown->shown();
        });
        tabs.show();
    }
};

} // namespace

class TestTabPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtOnceWhenFirstShownOrLookedInto_data()
    {
        QTest::addColumn<bool>("lookFirst");
        QTest::newRow("shown") << false;
        QTest::newRow("looked into while hidden") << true;
    }

    void builtOnceWhenFirstShownOrLookedInto()
    {
        QFETCH(bool, lookFirst);
        Tabs t;
        QVERIFY(t.page->findChildren<QWidget *>().isEmpty());
        if (lookFirst) {
            QLabel *content = t.page->part<QLabel>(QStringLiteral("content"));
            QVERIFY(content);
            QVERIFY(!content->isVisible());
        }
        t.tabs.setCurrentWidget(t.page);
        t.tabs.setCurrentWidget(t.first);
        t.tabs.setCurrentWidget(t.page);
        QCOMPARE(t.page->builds, 1);
        QVERIFY(t.page->part<QLabel>(QStringLiteral("content"))->isVisible());
        QCOMPARE(t.page->redraws, 0);
    }

    // Told while hidden, it waits for its tab; told while in front, it
    // redraws at once; marked only, it waits even in front.
    void staleIsRedrawnWhenSeen()
    {
        Tabs t;
        t.page->markStale();
        t.page->refresh();
        QCOMPARE(t.page->redraws, 0);
        t.tabs.setCurrentWidget(t.page);
        QCOMPARE(t.page->redraws, 1);
        t.tabs.setCurrentWidget(t.first);
        t.tabs.setCurrentWidget(t.page);
        QCOMPARE(t.page->redraws, 1);
        t.page->refresh();
        QCOMPARE(t.page->redraws, 2);
        t.page->markStale();
        QCOMPARE(t.page->redraws, 2);
        t.tabs.setCurrentWidget(t.first);
        t.tabs.setCurrentWidget(t.page);
        QCOMPARE(t.page->redraws, 3);
        QCOMPARE(t.log.lines(), QStringList());
    }

    void failingRedrawIsOneErrorLine()
    {
        Tabs t;
        t.page->failRedraw = true;
        t.page->markStale();
        t.tabs.setCurrentWidget(t.page);
        QCOMPARE(t.log.lines(), QStringList{"2026. 12. 15. 10:20:30 - MathError - Division by zero"});
        QVERIFY(!QApplication::overrideCursor());
        // Not stale any more: the next showing does not repeat the failure.
        t.tabs.setCurrentWidget(t.first);
        t.tabs.setCurrentWidget(t.page);
        QCOMPARE(t.page->redraws, 1);
        QCOMPARE(t.log.lines().size(), 1);
    }
};

QTEST_MAIN(TestTabPage)
#include "tst_tab_page.moc"
