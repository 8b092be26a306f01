// SPDX-License-Identifier: MIT
// Palette files: export and import through the file dialogs, the file
// they leave, the files of other tools they read, their failures, and the
// settings file that the close writes afterwards.
#include "common/filebytes.h"
#include "common/settingsfile.h"
#include "platform/dialogs.h"
#include "storage/xmlpropstorage.h"
#include "support/testwindow.h"
#include "support/windowviews.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {
const TColor kOrange = MyRGBToColor(255, 102, 0);
const TColor kSteel = MyRGBToColor(0x12, 0x34, 0x56);

// Error texts are compared whole, so the expected messages append this tail, blank line included.
const QString kTail = QStringLiteral("\n\nPress OK to ignore and risk data corruption.\n"
                                     "Press Cancel to kill the program.");

// One box as plain constants. The strings are UTF-8 and are compared as bytes in files and as
// decoded text in the window.
struct BoxText {
    const char* colour;
    const char* hint;
    const char* written = nullptr; // the hint as a file holds it, when not as it stands
};

// The palette a first start gives.
constexpr std::array<BoxText, 10> kFactory{{
    {"#00FF00", "#00FF00 Green"},
    {"#FFFF00", "#FFFF00 Yellow"},
    {"#FF6600", "#FF6600 Orange"},
    {"#FF0000", "#FF0000 Red"},
    {"#800080", "#800080 Purple"},
    {"#0000FF", "#0000FF Blue"},
    {"#00FFFF", "#00FFFF Cyan"},
    {"#800000", "#800000 Dark Red"},
    {"#FFFFFF", "#FFFFFF White"},
    {"#000000", "#000000 Black"},
}};

// A palette unlike the factory one, with hints the file must escape.
constexpr std::array<BoxText, 10> kMine{{
    {"#010203", "#010203 Say \"hi\"", "#010203 Say &quot;hi&quot;"},
    {"#A0B0C0", "#A0B0C0 R&D <lab> 'x' >", "#A0B0C0 R&amp;D &lt;lab> 'x' >"},
    {"#FEDCBA", "#FEDCBA Grün"},
    {"#123456", "#123456 🎨 Paint"},
    {"#0F0F0F", "#0F0F0F tab\there\nline\rend", "#0F0F0F tab&#x9;here&#xA;line&#xD;end"},
    {"#F0F0F0", ""},
    {"#ABCDEF", "#ABCDEF"},
    {"#7F7F7F", "#7F7F7F Grey"},
    {"#00007F", "#00007F Navy"},
    {"#7F0000", "#7F0000 Maroon"},
}};

// Writes straight to the boxes, without a file or a press, so no box becomes marked and the
// current colour stays as it is.
void setPalette(TFrmMain& frm, const std::array<BoxText, 10>& palette)
{
    for (std::size_t i = 0; i < palette.size(); ++i) {
        frm.Boxes()[i]->SetBrushColor(ConvCol(palette[i].colour));
        frm.Boxes()[i]->SetHint(QString::fromUtf8(palette[i].hint));
    }
}

// The 21 keys of a palette file in their written order.
WrittenAttributes paletteAttributes(const QByteArray& web, const std::array<BoxText, 10>& palette)
{
    // The order is Color, then Color1 to Color10, then Color1Name to Color10Name: 1 + 10 + 10 = 21
    // entries. The names start at index 11, where other tests insert the window position.
    WrittenAttributes attributes{{"Color", web}};
    for (std::size_t i = 0; i < palette.size(); ++i)
        attributes.append({"Color" + QByteArray::number(int(i) + 1), palette[i].colour});
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const BoxText& box = palette[i];
        // Quotes, ampersands, < and control characters need an escaped form, while > and the
        // apostrophe stand as they are. Tab, line feed and carriage return are written as
        // character references, since an XML reader would turn the bare characters into spaces.
        attributes.append({"Color" + QByteArray::number(int(i) + 1) + "Name",
                           box.written ? box.written : box.hint});
    }
    return attributes;
}

