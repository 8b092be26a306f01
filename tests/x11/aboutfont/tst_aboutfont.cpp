// SPDX-License-Identifier: MIT
// The About window in a real window under the desktop's own font: opened
// from Help > About as the user opens it, its layout read while it is
// shown, and a picture of the screen left for whoever looks.
#include "support/aboutlayout.h"
#include "support/testwindow.h"
#include "uabout/uabout.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

class TestAboutFont : public QObject {
    Q_OBJECT
private slots:
    void fitsTheDesktopFont();
};

void TestAboutFont::fitsTheDesktopFont()
{
    // The desktop's font, set by the running script; nothing to see under another.
    const int points = qEnvironmentVariableIntValue("HUELARK_DESKTOP_POINTS");
    QVERIFY(points > 0);
    QCOMPARE(QApplication::font().pointSize(), points);

    FakeServices fakes;
    ScratchFolder folder;
    TestWindow started;
    started.frm.move(40, 40);
    started.frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&started.frm));

    QStringList faults{QStringLiteral("the About window did not open")};
    QSize size;
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (shown != FrmAbout || !QTest::qWaitForWindowExposed(shown))
            return;
        QTest::qWait(300); // the first paint
        faults = aboutLayoutFaults(*FrmAbout);
        size = FrmAbout->size();
        const QString shots = qEnvironmentVariable("HUELARK_SHOT_DIR");
        if (!shots.isEmpty())
            shown->screen()->grabWindow(0).save(
                QStringLiteral("%1/about-%2-pt.png").arg(shots).arg(points));
        shown->close();
    });
    started.frm.MnuAbout->trigger();

    qInfo("%d pt: About window %dx%d", points, size.width(), size.height());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // Above the design font the window has grown with its text.
    if (points >= 12)
        QVERIFY2(size.width() > 320 && size.height() > 167,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
}

QTEST_MAIN(TestAboutFont)
#include "tst_aboutfont.moc"
