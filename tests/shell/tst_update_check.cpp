// The update check: the verdict on a version file, the HTTP client against a
// server on loopback, the whole button with the program folder in a temporary
// folder, and the busy window that keeps input away meanwhile.

#include "BillFiles.h"
#include "LoopbackHttp.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "editing/BillWorkspace.h"
#include "shell/BusyWindow.h"
#include "shell/NetworkHttpGet.h"
#include "shell/UpdateCheck.h"
#include "ui/Tmainfrm.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

// The three bytes of the UTF-8 byte-order mark. The rows put it before a version, before an error
// page and alone, since it must not count as part of the first line in any of them.
const QByteArray kBom = "\xEF\xBB\xBF";
// What marks this as an error page is its first line, exactly "<!DOCTYPE html>". The rows further
// down show that another case or one trailing blank already turns the same text into a version.
const QByteArray kErrorPage = "<!DOCTYPE html>\r\n<html><body>404</body></html>\r\n";
const QByteArray kPath = "/kalvinor/version.txt";
// Long enough for a loaded machine, short enough that a stall costs nothing.
constexpr auto kShortStall = 700ms;

// A screen reader's "press": an accessibility action, no mouse or key event.
bool accessiblePress(QWidget *widget)
{
    // Both the interface and its action part can be null, so the helper returns false instead of
    // dereferencing them. True only says that the press was delivered; whether it had any effect
    // is for the caller to check by counting clicks.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (!face || !face->actionInterface())
        return false;
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// Builds a box in the form in which ScriptedPrompts records it: caption, icon letter and text,
// parted by tabs. The tests pass 'I' for a result, 'W' for no file at all and 'E' for a file that
// is no usable answer.
QString boxLine(char icon, const QString &text)
{
    return QStringLiteral("Információ\t") + QChar::fromLatin1(icon) + u'\t' + text;
}

const QString kNotChecked = QStringLiteral("Nem sikerült ellenőrízni a frissítéseket!");
const QString kUpToDate = QStringLiteral("Nem érhető el újabb verzió");

// The line goes in as it stands, so blanks around a version stay visible in the expected text and
// a trimmed one would fail the comparison.
QString newVersion(const QString &line)
{
    return QStringLiteral("Új verzió érhető el: ") + line;
}

// A port on loopback where nothing listens.
quint16 closedPort()
{
    // Listening without naming a port lets the system pick a free one. Closing the server again
    // leaves a number on which a connection is refused at once, so these tests need not wait for a
    // timeout. Zero means that listening failed.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

// Qt Test runs the private slots; a slot named like another with "_data" added supplies its rows,
// and the test then runs once for each row. The class has no data members: each test builds its
// own server, folder and prompts, so the tests do not depend on their order.
class TestUpdateCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so that a QLocale made without arguments follows the Hungarian
    // forms on any machine.
    void initTestCase() { QLocale::setDefault(LocaleForms::hungarian().locale()); }

    // Each row gives the file and the expected result. An empty box means that no box may appear;
    // errorLine and deletes say whether an error text is due and whether the file has to go
    // afterwards.
    void verdict_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("oversized");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("errorLine");
        QTest::addColumn<bool>("deletes");

        const QByteArray none;
        // Without a file there is nothing to judge or delete, which gives the warning icon; a file
        // that is there but unusable gives the error icon instead.
        QTest::newRow("no file") << false << none << false << boxLine('W', kNotChecked) << false << false;
        QTest::newRow("same version, CR LF")
            << true << QByteArray("1.0.0.0\r\n") << false << boxLine('I', kUpToDate) << false << true;
        QTest::newRow("same version, no line end")
            << true << QByteArray("1.0.0.0") << false << boxLine('I', kUpToDate) << false << true;
        QTest::newRow("newer") << true << QByteArray("1.0.0.1\r\n") << false << boxLine('I', newVersion("1.0.0.1"))
                               << false << true;
        QTest::newRow("older") << true << QByteArray("0.9.0.0\r\n") << false << boxLine('I', newVersion("0.9.0.0"))
                               << false << true;
        QTest::newRow("LF, several lines")
            << true << QByteArray("1.0.0.0\n2.0.0.0\n") << false << boxLine('I', kUpToDate) << false << true;
        // A lone CR ends a line too. Were it not a line end, the first line would be the whole
        // content and would differ from 1.0.0.0.
        QTest::newRow("CR only") << true << QByteArray("1.0.0.0\r2.0.0.0\r") << false << boxLine('I', kUpToDate)
                                 << false << true;
        QTest::newRow("second line differs, first counts") << true << QByteArray("1.0.0.1\r\n1.0.0.0\r\n") << false
                                                           << boxLine('I', newVersion("1.0.0.1")) << false << true;
        QTest::newRow("blank before") << true << QByteArray(" 1.0.0.0\r\n") << false
                                      << boxLine('I', newVersion(" 1.0.0.0")) << false << true;
        QTest::newRow("blank after") << true << QByteArray("1.0.0.0 \n") << false
                                     << boxLine('I', newVersion("1.0.0.0 ")) << false << true;
        QTest::newRow("byte-order mark dropped") << true << kBom + "1.0.0.0\r\n"
                                                 << false << boxLine('I', kUpToDate) << false << true;
        QTest::newRow("accented text as UTF-8")
            << true << QByteArray("1.1 – béta\n") << false << boxLine('I', newVersion("1.1 – béta")) << false << true;
        QTest::newRow("error page") << true << kErrorPage << false << boxLine('E', kNotChecked) << false << false;
        QTest::newRow("error page, LF") << true << QByteArray("<!DOCTYPE html>\n<html>") << false
                                        << boxLine('E', kNotChecked) << false << false;
        // The mark has to be dropped before the test for an error page; otherwise the first line
        // would start with three extra bytes and pass for a version.
        QTest::newRow("error page after a byte-order mark")
            << true << kBom + kErrorPage << false << boxLine('E', kNotChecked) << false << false;
        QTest::newRow("lower-case doctype is a version")
            << true << QByteArray("<!doctype html>\r\n<html>") << false << boxLine('I', newVersion("<!doctype html>"))
            << false << true;
        QTest::newRow("doctype with a blank is a version")
            << true << QByteArray("<!DOCTYPE html> \r\n") << false << boxLine('I', newVersion("<!DOCTYPE html> "))
            << false << true;
        QTest::newRow("empty first line is a version")
            << true << QByteArray("\r\n1.0.0.0\r\n") << false << boxLine('I', newVersion("")) << false << true;
        // No bytes, or none left after the mark, gives an error text in place of a box, and the
        // file is deleted.
        QTest::newRow("empty file") << true << QByteArray("") << false << QString() << true << true;
        QTest::newRow("byte-order mark only") << true << kBom << false << QString() << true << true;
        // The oversized flag outranks the content: the first line equals the running version, yet
        // the result is the error box and the file stays.
        QTest::newRow("over the cap, even with the version")
            << true << QByteArray("1.0.0.0\r\n") << true << boxLine('E', kNotChecked) << false << false;
    }

    void verdict()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(bool, oversized);
        QFETCH(QString, box);
        QFETCH(bool, errorLine);
        QFETCH(bool, deletes);

        // Keeps a missing file (nullopt) apart from an empty one (an empty QByteArray); the two
        // have different verdicts.
        const std::optional<QByteArray> file = exists ? std::optional(content) : std::nullopt;
        // The verdict works on the bytes it is handed. The path is needed for the error text, so
        // no file has to exist at /p/version.txt.
        const UpdateVerdict verdict
            = UpdateCheck::verdict(file, oversized, QStringLiteral("1.0.0.0"), "/p/version.txt");

        // Sending the verdict through ScriptedPrompts turns its caption, icon and text into one
        // line of the same form as boxLine().
        ScriptedPrompts shown;
        if (verdict.showsBox)
            shown.showBox(verdict.caption, verdict.text, verdict.icon);
        // value(0) gives an empty string when no box was shown, so this also holds for the rows
        // that expect none.
        QCOMPARE(shown.boxes.value(0), box);
        QCOMPARE(verdict.showsBox, !box.isEmpty());
        QCOMPARE(verdict.errorText.isEmpty(), !errorLine);
        if (errorLine)
            QCOMPARE(verdict.errorText, QStringLiteral("A verziófájl üres: \"/p/version.txt\""));
        QCOMPARE(verdict.deletesFile, deletes);
    }

    // The client on its own: what it hands over for each kind of answer.
    void httpGet_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("stalls");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("requests");

        // The outcomes travel through the table as int, so neither the column nor QCOMPARE needs
        // to know the enum.
        const auto body = int(HttpReply::Outcome::Body);
        const auto noAnswer = int(HttpReply::Outcome::NoAnswer);
        const auto oversized = int(HttpReply::Outcome::Oversized);
        const QByteArray atCap(NetworkHttpGet::kMaxBody, 'x');

        QTest::newRow("200") << LoopbackHttp::response("200 OK", "1.0.0.1\r\n") << false << body
                             << QByteArray("1.0.0.1\r\n") << 1;
        // An HTTP error status is not a failed download. The page comes back as a body like any
        // other, and telling it from a version is left to the verdict.
        QTest::newRow("404 page") << LoopbackHttp::response("404 Not Found", kErrorPage) << false << body << kErrorPage
                                  << 1;
        QTest::newRow("500 page") << LoopbackHttp::response("500 Internal Server Error", "oops") << false << body
                                  << QByteArray("oops") << 1;
        QTest::newRow("200, empty") << LoopbackHttp::response("200 OK", "") << false << body << QByteArray("") << 1;
        // Without a Content-Length the end of the connection is the end of the body, so here a
        // close completes the answer.
        QTest::newRow("HTTP/1.0, body until close")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\n1.0.0.1\n") << false << body << QByteArray("1.0.0.1\n") << 1;
        // The rows are built before the server listens, so the port is not known yet and %PORT%
        // holds its place.
        QTest::newRow("redirect to http, absolute")
            << LoopbackHttp::redirect("http://127.0.0.1:%PORT%/real/version.txt") << false << body
            << QByteArray("1.0.0.7\r\n") << 2;
        QTest::newRow("redirect to http, relative")
            << LoopbackHttp::redirect("/real/version.txt") << false << body << QByteArray("1.0.0.7\r\n") << 2;
        // The path goes from version.txt to /r1, /r2, /r3 and /real/version.txt: four redirects,
        // five requests. It mixes absolute and relative targets.
        QTest::newRow("four redirects") << LoopbackHttp::redirect("/r1") << false << body << QByteArray("1.0.0.7\r\n")
                                        << 5;
        // One request is expected because the target is refused before anything is sent to it; the
        // redirect itself counts as no answer.
        QTest::newRow("redirect to ftp refused") << LoopbackHttp::redirect("ftp://127.0.0.1:%PORT%/real/version.txt")
                                                 << false << noAnswer << QByteArray() << 1;
        QTest::newRow("redirect to file refused")
            << LoopbackHttp::redirect("file:///etc/hostname") << false << noAnswer << QByteArray() << 1;
        // The first request plus kMaxRedirects followed ones reach the server; the redirect after
        // that ends the download without an answer.
        QTest::newRow("endless redirects") << LoopbackHttp::redirect("/hop/1") << false << noAnswer << QByteArray()
                                           << (NetworkHttpGet::kMaxRedirects + 1);
        QTest::newRow("body at the cap") << LoopbackHttp::response("200 OK", atCap) << false << body << atCap << 1;
        // A body of exactly kMaxBody bytes is still whole; one byte more makes it Oversized, and
        // the client hands over the first kMaxBody bytes without the final 'y'.
        QTest::newRow("body one byte over the cap, cut")
            << LoopbackHttp::response("200 OK", atCap + "y") << false << oversized << atCap << 1;
        QTest::newRow("error page far over the cap")
            << LoopbackHttp::response("404 Not Found", QByteArray(1 << 20, 'z')) << false << oversized
            << QByteArray(NetworkHttpGet::kMaxBody, 'z') << 1;
        QTest::newRow("stalls before answering") << QByteArray() << true << noAnswer << QByteArray() << 1;
        // The header promises 100 bytes and 7 arrive. A partial body must not come back as Body,
        // or the cut text could be taken for a version.
        QTest::newRow("stalls inside the body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n1.0.0.1")
                                                << true << noAnswer << QByteArray() << 1;
        // The same bytes as in the row above, but the connection closes instead of stalling. The
        // missing 93 bytes make it a failure all the same.
        QTest::newRow("closes inside the body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n1.0.0.1")
                                                << false << noAnswer << QByteArray() << 1;
    }

    void httpGet()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, stalls);
        QFETCH(int, outcome);
        QFETCH(QByteArray, body);
        QFETCH(int, requests);

        LoopbackHttp server;
        QVERIFY(server.listen());
        server.answers[kPath] = answer;
        // These answers are set for all rows but are reached only by those that redirect to them.
        server.answers["/real/version.txt"] = LoopbackHttp::response("200 OK", "1.0.0.7\r\n");
        server.answers["/r1"] = LoopbackHttp::redirect("http://127.0.0.1:%PORT%/r2");
        server.answers["/r2"] = LoopbackHttp::redirect("/r3");
        server.answers["/r3"] = LoopbackHttp::redirect("/real/version.txt");
        if (stalls)
            server.stalling.append(kPath);

        NetworkHttpGet http(kShortStall);
        QElapsedTimer clock;
        clock.start();
        const HttpReply reply = http.get(server.url(kPath), {{"Accept", "text/html"}});
        QCOMPARE(int(reply.outcome), outcome);
        // The body has no fixed meaning when there was no answer, so it is compared for the other
        // two outcomes only.
        if (outcome != int(HttpReply::Outcome::NoAnswer))
            QCOMPARE(reply.body, body);
        QVERIFY2(clock.elapsed() < 30'000, "the stall bound was not kept");
        // The stall limit is 700 ms; 600 leaves room for coarse timers and still proves that the
        // client waited rather than giving up at once.
        if (stalls)
            QVERIFY(clock.elapsed() >= 600);
        QCOMPARE(server.paths().size(), requests);
    }

    // A server that sends a byte every 50 ms never stalls; the deadline
    // ends the request as a failed download, long before the body is done.
    void httpGetDeadline()
    {
        LoopbackHttp server;
        QVERIFY(server.listen());
        // At 50 ms a byte, 2000 bytes take about 100 seconds. The gaps stay far below the stall
        // limit of 700 ms, so only the deadline of 1500 ms can end this request.
        server.answers[kPath] = LoopbackHttp::response("200 OK", QByteArray(2000, '1'));
        server.trickling.append(kPath);
        NetworkHttpGet http(kShortStall, 1500ms);
        QElapsedTimer clock;
        clock.start();
        const HttpReply reply = http.get(server.url(kPath), {{"Accept", "text/html"}});
        QCOMPARE(int(reply.outcome), int(HttpReply::Outcome::NoAnswer));
        // The lower bound shows that the request was not ended by the stall limit, the upper one
        // that it did not run on to the end of the body.
        QVERIFY2(clock.elapsed() >= 1400 && clock.elapsed() < 10'000, qPrintable(QString::number(clock.elapsed())));
    }

    void httpGetSendsTheRequest()
    {
        LoopbackHttp server;
        QVERIFY(server.listen());
        server.answers[kPath] = LoopbackHttp::response("200 OK", "1.0.0.1");
        NetworkHttpGet http(kShortStall);
        http.get(server.url(kPath), {{"Accept", "text/html"}});

        QCOMPARE(server.paths().size(), 1);
        // Header lines end in CR LF, so splitting at LF leaves a CR on each; that is why the
        // search below is for "Accept: text/html\r".
        const QList<QByteArray> lines = server.requests.first().split('\n');
        QVERIFY2(lines.first().startsWith("GET /kalvinor/version.txt HTTP/1."), lines.first().constData());
        QVERIFY(lines.contains("Accept: text/html\r"));
    }

    void httpGetWithoutServer()
    {
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        NetworkHttpGet http(kShortStall);
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(port));
        QCOMPARE(int(http.get(url, {}).outcome), int(HttpReply::Outcome::NoAnswer));
        // A file URL is refused when asked for directly too, not only as the target of a redirect.
        QCOMPARE(int(http.get(QUrl("file:///etc/hostname"), {}).outcome), int(HttpReply::Outcome::NoAnswer));
    }

    // The whole button: server, program folder and boxes.
    void closebtn1Click_data()
    {
        QTest::addColumn<QByteArray>("answer"); // empty: no server at all
        QTest::addColumn<bool>("stalls");
        QTest::addColumn<QByteArray>("before"); // "<missing>": no version.txt beforehand
        QTest::addColumn<QString>("box");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("errorLine");

        // Stands for "no such file" both before and after the click, which keeps it apart from an
        // empty file.
        const QByteArray missing = "<missing>";
        const QByteArray page = LoopbackHttp::response("404 Not Found", kErrorPage);
        const auto ok = [](const QByteArray &body) { return LoopbackHttp::response("200 OK", body); };

        QTest::newRow("same version") << ok("1.0.0.0\r\n") << false << missing << boxLine('I', kUpToDate) << missing
                                      << QString();
        QTest::newRow("newer version") << ok("1.0.0.1\r\n") << false << missing << boxLine('I', newVersion("1.0.0.1"))
                                       << missing << QString();
        QTest::newRow("older version") << ok("0.9.0.0\r\n") << false << missing << boxLine('I', newVersion("0.9.0.0"))
                                       << missing << QString();
        QTest::newRow("not found, error page stays")
            << page << false << missing << boxLine('E', kNotChecked) << kErrorPage << QString();
        QTest::newRow("lower-case doctype")
            << LoopbackHttp::response("404 Not Found", "<!doctype html>\n<html>") << false << missing
            << boxLine('I', newVersion("<!doctype html>")) << missing << QString();
        QTest::newRow("no server, no file")
            << QByteArray() << false << missing << boxLine('W', kNotChecked) << missing << QString();
        // When the download fails, the check judges whatever version.txt is already in the folder.
        // An old error page gives the error icon and stays; the old version file in the next row
        // is compared and then deleted.
        QTest::newRow("no server, old error page")
            << QByteArray() << false << kErrorPage << boxLine('E', kNotChecked) << kErrorPage << QString();
        QTest::newRow("no server, old version file")
            << QByteArray() << false << QByteArray("1.0.0.0\r\n") << boxLine('I', kUpToDate) << missing << QString();
        // The download has to overwrite the old page before the verdict is made; otherwise this
        // row would end in the error box.
        QTest::newRow("answer replaces an old error page")
            << ok("1.0.0.0") << false << kErrorPage << boxLine('I', kUpToDate) << missing << QString();
        QTest::newRow("LF, several lines") << ok("1.0.0.2\n1.0.0.0\n") << false << missing
                                           << boxLine('I', newVersion("1.0.0.2")) << missing << QString();
        QTest::newRow("byte-order mark") << ok(kBom + "1.0.0.0\r\n") << false << missing << boxLine('I', kUpToDate)
                                         << missing << QString();
        QTest::newRow("empty body") << ok("") << false << missing << QString() << missing
                                    << QStringLiteral(" - UpdateError - A verziófájl üres: ");
        QTest::newRow("redirect") << LoopbackHttp::redirect("/real/version.txt") << false << missing
                                  << boxLine('I', newVersion("1.0.0.7")) << missing << QString();
        // The server sends a status line and then nothing. The failed request must leave the old
        // file as it was, not empty or half written.
        QTest::newRow("stalled host, old error page") << QByteArray("HTTP/1.1 200 OK\r\n") << true << kErrorPage
                                                      << boxLine('E', kNotChecked) << kErrorPage << QString();
        QTest::newRow("stalled host, no file")
            << QByteArray() << true << missing << boxLine('W', kNotChecked) << missing << QString();
        // The version line takes 9 bytes, so a body cut at kMaxBody keeps kMaxBody - 9 of the '#'
        // signs. The cut body is still written to the folder, and the box reports an error
        // although the first line matches.
        QTest::newRow("body over the cap")
            << ok("1.0.0.0\r\n" + QByteArray(NetworkHttpGet::kMaxBody, '#')) << false << missing
            << boxLine('E', kNotChecked) << QByteArray("1.0.0.0\r\n" + QByteArray(NetworkHttpGet::kMaxBody - 9, '#'))
            << QString();
    }

    void closebtn1Click()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, stalls);
        QFETCH(QByteArray, before);
        QFETCH(QString, box);
        QFETCH(QByteArray, after);
        QFETCH(QString, errorLine);

        QTemporaryDir folder;
        const QString versionFile = folder.filePath(QStringLiteral("version.txt"));
        if (before != "<missing>")
            QVERIFY(TestSupport::writeFile(versionFile, before));

        LoopbackHttp server;
        QVERIFY(server.listen());
        server.answers["/real/version.txt"] = LoopbackHttp::response("200 OK", "1.0.0.7\r\n");
        // An empty answer has two meanings: with a stall the server accepts the request and stays
        // silent, without one the URL points to a closed port and this server is not asked at all.
        if (!answer.isEmpty() || stalls)
            server.answers[kPath] = answer;
        if (stalls)
            server.stalling.append(kPath);
        const QUrl url = answer.isEmpty() && !stalls
            ? QUrl(QStringLiteral("http://127.0.0.1:%1/kalvinor/version.txt").arg(closedPort()))
            : server.url(kPath);

        ScriptedPrompts prompts;
        BillWorkspace workspace(LocaleForms::hungarian(), prompts);
        TestSupport::pinClock(workspace.errorlog());
        NetworkHttpGet http(kShortStall);
        UpdateCheck check(workspace, folder.path(), QStringLiteral("1.0.0.0"), http, url);
        int busy = 0;
        bool busyAtRequest = false;
        // Counting up and down shows that the two calls pair up: the count must be 1 when the
        // request reaches the server and 0 again after the click, also when the download failed.
        check.beginBusy = [&] { ++busy; };
        check.endBusy = [&] { --busy; };
        server.onRequest = [&] { busyAtRequest = busy == 1; };
        check.closebtn1Click();

        QCOMPARE(prompts.boxes, box.isEmpty() ? QStringList() : QStringList{box});
        QCOMPARE(TestSupport::readFile(versionFile), after);
        QCOMPARE(busy, 0);
        // The rows without a server produce no request, so there was no moment at which the busy
        // state could be seen.
        if (!server.requests.isEmpty())
            QVERIFY(busyAtRequest);
        if (errorLine.isEmpty()) {
            QCOMPARE(workspace.errorlog().lines(), QStringList());
        } else {
            QCOMPARE(workspace.errorlog().lines().size(), 1);
            // Only a part of the line is compared, since the path of the temporary folder follows
            // it and changes from run to run.
            QVERIFY2(workspace.errorlog().lines().first().contains(errorLine),
                qPrintable(workspace.errorlog().lines().first()));
        }
    }

    // The file cannot be written: one error line, no box, and the request
    // still ended its busy state.
    void unwritableProgramFolder_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("missing folder") << false;
        QTest::newRow("version.txt is a folder") << true;
    }

    void unwritableProgramFolder()
    {
        QFETCH(bool, blocked);
        QTemporaryDir root;
        // This folder is not created, so version.txt has no place to go. The other row uses a
        // folder that exists but holds a directory under the very name the file needs.
        QString folder = root.filePath(QStringLiteral("gone"));
        if (blocked) {
            folder = root.path();
            QVERIFY(QDir(folder).mkdir(QStringLiteral("version.txt")));
        }

        LoopbackHttp server;
        QVERIFY(server.listen());
        server.answers[kPath] = LoopbackHttp::response("200 OK", "1.0.0.1\r\n");
        ScriptedPrompts prompts;
        BillWorkspace workspace(LocaleForms::hungarian(), prompts);
        NetworkHttpGet http(kShortStall);
        UpdateCheck check(workspace, folder, QStringLiteral("1.0.0.0"), http, server.url(kPath));
        int busy = 0;
        check.beginBusy = [&] { ++busy; };
        check.endBusy = [&] { --busy; };
        check.closebtn1Click();

        QCOMPARE(prompts.boxes, QStringList());
        QCOMPARE(workspace.errorlog().lines().size(), 1);
        QVERIFY2(
            workspace.errorlog().lines().first().contains(QStringLiteral(" - FileCreateError - Unable to create file")),
            qPrintable(workspace.errorlog().lines().first()));
        QCOMPARE(busy, 0);
    }

    // While the request waits, a click on another button, a screen reader's
    // press of it and closing the window come to nothing; afterwards they
    // work again.
    void busyWindowKeepsInputAway()
    {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Kilépés"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicks(button, &QPushButton::clicked);

        LoopbackHttp server;
        QVERIFY(server.listen());
        server.answers[kPath] = LoopbackHttp::response("200 OK", "1.0.0.0\r\n");
        // The starting values are the failing ones: if the handler did not run, this flag, pressed
        // and the arrow cursor would each make a check below fail.
        bool closedDuringRequest = true;
        bool pressed = false;
        Qt::CursorShape cursorDuringRequest = Qt::ArrowCursor;
        // Runs while the check is waiting for its answer, so it tries the input at the moment when
        // it must be ignored.
        server.onRequest = [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(button, Qt::Key_Space);
            pressed = accessiblePress(button);
            // A direct call sends no mouse or key event, so holding back events alone would not be
            // enough to stop it.
            button->click();
            closedDuringRequest = window.close();
            if (QApplication::overrideCursor())
                cursorDuringRequest = QApplication::overrideCursor()->shape();
        };

        QTemporaryDir folder;
        ScriptedPrompts prompts;
        BillWorkspace workspace(LocaleForms::hungarian(), prompts);
        NetworkHttpGet http(kShortStall);
        BusyWindow busy;
        UpdateCheck check(workspace, folder.path(), QStringLiteral("1.0.0.0"), http, server.url(kPath));
        check.beginBusy = [&] { busy.begin(); };
        check.endBusy = [&] { busy.end(); };
        check.closebtn1Click();

        QCOMPARE(server.paths().size(), 1);
        QVERIFY(pressed);
        // A press animates the click, which would come a moment later.
        QTest::qWait(300);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!closedDuringRequest);
        QVERIFY(window.isVisible());
        QCOMPARE(cursorDuringRequest, Qt::BusyCursor);
        QCOMPARE(prompts.boxes, QStringList{boxLine('I', kUpToDate)});

        QVERIFY(!busy.isBusy());
        // No override cursor may be left over; one begin() without its end() would keep the busy
        // cursor for the whole application.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QVERIFY(accessiblePress(button));
        // The accessible press clicks after a short animation, so the second click is waited for,
        // while the mouse click above counts at once.
        QTRY_COMPARE(clicks.count(), 2);
    }

    // "Kilépés" pressed by a screen reader while the check waits: the exit
    // happens whole or not at all, never with the tables closed and the
    // lock let go while the window stays up on the file.
    void exitDuringTheCheckIsWholeOrNone()
    {
        QTemporaryDir folder;
        const QString bills = folder.filePath(QStringLiteral("szamlak/gaz/szamla.csv"));
        // A bill file without bills is enough: the test needs a table that can be opened and
        // locked, not its rows.
        QVERIFY(TestSupport::writeFile(bills, BillFiles::content({})));
        ScriptedPrompts prompts;
        Tmainfrm frm(LocaleForms::hungarian(), folder.path() + u'/', prompts);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QCoreApplication::processEvents();
        // The table has to be open before the check starts, or finding it open afterwards would
        // prove nothing.
        QVERIFY(frm.workspace().CsvData1().isOpen());

        LoopbackHttp server;
        QVERIFY(server.listen());
        server.answers[kPath] = LoopbackHttp::response("200 OK", "1.0.0.0\r\n");
        bool pressed = false;
        server.onRequest = [&] { pressed = accessiblePress(frm.closebtn); };
        NetworkHttpGet http(kShortStall);
        BusyWindow busy;
        // Joins the window's signal to a check that lives only for the length of one click. The
        // helpers it uses by reference are locals of this test and must outlast the signal.
        QObject::connect(&frm, &Tmainfrm::updateCheckRequested, &frm, [&] {
            UpdateCheck check(frm.workspace(), folder.path(), QStringLiteral("1.0.0.0"), http, server.url(kPath));
            check.beginBusy = [&] { busy.begin(); };
            check.endBusy = [&] { busy.end(); };
            check.closebtn1Click();
        });
        // The click returns only when the check is over, since the check runs inside the signal;
        // the results can be read right after it.
        QTest::mouseClick(frm.closebtn1, Qt::LeftButton);

        QCOMPARE(server.paths().size(), 1);
        QVERIFY(pressed);
        QTest::qWait(300);
        // Window, table and lock file must agree. Here all three are still in place, so the press
        // during the check had no effect; after the last press all three are gone.
        QVERIFY(frm.isVisible());
        QVERIFY(frm.workspace().CsvData1().isOpen());
        QVERIFY(QFileInfo::exists(bills + QStringLiteral(".lock")));
        QCOMPARE(prompts.boxes, QStringList{boxLine('I', kUpToDate)});

        // Afterwards the press ends the program whole.
        QVERIFY(accessiblePress(frm.closebtn));
        QTRY_VERIFY(!frm.isVisible());
        QVERIFY(!frm.workspace().CsvData1().isOpen());
        QVERIFY(!QFileInfo::exists(bills + QStringLiteral(".lock")));
    }
};

// Provides main() with an application object and runs the class. The .moc file is included below
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