// What describe() gives for a window never pressed, showing this palette
// and this current colour at this position.
QStringList expectedWindow(const std::array<BoxText, 10>& palette, const QStringList& current,
                           QPoint position)
{
    QStringList lines;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The number is filled in first, then colour and hint together in one call. That way a
        // percent sign within a hint is not taken for another place to fill.
        lines << QStringLiteral("Color%1 %2 [%3] clear")
                     .arg(int(i) + 1)
                     .arg(QLatin1String(palette[i].colour), QString::fromUtf8(palette[i].hint));
    }
    // The current-colour lines come between the boxes and the selection, matching the order of
    // describe(). "none" fits a window in which no box was pressed.
    lines << current << QStringLiteral("selected none name item 1")
          << QStringLiteral("position %1,%2").arg(position.x()).arg(position.y());
    return lines;
}
} // namespace

// Most tests drive the real menu actions and queue the file names that the dialog would return in
// fakes.dialogs.fileAnswers. The same fake records the requests and the error messages, so an
// empty list of error texts means that nothing was reported. realFileDialog() is the exception and
// runs Qt's own dialog.
class TestPaletteFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dialogs_data();
    void dialogs();
    void exportWritesExactlyThePalette_data();
    void exportWritesExactlyThePalette();
    void roundTrip();
    void importsFilesOfOtherTools_data();
    void importsFilesOfOtherTools();
    void importSettingsFile();
    void lowerCaseDigits();
    void missingKeyTakesFactoryValue();
    void missingFileImportsDefaults();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void badBoxColourEndsImport();
    void failedExportKeepsOldFile_data();
    void failedExportKeepsOldFile();
    void closeWritesSettingsInStartFolder_data();
    void closeWritesSettingsInStartFolder();
    void realFileDialog_data();
    void realFileDialog();
};

// Qt Test calls this once before the first test, which puts it ahead of the first dialog. It
// matters to realFileDialog(), which looks for the widgets inside the dialog.
void TestPaletteFiles::initTestCase()
{
    // The Qt dialog, not a desktop portal that the test could not answer.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestPaletteFiles::dialogs_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::newRow("export") << true;
    QTest::newRow("import") << false;
}

void TestPaletteFiles::dialogs()
{
    QFETCH(bool, exporting);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    // Both directions share the same steps below, so the lambda picks the menu action by row.
    const auto run = [&] { exporting ? frm.MnuExport->trigger() : frm.MnuImport->trigger(); };
    // A reference, not a copy: the check near the end has to see the file name that the runs
    // stored in the window's own settings.
    const FileDialogSettings& settings = exporting ? frm.SaveDialog1 : frm.OpenDialog1;
    const QString path = w.path(QStringLiteral("chosen.hlk"));
    setPalette(frm, kMine);
    const QStringList before = describe(frm);

    // One answer per run: cancel, choose the path, cancel. An empty optional stands for a dialog
    // closed without a choice.
    w.fakes.dialogs.fileAnswers << std::nullopt << path << std::nullopt;
    run(); // cancelled
    QCOMPARE(describe(frm), before);
    QVERIFY(!QFile::exists(path));
    // After a cancelled dialog the storage must still point at the settings file, not at an empty
    // or half-chosen name.
    QCOMPARE(frm.XMLPropStorage1.FileName, CurrentSettingsLocation().file);
    run();
    QCOMPARE(frm.XMLPropStorage1.FileName, path.toStdString());
    // An export creates the file. An import of the same absent path must not, so the file exists
    // just in the exporting row.
    QCOMPARE(QFile::exists(path), exporting);
    run(); // cancelled again: nothing written or read
    QCOMPARE(frm.XMLPropStorage1.FileName, path.toStdString());

    const QList<FileDialogSettings>& shown = w.fakes.dialogs.fileRequests;
    // Checked before the indexed reads below, which need all three requests.
    QCOMPARE(shown.size(), 3);
    for (const FileDialogSettings& request : shown) {
        QCOMPARE(request.Title, exporting ? QStringLiteral("Save Huelark Color file")
                                          : QStringLiteral("Open Huelark Color file"));
        QCOMPARE(request.Filter, QStringLiteral("Huelark Colors file (*.hlk)"));
        QCOMPARE(request.DefaultExt, QStringLiteral("hlk"));
    }
    QCOMPARE(shown[0].FileName, QString());
    QCOMPARE(shown[1].FileName, QString());
    // The first two requests carry no file name, as nothing had been accepted yet. The third
    // proposes the path chosen in the second run.
    QCOMPARE(shown[2].FileName, path);
    QCOMPARE(settings.FileName, path);
    QVERIFY(w.fakes.dialogs.errorTexts.isEmpty());
}

