// SPDX-License-Identifier: MIT
// The real-display sniff tests' picture tool:
//   make OUT.png WIDTH HEIGHT [X0 Y0]
//     writes a picture whose every pixel names its own position, counted
//     from X0, Y0;
//   check SHOT.png BASE.png [SX SY SW SH X Y [SCALE]]
//     compares a screenshot of the whole layout with one taken before the
//     sniff, with the preview drawn for the pointer at (X, Y) on the screen
//     SX,SY SWxSH of SCALE (1 unless given) when given; prints the first
//     difference and fails on one.
#include "support/positionpicture.h"

#include <QImage>
#include <cstdio>

int main(int argc, char** argv)
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const auto number = [&](int i) { return args.value(i).toInt(); };
    if ((args.size() == 4 || args.size() == 6) && args[0] == QLatin1String("make")) {
        const QImage picture = positionPicture({number(2), number(3)}, {number(4), number(5)});
        return picture.save(args[1]) ? 0 : 1;
    }
    if ((args.size() == 3 || args.size() == 9 || args.size() == 10) &&
        args[0] == QLatin1String("check")) {
        QImage expected(args[2]);
        if (args.size() >= 9)
            expected = withPreview(expected, QRect(number(3), number(4), number(5), number(6)),
                                   QPoint(number(7), number(8)),
                                   args.size() == 10 ? args[9].toDouble() : 1.0);
        const QImage shot(args[1]);
        if (shot.isNull() || expected.isNull()) {
            std::fprintf(stderr, "cannot read %s or %s\n", argv[2], argv[3]);
            return 1;
        }
        const QString difference = firstDifference(shot, expected);
        if (!difference.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(difference));
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr,
                 "usage: make OUT W H [X0 Y0] | check SHOT BASE [SX SY SW SH X Y [SCALE]]\n");
    return 2;
}
