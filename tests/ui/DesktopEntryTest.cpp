/*
 * Checks the program's desktop entry and icon twice: as built beside the program, and as cmake
 * installs them into the XDG folders of a temporary prefix. desktopEntry parses an entry into the
 * keys of its [Desktop Entry] group. expectValidated runs desktop-file-validate on it when that
 * tool is on the path. expectSvgIcon reads the icon as XML. Both tests run these helpers on their
 * own paths and then compare the keys they need.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

namespace kv {
namespace {

// The build's program folder, given as a macro; its parent, QFileInfo(kAppDir).path(), is the
// build tree that cmake installs from.
const QString kAppDir = QStringLiteral(KORVALIN_BUILD_APP_DIR);

// The keys of a desktop entry's [Desktop Entry] group; fails the test on a
// line that is neither a comment, a group header nor "Key=Value".
std::map<QString, QString> desktopEntry(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::map<QString, QString> keys;
    QString group;
    // The split is on '\n' alone, so a file with CRLF endings would keep a '\r' at the end of each
    // value and fail the later comparisons.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A header replaces the current group, so keys of any later group, such as an action, are
        // read but not kept.
        if (line.startsWith(QLatin1Char('['))) {
            group = line;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line with no '=' or one starting with it fails the test here, but parsing goes on to
        // the next line.
        EXPECT_GT(equals, 0) << line.toStdString();
        EXPECT_FALSE(group.isEmpty()) << "key before any group: " << line.toStdString();
        if (group == QLatin1String("[Desktop Entry]"))
            keys[line.left(equals)] = line.mid(equals + 1);
    }
    return keys;
}

// desktop-file-validate's verdict, when it is installed.
void expectValidated(const QString& path) {
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Without the validator this check passes silently, so the tests still run where it is not
    // installed.
    if (validator.isEmpty())
        return;
    QProcess run;
    run.start(validator, {path});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
    // An exit code of 0 is not enough: any printed output, a warning included, fails the test.
    EXPECT_TRUE(run.readAllStandardOutput().trimmed().isEmpty());
}

void expectSvgIcon(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    // The first start element must be the root svg, with a non-empty viewBox so the icon can
    // scale.
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QLatin1String("svg"));
    EXPECT_FALSE(xml.attributes().value(QLatin1String("viewBox")).isEmpty());
    // Reading to the end lets hasError report malformed XML anywhere after the root tag.
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

TEST(DesktopEntry, BesideTheProgramItStartsItWithItsIcon) {
    const QString path = kAppDir + QStringLiteral("/korvalin.desktop");
    expectValidated(path);
    auto keys = desktopEntry(path);
    EXPECT_EQ(keys[QStringLiteral("Type")], "Application");
    EXPECT_EQ(keys[QStringLiteral("Name")], "Korvalin");
    EXPECT_EQ(keys[QStringLiteral("Exec")],
              QLatin1Char('"') + kAppDir + QStringLiteral("/korvalin\" %F"));
    EXPECT_EQ(keys[QStringLiteral("Icon")], kAppDir + QStringLiteral("/korvalin.svg"));
    EXPECT_TRUE(keys[QStringLiteral("Categories")].startsWith(QLatin1String("AudioVideo;")));
    // "Open with" for what it converts, and the offer for inserted discs.
    const QStringList types = keys[QStringLiteral("MimeType")].split(QLatin1Char(';'));
    for (const char* type :
         {"video/mp4", "video/x-matroska", "audio/mpeg", "audio/flac", "application/x-cd-image",
          "x-content/video-dvd", "x-content/video-bluray", "x-content/audio-cdda"})
        EXPECT_TRUE(types.contains(QLatin1String(type))) << type;
    expectSvgIcon(kAppDir + QStringLiteral("/korvalin.svg"));
}

TEST(DesktopEntry, InstallPutsEntryAndIconIntoTheXdgFolders) {
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    // Without cmake the test is skipped rather than failed.
    if (cmake.isEmpty())
        GTEST_SKIP() << "no cmake";
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    // Only the desktop component is installed, and into a temporary prefix, so nothing lands in
    // the system's folders.
    install.start(cmake, {QStringLiteral("--install"), QFileInfo(kAppDir).path(),
                          QStringLiteral("--prefix"), prefix.path(), QStringLiteral("--component"),
                          QStringLiteral("desktop")});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString entry = prefix.filePath(QStringLiteral("share/applications/korvalin.desktop"));
    expectValidated(entry);
    auto keys = desktopEntry(entry);
    // The installed entry names its icon without a path, unlike the built one.
    EXPECT_EQ(keys[QStringLiteral("Icon")], "korvalin"); // found through the icon theme
    EXPECT_TRUE(keys[QStringLiteral("Exec")].endsWith(QLatin1String("/korvalin\" %F")));
    expectSvgIcon(
        prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/korvalin.svg")));
}

} // namespace
} // namespace kv