void TestPaletteFiles::exportWritesExactlyThePalette_data()
{
    QTest::addColumn<QByteArray>("oldContent"); // empty: no file

    QTest::newRow("new file") << QByteArray();
    // The old file has foreign elements, a window position and a second root element. None of it
    // may survive: the export replaces the content and does not merge into it.
    QTest::newRow("file with other content")
        << QByteArray("<?xml version=\"1.0\"?>\n<CONFIG>\n  <other a=\"1\"/>\n"
                      "  <root WinPosX=\"5\" Extra=\"x\" Color=\"#111111\" Color1=\"#222222\"/>\n"
                      "  <root Color2=\"#333333\"/>\n</CONFIG>\n");
    // The export must succeed without being able to parse what was there.
    QTest::newRow("file that is no palette") << QByteArray("not XML at all");
}

void TestPaletteFiles::exportWritesExactlyThePalette()
{
    QFETCH(QByteArray, oldContent);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    const QString path = w.path(QStringLiteral("mine.hlk"));
    // An empty value means that the file is not created, so the first row exports to a new path.
    if (!oldContent.isEmpty())
        QVERIFY(writeBytes(path, oldContent));
    setPalette(frm, kMine);
    frm.ApplyCurrentColor(kOrange, ColorSource::None);
    frm.TxtWeb->setText(QStringLiteral("#abc")); // typed, not applied
    const QStringList before = describe(frm);

    w.fakes.dialogs.fileAnswers << path;
    frm.MnuExport->trigger();

    // The Color key holds the text of the web field as typed, "#abc", and not the orange that is
    // current. The comparison is byte for byte, so key order, escapes and line ends count.
    QCOMPARE(readBytes(path), settingsFile(paletteAttributes("#abc", kMine)));
    QCOMPARE(describe(frm), before);
    QVERIFY(w.fakes.dialogs.errorTexts.isEmpty());
}

void TestPaletteFiles::roundTrip()
{
    FreshWindow w;
    TFrmMain& frm = w.frm;
    // Spaces and a letter outside ASCII in the name check that the path gets through the storage's
    // std::string unharmed.
    const QString path = w.path(QStringLiteral("Paletten für Grün.hlk"));
    setPalette(frm, kMine);
    frm.TxtWeb->setText(QStringLiteral("#3A5F0B"));
    // Setting the text alone does not apply it. The Return key handler does, and the next check
    // confirms that the preview took #3A5F0B.
    frm.TxtWebKeyUp(frm.TxtWeb, Qt::Key_Return, {});
    QCOMPARE(frm.PanelColor->Color(), ConvCol("#3A5F0B"));
    QStringList expected = describe(frm);

    // Two answers with the same path: the first serves the export, the second the import.
    w.fakes.dialogs.fileAnswers << path << path;
    frm.MnuExport->trigger();
    // Boxes, current colour and position are all changed between the two steps, so the import has
    // to restore what it owns and cannot pass by doing nothing.
    setPalette(frm, kFactory);
    frm.ApplyCurrentColor(kSteel, ColorSource::None);
    frm.move(77, 88);
    frm.MnuImport->trigger();

    // A palette file carries no window position, so that line keeps the place the window was moved
    // to after the export.
    expected.last() = QStringLiteral("position 77,88");
    QCOMPARE(describe(frm), expected);
    QVERIFY(w.fakes.dialogs.errorTexts.isEmpty());
}

