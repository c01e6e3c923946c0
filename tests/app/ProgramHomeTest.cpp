/*
 * Checks how a program home is decided from the program's folder, whether that folder is writable,
 * and the session's home and XDG values. A table of HomeCase rows drives one parameterized test
 * that compares every folder decideProgramHome returns, along with the settings and log file names
 * built from the config and state folders. Further tests cover the one-line log summary, folder
 * creation with owner-only permissions for an installed home and none for a portable one, and the
 * decision the running build makes for its own folder.
 */
#include "app/ProgramHome.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// One row of the decision table holds the inputs (appFolder, writable, env) and the expected
// outputs. Every expected folder ends in a slash because the test compares them as exact strings.
struct HomeCase {
    const char* name;
    const char* appFolder;
    bool writable;
    HomeEnvironment env;
    bool portable;
    const char* config;
    const char* state;
    const char* films;
    const char* music;
    QStringList languages;
};

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const HomeCase& c, std::ostream* os) {
    *os << c.name;
}

class HomeDecision : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeDecision, PlacesEachFile) {
    const HomeCase& c = GetParam();
    const ProgramHome home = decideProgramHome(c.appFolder, c.writable, c.env);
    EXPECT_EQ(home.portable, c.portable);
    EXPECT_EQ(home.configFolder, c.config);
    EXPECT_EQ(home.stateFolder, c.state);
    EXPECT_EQ(home.filmFolder, c.films);
    EXPECT_EQ(home.musicFolder, c.music);
    EXPECT_EQ(home.languageFolders, c.languages);
    // settingsFile and logFile are checked as plain concatenation, so they rely on config and
    // state ending in a slash; for example "/opt/kv/app/" gives "/opt/kv/app/kv.ini".
    EXPECT_EQ(home.settingsFile(), QString(c.config) + "kv.ini");
    EXPECT_EQ(home.logFile(), QString(c.state) + "log.txt");
}

// A session with only the home folder set. Its empty values make decideProgramHome fall back to
// .config, .local/state, .local/share, Videos and Music under /home/ann, as the
// ReadOnlyFolderUsesXdgDefaults row shows.
const HomeEnvironment kPlainSession{"/home/ann", {}, {}, {}, {}, {}};
// The rows' expectations show the field order: home, config, state, data, film folder, music
// folder. "/st/ann/" has a trailing slash and the others don't, yet both forms end up with exactly
// one slash before "korvalin/".
const HomeEnvironment kXdgSession{"/home/ann", "/cfg/ann",         "/st/ann/",
                                  "/data/ann", "/media/ann/Filme", "/media/ann/Musik"};

// Portable rows put config and state in the program folder and both result folders in its
// downloads/ subfolder. Installed rows append "korvalin/" (or "Korvalin/" for the user folders)
// and list the user's language folder before the program's own.
const HomeCase kHomeCases[] = {
    {"WritableFolderIsPortable",
     "/opt/kv/app/",
     true,
     kXdgSession,
     true,
     "/opt/kv/app/",
     "/opt/kv/app/",
     "/opt/kv/app/downloads/",
     "/opt/kv/app/downloads/",
     {"/opt/kv/app/languages/"}},
    {"FolderWithoutSlashIsPortableToo",
     "/home/ann/korvalin",
     true,
     kPlainSession,
     true,
     "/home/ann/korvalin/",
     "/home/ann/korvalin/",
     "/home/ann/korvalin/downloads/",
     "/home/ann/korvalin/downloads/",
     {"/home/ann/korvalin/languages/"}},
    {"ReadOnlyFolderUsesXdgDefaults",
     "/usr/lib/korvalin/",
     false,
     kPlainSession,
     false,
     "/home/ann/.config/korvalin/",
     "/home/ann/.local/state/korvalin/",
     "/home/ann/Videos/Korvalin/",
     "/home/ann/Music/Korvalin/",
     {"/home/ann/.local/share/korvalin/languages/", "/usr/lib/korvalin/languages/"}},
    {"XdgVariablesAndUserFolders",
     "/usr/lib/korvalin/",
     false,
     kXdgSession,
     false,
     "/cfg/ann/korvalin/",
     "/st/ann/korvalin/",
     "/media/ann/Filme/Korvalin/",
     "/media/ann/Musik/Korvalin/",
     {"/data/ann/korvalin/languages/", "/usr/lib/korvalin/languages/"}},
    // Root can write under /usr; an installed program still never writes there.
    {"UnderUsrEvenWhenWritable",
     "/usr/local/lib/korvalin/",
     true,
     kPlainSession,
     false,
     "/home/ann/.config/korvalin/",
     "/home/ann/.local/state/korvalin/",
     "/home/ann/Videos/Korvalin/",
     "/home/ann/Music/Korvalin/",
     {"/home/ann/.local/share/korvalin/languages/", "/usr/local/lib/korvalin/languages/"}},
    {"ReadOnlyFolderElsewhere",
     "/mnt/stick/korvalin/",
     false,
     kPlainSession,
     false,
     "/home/ann/.config/korvalin/",
     "/home/ann/.local/state/korvalin/",
     "/home/ann/Videos/Korvalin/",
     "/home/ann/Music/Korvalin/",
     {"/home/ann/.local/share/korvalin/languages/", "/mnt/stick/korvalin/languages/"}},
    // Relative XDG values are invalid and ignored; a user folder set to the
    // home folder itself is xdg-user-dirs' way of saying "none".
    {"RelativeXdgValuesAndDisabledUserFolders",
     "/usr/lib/korvalin/",
     false,
     HomeEnvironment{"/home/ann/", "cfg", "./state", "data", "/home/ann", "/home/ann/"},
     false,
     "/home/ann/.config/korvalin/",
     "/home/ann/.local/state/korvalin/",
     "/home/ann/Videos/Korvalin/",
     "/home/ann/Music/Korvalin/",
     {"/home/ann/.local/share/korvalin/languages/", "/usr/lib/korvalin/languages/"}},
};

