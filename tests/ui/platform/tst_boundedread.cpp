// SPDX-License-Identifier: MIT
// The bounded reader on the files it is meant to refuse and on the edge of
// its bound: a file of exactly the bound is read whole, one byte more is
// refused, and the kernel's own files are never read at all.
#include "platform/capture/portal/boundedread_p.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

Q_DECLARE_METATYPE(BoundedReadError)

class TestBoundedRead : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();

private:
    QTemporaryDir m_dir;
};

void TestBoundedRead::read_data()
{
    QTest::addColumn<QString>("path"); // empty: a file of `size` bytes
    QTest::addColumn<qint64>("size");  // of that file
    QTest::addColumn<qint64>("limit"); // the reader's bound
    QTest::addColumn<BoundedReadError>("error");
    QTest::newRow("an empty file") << QString() << 0ll << 16ll << BoundedReadError::None;
    QTest::newRow("at the bound") << QString() << 4096ll << 4096ll << BoundedReadError::None;
    QTest::newRow("a byte past the bound")
        << QString() << 4097ll << 4096ll << BoundedReadError::TooLarge;
    // Reports a size of nothing, and has something all the same.
    QTest::newRow("procfs") << "/proc/self/status" << 0ll << (1ll << 20)
                            << BoundedReadError::PseudoFileSystem;
    QTest::newRow("sysfs") << "/sys/kernel/notes" << 0ll << (1ll << 20)
                           << BoundedReadError::PseudoFileSystem;
    QTest::newRow("a folder") << "/" << 0ll << (1ll << 20) << BoundedReadError::NotRegular;
}

void TestBoundedRead::read()
{
    QFETCH(QString, path);
    QFETCH(qint64, size);
    QFETCH(qint64, limit);
    QFETCH(BoundedReadError, error);
    QByteArray written;
    if (path.isEmpty()) {
        QVERIFY(m_dir.isValid());
        path = m_dir.filePath(QString::number(size));
        for (qint64 i = 0; i < size; ++i)
            written.append(char('a' + i % 26));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(written), size);
    } else if (!QFileInfo::exists(path)) {
        QSKIP("no such file here");
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const BoundedRead got = readBounded(fd, std::size_t(limit));
    ::close(fd);
    QCOMPARE(got.error, error);
    QCOMPARE(QByteArray(got.bytes.data(), qsizetype(got.bytes.size())),
             error == BoundedReadError::None ? written : QByteArray());
}

QTEST_APPLESS_MAIN(TestBoundedRead)
#include "tst_boundedread.moc"