void TestPaletteFiles::importsFilesOfOtherTools_data()
{
    QTest::addColumn<QByteArray>("content");

    // Each row below spells the same five values in another legal form of XML, and the test
    // expects one result for all of them. Color2Name has no hex code in front and must be taken as
    // it stands.
    const QByteArray attributes =
        "Color=\"#336699\" Color1=\"#102030\" Color2=\"#abcdef\" "
        "Color1Name=\"#102030 Deep &quot;sea&quot;\" Color2Name=\"R&amp;D &lt;lab> Grün\"";
    QTest::newRow("as the store writes it") << settingsDocument({"<root " + attributes + "/>"});
    QTest::newRow("single quotes")
        << QByteArray("<?xml version='1.0'?>\r\n<CONFIG>\r\n  <root Color='#336699' "
                      "Color1='#102030' Color2='#abcdef' Color1Name='#102030 Deep \"sea\"' "
                      "Color2Name='R&amp;D &lt;lab&gt; Grün'/>\r\n</CONFIG>\r\n");
    QTest::newRow("other attribute order")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n  <root "
                      "Color2Name=\"R&amp;D &lt;lab> Grün\" Color2=\"#abcdef\" "
                      "Color1Name=\"#102030 Deep &quot;sea&quot;\" Color1=\"#102030\" "
                      "Color=\"#336699\"/>\r\n</CONFIG>\r\n");
    QTest::newRow("LF line ends") << QByteArray("<?xml version=\"1.0\"?>\n<CONFIG>\n  <root " +
                                                attributes + "/>\n</CONFIG>\n");
    // The three bytes are the UTF-8 byte-order mark. The reader has to skip them before the XML
    // declaration.
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n  <root " + attributes +
                      "/>\r\n</CONFIG>\r\n");
    QTest::newRow("encoding declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CONFIG>\r\n  <root " +
                      attributes + "/>\r\n</CONFIG>\r\n");
    // Also covers space around the equals signs and character references: &#34; and &#x22; are
    // both the double quote, and &#62; is the > sign.
    QTest::newRow("comments and whitespace")
        << QByteArray("<?xml version=\"1.0\" ?>\n<!-- a palette -->\n\n<CONFIG >\n"
                      "  <!-- the boxes -->\n\t<root\n    Color = \"#336699\"\n"
                      "    Color1=\"#102030\"   Color2=\"#abcdef\"\n"
                      "    Color1Name=\"#102030 Deep &#34;sea&#x22;\"\n"
                      "    Color2Name=\"R&amp;D &lt;lab&#62; Grün\"\n  />\n\n</CONFIG>\n"
                      "<!-- end -->\n");
    // Combines the mark, single quotes, a comment, the reversed order and a missing final line
    // end, in case the variants work singly but not together.
    QTest::newRow("all of them") << QByteArray(
        "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\n<!-- x -->\n"
        "<CONFIG>\n <root Color2Name='R&amp;D &lt;lab> Grün'\n"
        "  Color1Name = '#102030 Deep \"sea\"' Color2='#abcdef'\n"
        "  Color1='#102030' Color='#336699' />\n</CONFIG>");
}

void TestPaletteFiles::importsFilesOfOtherTools()
{
    QFETCH(QByteArray, content);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    const QString path = w.path(QStringLiteral("other.hlk"));
    QVERIFY(writeBytes(path, content));
    // The boxes start with values that differ from the factory ones, so a key that the import
    // skipped would leave a visible trace.
    setPalette(frm, kMine);

    w.fakes.dialogs.fileAnswers << path;
    frm.MnuImport->trigger();

    QCOMPARE(w.fakes.dialogs.errorTexts, QStringList());
    // The file names just two boxes. The other eight must come out with their factory values, not
    // with those set above.
    std::array<BoxText, 10> expected = kFactory;
    expected[0] = {"#102030", "#102030 Deep \"sea\""};
    // The file says #abcdef, but describe() prints the stored colour in upper case.
    expected[1] = {"#ABCDEF", "R&D <lab> Grün"};
    const QPoint position = frm.pos();
    QCOMPARE(describe(frm),
             expectedWindow(expected, currentColourLines(0x33, 0x66, 0x99), position));
    // Importing must not tidy up or rewrite the file it reads.
    QCOMPARE(readBytes(path), content);
}

void TestPaletteFiles::importSettingsFile()
{
    FreshWindow w;
    TFrmMain& frm = w.frm;
    const QString path = w.folder.settingsPath();
    WrittenAttributes settings = paletteAttributes("#3A5F0B", kMine);
    // Index 0 is Color and 1 to 10 are the boxes, so the position goes in at 11 and 12, ahead of
    // the names.
    settings.insert(11, {"WinPosX", "10"});
    settings.insert(12, {"WinPosY", "20"});
    const QByteArray content = settingsFile(settings);
    QVERIFY(w.folder.writeSettings(content));
    frm.move(150, 160);

    w.fakes.dialogs.fileAnswers << path;
    frm.MnuImport->trigger();

    // The file asks for position 10,20, but the window must stay at 150,160: an import takes the
    // palette and the current colour from a settings file and ignores its position.
    QCOMPARE(describe(frm),
             expectedWindow(kMine, currentColourLines(0x3A, 0x5F, 0x0B), QPoint(150, 160)));
    QCOMPARE(readBytes(path), content);
}

