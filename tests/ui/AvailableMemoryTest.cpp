// SPDX-License-Identifier: GPL-3.0-or-later
#include "AvailableMemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Checks how much memory a cgroup still leaves, using a temporary folder in place of
// /sys/fs/cgroup. Each row gives the process's cgroup text, the files to lay out and the expected
// headroom; the test writes the files, creating their folders on the way, and calls
// CgroupMemoryHeadroom with the text and the folder.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class AvailableMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void cgroup_limit_lowers_what_a_search_may_take_data();
    void cgroup_limit_lowers_what_a_search_may_take();
};

void AvailableMemoryTest::cgroup_limit_lowers_what_a_search_may_take_data()
{
    // Files as "relative/path=content" under a fake /sys/fs/cgroup.
    QTest::addColumn<QByteArray>("cgroup");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<qint64>("headroom"); // -1: no limit
    // Inactive file cache counts as available, active does not: 1000000 - 300000 + 50000 = 750000.
    QTest::newRow("v2 limit on the own cgroup")
        << QByteArray("0::/user.slice/app\n")
        << QStringList{"user.slice/app/memory.max=1000000\n",
                       "user.slice/app/memory.current=300000\n",
                       "user.slice/app/memory.stat=anon 1\ninactive_file 50000\nactive_file 9\n"}
        << qint64(750000);
    // The own cgroup says "max", so the limit comes from its parent: 5000 - 1000 = 4000.
    QTest::newRow("v2 tighter limit on a parent")
        << QByteArray("0::/a/b\n")
        << QStringList{"a/b/memory.max=max\n", "a/b/memory.current=100\n", "a/memory.max=5000\n",
                       "a/memory.current=1000\n"}
        << qint64(4000);
    QTest::newRow("v2 without a limit")
        << QByteArray("0::/\n") << QStringList{"memory.max=max\n", "memory.current=7\n"}
        << qint64(-1);
    // Limit and usage are equal, so only the cache is left. It must come from total_inactive_file;
    // taking inactive_file would give 1.
    QTest::newRow("v1 limit")
        << QByteArray("9:name=systemd:/\n4:memory:/docker/x\n3:cpu,cpuacct:/\n")
        << QStringList{"memory/docker/x/memory.limit_in_bytes=2147483648\n",
                       "memory/docker/x/memory.usage_in_bytes=2147483648\n",
                       "memory/docker/x/memory.stat=inactive_file 1\ntotal_inactive_file 1048576\n"}
        << qint64(1048576);
    // Version 1 has no "max" word: this number, 2^63 - 4096, is how it reports that no limit is
    // set.
    QTest::newRow("v1 unlimited")
        << QByteArray("4:memory:/\n")
        << QStringList{"memory/memory.limit_in_bytes=9223372036854771712\n",
                       "memory/memory.usage_in_bytes=1588641792\n"}
        << qint64(-1);
    // 100 - 200 must stop at 0; in unsigned arithmetic it would wrap to a huge headroom.
    QTest::newRow("usage over the limit leaves nothing")
        << QByteArray("0::/c\n") << QStringList{"c/memory.max=100\n", "c/memory.current=200\n"}
        << qint64(0);
    QTest::newRow("a path without its leading slash still reaches the mount point")
        << QByteArray("0::relative\n") << QStringList{"memory.max=5000\n", "memory.current=1000\n"}
        << qint64(4000);
    QTest::newRow("unreadable files") << QByteArray("0::/gone\n") << QStringList{} << qint64(-1);
    // Lines with missing fields and a limit that is not a number must count as no limit.
    QTest::newRow("garbage") << QByteArray("\n::\nx\n0::") << QStringList{"memory.max=abc\n"}
                             << qint64(-1);
}

void AvailableMemoryTest::cgroup_limit_lowers_what_a_search_may_take()
{
    QFETCH(QByteArray, cgroup);
    QFETCH(QStringList, files);
    QFETCH(qint64, headroom);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString& file : files) {
        const qsizetype equals = file.indexOf(QLatin1Char('='));
        // Splits at the first equals sign: "a/memory.max=5000" becomes the path a/memory.max and
        // the content 5000. A QVERIFY that fails inside write leaves only write, and this loop
        // goes on.
        write(root.filePath(file.left(equals)), file.mid(equals + 1).toUtf8());
    }
    const std::optional<std::uint64_t> result =
        CgroupMemoryHeadroom(cgroup.toStdString(), root.path().toStdString());
    if (headroom < 0) {
        QVERIFY(!result.has_value());
    } else {
        // Must precede the dereference: QVERIFY returns on failure, and reading an empty optional
        // is undefined.
        QVERIFY(result.has_value());
        QCOMPARE(*result, std::uint64_t(headroom));
    }
}

QTEST_GUILESS_MAIN(AvailableMemoryTest)
#include "AvailableMemoryTest.moc"