// The name generator turns each row's name into the test's name, so names must stay unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HomeDecision, ::testing::ValuesIn(kHomeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HomeLogLine, NamesTheHomeInUse) {
    // A portable home is summed up by its one folder; an installed home names its settings, log
    // and both result folders.
    EXPECT_EQ(homeLogLine(decideProgramHome("/opt/kv/", true, kPlainSession)),
              " Home: portable folder /opt/kv/");
    EXPECT_EQ(homeLogLine(decideProgramHome("/usr/lib/korvalin/", false, kPlainSession)),
              " Home: installed; settings in /home/ann/.config/korvalin/, log in "
              "/home/ann/.local/state/korvalin/, results in /home/ann/Videos/Korvalin/ and "
              "/home/ann/Music/Korvalin/");
}

TEST(HomeFolders, InstalledHomeMakesPrivateFoldersPortableMakesNone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only home and config are set, both to folders inside the temporary directory, so
    // makeHomeFolders creates real folders there and not in the user's home. State falls back to
    // home/.local/state.
    const HomeEnvironment env{dir.path(), dir.filePath("conf"), {}, {}, {}, {}};
    const ProgramHome installed = decideProgramHome("/usr/lib/korvalin/", false, env);
    ASSERT_TRUE(makeHomeFolders(installed));
    // Each folder must exist and give group and others no access, while the owner keeps read,
    // write and search rights.
    for (const QString& folder : {installed.configFolder, installed.stateFolder}) {
        const QFileInfo info(folder);
        EXPECT_TRUE(info.isDir()) << folder.toStdString();
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(info.permissions() & others, QFile::Permissions()) << folder.toStdString();
        EXPECT_TRUE(
            info.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    EXPECT_EQ(installed.configFolder, dir.filePath("conf/korvalin/"));
    EXPECT_EQ(installed.stateFolder, dir.filePath(".local/state/korvalin/"));

    // The portable home lies in an "app" subfolder that does not exist; the check after it shows
    // makeHomeFolders succeeds without creating it.
    const ProgramHome portable = decideProgramHome(dir.filePath("app/"), true, env);
    EXPECT_TRUE(makeHomeFolders(portable));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("app")));
}

// The running program decides from its own folder: the build's folder is
// writable, so it is portable.
TEST(HomeFolders, BuildFolderIsPortable) {
    // KORVALIN_BUILD_APP_DIR is pasted as a string literal; the appended slash lets the expected
    // settings path be a plain concatenation.
    const QString app = QStringLiteral(KORVALIN_BUILD_APP_DIR "/");
    const ProgramHome home = programHomeFor(app);
    EXPECT_TRUE(home.portable);
    EXPECT_EQ(home.settingsFile(), app + "kv.ini");
}

} // namespace
} // namespace kv