void TestPaletteFiles::lowerCaseDigits()
{
    FreshWindow w;
    TFrmMain& frm = w.frm;
    const QString path = w.path(QStringLiteral("lower.hlk"));
    // Small digits are taken differently in the two places: Color1 gets its colour from #abcdef,
    // while #ff6600 reaches the web field as text and the current colour stays steel.
    QVERIFY(writeBytes(path, settingsFile({{"Color", "#ff6600"}, {"Color1", "#abcdef"}})));
    frm.ApplyCurrentColor(kSteel, ColorSource::None);
    QStringList expected = describe(frm);

    w.fakes.dialogs.fileAnswers << path;
    frm.MnuImport->trigger();

    QCOMPARE(frm.TxtWeb->text(), QStringLiteral("#ff6600"));
    QCOMPARE(frm.Color1->BrushColor(), MyRGBToColor(0xAB, 0xCD, 0xEF));
    // Every current-colour view but the web field keeps the colour.
    QCOMPARE(describe(frm).mid(10, 3), expected.mid(10, 3));
    // The decimal field belongs to the same line of describe() as the web field, so it is checked
    // by itself: still 0x123456, which is 1193046.
    QCOMPARE(frm.TxtDec->text(), QString::number(0x123456));
}

void TestPaletteFiles::missingKeyTakesFactoryValue()
{
    FreshWindow w;
    TFrmMain& frm = w.frm;
    const QString path = w.path(QStringLiteral("partial.hlk"));
    // Color3 has a colour but no name, and Color4 has neither, so both kinds of gap are covered.
    QVERIFY(writeBytes(path, settingsFile({{"Color", "#000000"}, {"Color3", "#010203"}})));
    setPalette(frm, kMine);

    w.fakes.dialogs.fileAnswers << path;
    frm.MnuImport->trigger();

    QCOMPARE(frm.Color3->BrushColor(), MyRGBToColor(1, 2, 3));
    // Each key falls back by itself. The name becomes the factory hint with its #FF6600, even
    // though the box now holds #010203.
    QCOMPARE(frm.Color3->Hint(), QStringLiteral("#FF6600 Orange"));
    QCOMPARE(frm.Color4->Hint(), QStringLiteral("#FF0000 Red"));
}

void TestPaletteFiles::missingFileImportsDefaults()
{
    FreshWindow w;
    TFrmMain& frm = w.frm;
    const QString path = w.path(QStringLiteral("absent.hlk"));
    setPalette(frm, kMine);
    frm.ApplyCurrentColor(kSteel, ColorSource::None);

    w.fakes.dialogs.fileAnswers << path;
    frm.MnuImport->trigger();

    const QPoint position = frm.pos();
    // An absent file acts like one without any keys: factory boxes and a black current colour. It
    // is neither reported as an error nor created.
    QCOMPARE(describe(frm), expectedWindow(kFactory, currentColourLines(0, 0, 0), position));
    QVERIFY(w.fakes.dialogs.errorTexts.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestPaletteFiles::badFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // empty: a parse error

    // The name of the document element is compared with its case, so "config" is refused just as
    // "palette" is.
    const QString wrongRoot = QStringLiteral("XML file has wrong root element name.") + kTail;
    QTest::newRow("lower-case document element")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<config>\r\n  <root Color=\"#FF0000\" "
                      "Color1=\"#FF0000\"/>\r\n</config>\r\n")
        << wrongRoot;
    QTest::newRow("other document element")
        << QByteArray("<palette><root Color1=\"#FF0000\"/></palette>") << wrongRoot;
    // The root element is never closed. The position in a parser's message depends on the content,
    // so an empty message asks the test for a looser comparison.
    QTest::newRow("not well-formed")
        << QByteArray("<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color1=\"#FF0000\">\n")
        << QString();
    QTest::newRow("empty file") << QByteArray("") << QString();
    // Readable, but the settings file could not hold it with the window's
    // position; %1 is the file's path.
    const qsizetype fill =
        qsizetype(kMaxStoreFileSize) - 1 - settingsFile({{"Color1Name", ""}}).size();
    // The file with an empty name gives the size of everything around it, and each x adds one
    // byte. With a shell of 100 bytes and a limit of 1000, fill would be 899 and the file 999
    // bytes long.
    QTest::newRow("a byte under the size limit")
        << settingsFile({{"Color1Name", QByteArray(fill, 'x')}})
        << QStringLiteral("The colors and names in \"%1\" are too long: the settings file could "
                          "not hold them.") +
               kTail;
}

