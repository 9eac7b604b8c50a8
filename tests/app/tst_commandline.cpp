// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line, run as a user would: with no display at all.

#include "logbook/logbookdb.h"
#include "tests/support/scriptedfiring.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace
{

struct Run {
    int status = -1;
    QString out;
    QString err;
};

/// The console with `arguments`, as a user starts it where there is no display.
Run runConsole(const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess console;
    console.setProcessEnvironment(env);
    console.start(QStringLiteral(ZKV_CONSOLE_PATH), arguments);
    Run run;
    if (!console.waitForFinished(20000) || console.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = console.exitCode();
    run.out = QString::fromLocal8Bit(console.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(console.readAllStandardError());
    return run;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void withoutDisplay_data();
    void withoutDisplay();
    void verifyLogbook();
};

void TestCommandLine::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("toStdout"); // where the text goes; else standard error
    QTest::addColumn<QStringList>("says");
    const QStringList usage{"Usage:",
                            "--port <DEVICE>",
                            "--open <FILE>",
                            "--record-dir <DIR>",
                            "--status-port <N>",
                            "--status-listen <ADDRESS>",
                            "--status-token <TOKEN>"};
    QTest::newRow("--help") << QStringList{"--help"} << 0 << true << usage;
    QTest::newRow("--version") << QStringList{"--version"} << 0 << true
                               << QStringList{"zkv-console " ZKV_VERSION};
    QTest::newRow("Qt's own options pass")
        << QStringList{"-platform", "xcb", "--version"} << 0 << true << QStringList{ZKV_VERSION};
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << 2 << false << (QStringList{"Unknown option 'bogus'"} + usage);
    QTest::newRow("missing value") << QStringList{"--port"} << 2 << false
                                   << (QStringList{"Missing value after '--port'"} + usage);
    QTest::newRow("empty record folder") << QStringList{"--record-dir", ""} << 2 << false
                                         << (QStringList{"--record-dir takes a folder"} + usage);
    QTest::newRow("bad speed") << QStringList{"--sim-speed", "fast"} << 2 << false
                               << (QStringList{"--sim-speed takes a factor"} + usage);
    QTest::newRow("speed not a number") << QStringList{"--sim-speed", "nan"} << 2 << false
                                        << (QStringList{"--sim-speed takes a factor"} + usage);
    QTest::newRow("empty port") << QStringList{"--port", ""} << 2 << false
                                << (QStringList{"--port takes a device"} + usage);
    QTest::newRow("a port twice") << QStringList{"--port", "/dev/ttyUSB0", "--port", "/dev/ttyUSB0"}
                                  << 2 << false
                                  << (QStringList{"The port /dev/ttyUSB0 is given twice"} + usage);
    QStringList nine{"--simulator"};
    for (int i = 0; i < 8; ++i)
        nine << "--port" << QStringLiteral("/dev/ttyUSB%1").arg(i);
    QTest::newRow("nine furnaces")
        << nine << 2 << false << (QStringList{"At most 8 furnaces"} + usage);
    QTest::newRow("two logbook choices")
        << QStringList{"--logbook", "a.sqlite", "--no-logbook"} << 2 << false
        << (QStringList{"exclude each other"} + usage);
    QTest::newRow("a stray argument")
        << QStringList{"demo.zkv"} << 2 << false << (QStringList{"Unexpected argument"} + usage);
    QTest::newRow("a password in the logbook's address")
        << QStringList{"--logbook", "postgresql://lab:secret@db.lab/firings"} << 2 << false
        << QStringList{"the address holds a password"};
    QTest::newRow("a shared logbook out of reach")
        << QStringList{"--verify-logbook", "postgresql://lab@/firings?host=/nonexistent"} << 2
        << false << QStringList{"postgresql://lab@/firings?host=/nonexistent cannot be read"};
    const struct {
        const char *name;
        QStringList arguments;
        const char *says;
    } statusPage[] = {
        {"status page on port 0", {"--status-port", "0"}, "--status-port takes a port between 1"},
        {"status page on a port too high", {"--status-port", "65536"}, "between 1 and 65535"},
        {"status page on no number", {"--status-port", "+80"}, "between 1 and 65535"},
        {"status page twice",
         {"--status-port", "8080", "--status-port", "8081"},
         "--status-port is given more than once"},
        {"listen without a page",
         {"--status-listen", "0.0.0.0"},
         "--status-listen needs --status-port"},
        {"listen on a name",
         {"--status-port", "8080", "--status-listen", "localhost"},
         "--status-listen takes a numeric IPv4 or IPv6 address"},
        {"listen on half an address",
         {"--status-port", "8080", "--status-listen", "192.168.1"},
         "--status-listen takes a numeric IPv4 or IPv6 address"},
        {"token without a page",
         {"--status-token", "abcdefgh"},
         "--status-token needs --status-port"},
        {"token too short",
         {"--status-port", "8080", "--status-token", "abc"},
         "--status-token takes 8 to 256 letters"},
        {"token with a blank",
         {"--status-port", "8080", "--status-token", "abcd efgh"},
         "--status-token takes 8 to 256 letters"},
        {"token with markup",
         {"--status-port", "8080", "--status-token", "<script>x"},
         "--status-token takes 8 to 256 letters"},
    };
    for (const auto &row : statusPage)
        QTest::newRow(row.name) << row.arguments << 2 << false
                                << (QStringList{QString::fromUtf8(row.says)} + usage);
    QTest::newRow("no logbook to check")
        << QStringList{"--verify-logbook", "/nonexistent/logbook.sqlite"} << 2 << false
        << QStringList{"cannot be read: there is no logbook at this place"};
}

void TestCommandLine::withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(bool, toStdout);
    QFETCH(QStringList, says);
    const Run run = runConsole(arguments);
    QCOMPARE(run.status, status);
    const QString &out = run.out;
    const QString &err = run.err;
    for (const QString &text : says)
        QVERIFY2((toStdout ? out : err).contains(text), qPrintable(out + err));
    QVERIFY2(!(toStdout ? err : out).contains(QStringLiteral("Usage:")), qPrintable(out + err));
}

void TestCommandLine::verifyLogbook()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("logbook.sqlite"));
    const QDateTime start(QDate(2026, 12, 7), QTime(9, 5, 0));
    {
        LogbookDb db;
        QVERIFY(db.open(file, LogbookDb::Access::ReadWrite));
        for (const char *mass : {"Opaque", "Dentine"}) {
            FiringRecord r = ScriptedFiring(start.addSecs(mass[0] == 'D' ? 3600 : 0), 500,
                                            QString::fromLatin1(mass));
            r.addEvent(RecordEventKind::Finished, start.addSecs(7200));
            EntryProgress progress;
            QVERIFY(db.sync(r, progress));
        }
    }
    Run run = runConsole({QStringLiteral("--verify-logbook"), file});
    QCOMPARE(run.status, 0);
    QVERIFY2(
        run.out.contains(QStringLiteral("2 entries and 0 amendments checked; the chain holds")),
        qPrintable(run.out + run.err));
    // The same check through --logbook, and with the file given as --verify-logbook=FILE.
    QCOMPARE(
        runConsole({QStringLiteral("--logbook"), file, QStringLiteral("--verify-logbook")}).status,
        0);

    // A byte of the second firing's samples changed behind the console's back.
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"),
                {file, QStringLiteral("UPDATE entry_samples SET data = substr(data, 1, 59) || "
                                      "x'7f' || substr(data, 61) WHERE entry_id = 2;")});
    if (!shell.waitForStarted())
        QSKIP("the sqlite3 shell is not installed: `make deps` installs it");
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    run = runConsole({QStringLiteral("--verify-logbook=") + file});
    QCOMPARE(run.status, 1);
    for (const char *text : {"2026-12-07 10:05:00", "mass \"Dentine\"", "layer \"Glaze/Stain 1\"",
                             "its content was changed", "1 entries and 0 amendments checked"})
        QVERIFY2(run.out.contains(QString::fromUtf8(text)), qPrintable(run.out + run.err));
}

QTEST_GUILESS_MAIN(TestCommandLine)

#include "tst_commandline.moc"