void TestPaletteFiles::badFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    const QString path = w.path(QStringLiteral("bad.hlk"));
    QVERIFY(writeBytes(path, content));
    setPalette(frm, kMine);
    frm.ApplyCurrentColor(kSteel, ColorSource::None);
    const QStringList before = describe(frm);

    w.fakes.dialogs.fileAnswers << path;
    frm.MnuImport->trigger();

    // The refusal has to come before anything is applied: boxes, current colour and web field must
    // all be as they were.
    QCOMPARE(describe(frm), before);
    QCOMPARE(readBytes(path), content);
    QCOMPARE(w.fakes.dialogs.errorTitles, QStringList{QStringLiteral("Huelark")});
    // value(0) gives an empty string when no error was recorded, so the test fails on a comparison
    // and not on a bad index.
    const QString text = w.fakes.dialogs.errorTexts.value(0);
    if (message.isEmpty()) {
        QVERIFY2(text.startsWith(QStringLiteral("In 'file://")) &&
                     text.contains(QLatin1String("bad.hlk' (line ")) && text.endsWith(kTail),
                 qPrintable(text));
    } else {
        // The path is filled in only where the message has a place for it; arg() on a text without
        // one would print a warning.
        QCOMPARE(text, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
    }
    // The chosen name stays in the storage after the failure, which is why the close below must
    // find its own way back to the settings file.
    QCOMPARE(frm.XMLPropStorage1.FileName, path.toStdString());

    // The next close writes the settings file as usual and leaves this one.
    QVERIFY(frm.close());
    QVERIFY(QFile::exists(w.folder.settingsPath()));
    QCOMPARE(readBytes(path), content);
}

void TestPaletteFiles::badBoxColourEndsImport()
{
    FreshWindow w;
    TFrmMain& frm = w.frm;
    const QString path = w.path(QStringLiteral("badbox.hlk"));
    // Color3 is the first bad value. The boxes before it are valid, and Color4 after it is valid
    // too, which shows where the import stops.
    QVERIFY(writeBytes(path, settingsFile({{"Color", "#445566"},
                                           {"Color1", "#0A0B0C"},
                                           {"Color2", "#0D0E0F"},
                                           {"Color3", "#GGHHII"},
                                           {"Color4", "#111111"},
                                           {"Color1Name", "one"},
                                           {"Color2Name", "two"},
                                           {"Color3Name", "three"},
                                           {"Color4Name", "four"}})));
    setPalette(frm, kMine);
    frm.ApplyCurrentColor(kOrange, ColorSource::None);
    QStringList expected = describe(frm);

    w.fakes.dialogs.fileAnswers << path;
    frm.MnuImport->trigger();

    // The digits are quoted in the order blue, green, red: #GGHHII has its pairs turned round and
    // a $ put in front, giving $IIHHGG.
    QCOMPARE(w.fakes.dialogs.errorTexts,
             QStringList{QStringLiteral("\"$IIHHGG\" is an invalid integer.") + kTail});
    // Colour and name are applied box by box, so the first two boxes keep their new values.
    // Color3, Color4 and the rest still show the palette set above.
    expected[0] = QStringLiteral("Color1 #0A0B0C [one] clear");
    expected[1] = QStringLiteral("Color2 #0D0E0F [two] clear");
    // The web field already holds the file's #445566, while the decimal value is still that of
    // orange, 0xFF6600 or 16737792: the import ended before the current colour was applied.
    expected[13] = QStringLiteral("web [#445566] dec [%1]").arg(0xFF6600);
    QCOMPARE(describe(frm), expected);
}

void TestPaletteFiles::failedExportKeepsOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("oldContent"); // empty: no file
    QTest::addColumn<bool>("fails");

    const QByteArray otherPalette = settingsFile(paletteAttributes("#000000", kFactory));
    QTest::newRow("folder missing") << "missing/palette.hlk" << QByteArray() << true;
    QTest::newRow("folder missing, name not ASCII")
        << QStringLiteral("fehlt/Grün.hlk") << QByteArray() << true;
    QTest::newRow("read-only, other values") << "locked.hlk" << otherPalette << true;
    QTest::newRow("read-only, other content")
        << "locked.hlk" << QByteArray("<?xml version=\"1.0\"?><CONFIG/>") << true;
    // The file already holds what the export would write, so nothing has to be saved and the lack
    // of write permission is no error. This needs the web field to read #000000, as it does on a
    // first start.
    QTest::newRow("read-only, same values")
        << "locked.hlk" << settingsFile(paletteAttributes("#000000", kMine)) << false;
}

void TestPaletteFiles::failedExportKeepsOldFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, oldContent);
    QFETCH(bool, fails);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    const QString path = w.path(name);
    if (!oldContent.isEmpty()) {
        QVERIFY(writeBytes(path, oldContent));
        // The permissions are taken away after the content is written; the other way round, the
        // preparation itself would fail.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    }
    setPalette(frm, kMine);
    const QStringList before = describe(frm);

    w.fakes.dialogs.fileAnswers << path;
    frm.MnuExport->trigger();

    if (fails) {
        // The message quotes the full path, including the name outside ASCII.
        QCOMPARE(w.fakes.dialogs.errorTexts,
                 QStringList{QStringLiteral("Unable to create file \"%1\".").arg(path) + kTail});
    } else {
        QCOMPARE(w.fakes.dialogs.errorTexts, QStringList());
    }
    // A failed export may leave neither a new file nor a shortened old one. The row that succeeds
    // ends with the same bytes too, as nothing was written.
    if (oldContent.isEmpty())
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(readBytes(path), oldContent);
    QCOMPARE(describe(frm), before);
    QCOMPARE(frm.XMLPropStorage1.FileName, path.toStdString());
    // The failure must not stop the program from closing, and the settings file must still be
    // written although the storage's file name points at the failed path.
    QVERIFY(frm.close());
    QVERIFY(QFile::exists(w.folder.settingsPath()));
}

void TestPaletteFiles::closeWritesSettingsInStartFolder_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::newRow("after export") << true;
    QTest::newRow("after import") << false;
}

void TestPaletteFiles::closeWritesSettingsInStartFolder()
{
    QFETCH(bool, exporting);

    FreshWindow w;
    TFrmMain& frm = w.frm;
    // A second folder keeps the palette apart from the settings folder, so a file written to the
    // wrong one is noticed. It is removed with its content at the end of the test.
    QTemporaryDir elsewhere;
    const QString palette = elsewhere.filePath(QStringLiteral("p.hlk"));
    // Both rows reach the same state, with the palette kMine in the boxes: one reads it from the
    // file, the other sets it and exports it.
    if (!exporting)
        QVERIFY(writeBytes(palette, settingsFile(paletteAttributes("#3A5F0B", kMine))));
    else
        setPalette(frm, kMine);

    w.fakes.dialogs.fileAnswers << palette;
    exporting ? frm.MnuExport->trigger() : frm.MnuImport->trigger();
    // Kept so that the close can be shown to leave the palette file alone, although it was the
    // last file the storage worked with.
    const QByteArray paletteBytes = readBytes(palette);
    // A file dialog may leave the process in another folder.
    QDir::setCurrent(elsewhere.path());
    // Typed but not applied. The settings file must hold this text as Color, which also tells its
    // content apart from the palette file's.
    frm.TxtWeb->setText(QStringLiteral("#C0FFEE"));
    QVERIFY(frm.close());

    WrittenAttributes settings = paletteAttributes("#C0FFEE", kMine);
    // The position goes in at 11 and 12, after Color and the ten box colours. The values are read
    // from the window, since the window system decides where it lands.
    settings.insert(11, {"WinPosX", QByteArray::number(frm.x())});
    settings.insert(12, {"WinPosY", QByteArray::number(frm.y())});
    QCOMPARE(readBytes(w.folder.settingsPath()), settingsFile(settings));
    // A settings name resolved against the current folder would have put a huelark.cfg here.
    QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("huelark.cfg"))));
    QCOMPARE(readBytes(palette), paletteBytes);
    QVERIFY(w.fakes.dialogs.errorTexts.isEmpty());
}

void TestPaletteFiles::realFileDialog_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");

    const auto row = [](const char* name, bool saving, const char* typed, const char* chosen) {
        QTest::newRow(name) << saving << QString::fromLatin1(typed) << QString::fromLatin1(chosen);
    };
    // The rows give the typed name and the file that must come back. The extension is added to a
    // name without one, for opening as well as for saving, and "mine.xml" keeps its own.
    row("save, no extension", true, "mine", "mine.hlk");
    row("save over a file, no question", true, "old", "old.hlk");
    row("save, own extension", true, "mine.xml", "mine.xml");
    row("open, no extension", false, "old", "old.hlk");
    row("open, file that does not exist", false, "absent", "absent.hlk");
}

// The desktop's file dialogs, found while they run and answered by typing
// a name, as a user would.
void TestPaletteFiles::realFileDialog()
{
    QFETCH(bool, saving);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);

    QTemporaryDir folder;
    // The rows that type "old" need a file that exists; for saving, it would bring up an overwrite
    // question if the dialog asked one.
    QVERIFY(
        writeBytes(folder.filePath(QStringLiteral("old.hlk")), "<?xml version=\"1.0\"?><CONFIG/>"));
    const QString title = saving ? QStringLiteral("Save Huelark Color file")
                                 : QStringLiteral("Open Huelark Color file");
    // The values follow the member order: title, filter, default extension, file name. The last
    // one sets both the folder and the name that the dialog starts with.
    const FileDialogSettings settings{title, QStringLiteral("Huelark Colors file (*.hlk)"),
                                      QStringLiteral("hlk"),
                                      folder.filePath(QStringLiteral("previous.hlk"))};

    bool asked = false;
    bool seen = false;
    QString shownTitle, shownDirectory, shownName, shownSuffix;
    QStringList shownFilters;
    // The dialog call below blocks in an event loop of its own. The timer fires inside that loop,
    // which is how the test gets to read the dialog and answer it.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A question would become the active modal window in front of the dialog. It is noted and
        // dismissed so that the call can return and the test can fail properly.
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            asked = true;
            question->reject();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        if (seen) { // still open after the answer: give up rather than hang
            dialog->reject();
            return;
        }
        seen = true;
        // This is the object name Qt gives the name field in its own dialog; a native dialog would
        // have no such child.
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        shownTitle = dialog->windowTitle();
        shownFilters = dialog->nameFilters();
        shownSuffix = dialog->defaultSuffix();
        shownDirectory = dialog->directory().absolutePath();
        shownName = nameEdit ? nameEdit->text() : QStringLiteral("<no name field>");
        if (nameEdit)
            nameEdit->setText(typed);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        // Queued, it runs after this handler has returned and the values above have been read.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    poll.start();
    QtDialogService service;
    const std::optional<QString> result =
        saving ? service.saveFileName(nullptr, settings) : service.openFileName(nullptr, settings);
    // The dialog is closed by now, and no later tick should reach the handler.
    poll.stop();

    // Without this check, a call that returned without showing a dialog would leave the texts
    // below empty for no clear reason.
    QVERIFY(seen);
    QVERIFY(!asked);
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownFilters, QStringList{settings.Filter});
    QCOMPARE(shownSuffix, QStringLiteral("hlk"));
    // Folder and name are shown apart: the path given in the settings must be split into the
    // directory and "previous.hlk".
    QCOMPARE(shownDirectory, QDir(folder.path()).absolutePath());
    QCOMPARE(shownName, QStringLiteral("previous.hlk"));
    // An empty result would mean a cancelled dialog, so it is ruled out before the value is read.
    QVERIFY(result);
    QCOMPARE(*result, QDir(folder.path()).absoluteFilePath(chosen));
}

// Supplies main() and the application object that the widgets need; the moc output follows because
// the class is declared in this source file.
QTEST_MAIN(TestPaletteFiles)
#include "tst_palettefiles.moc"
