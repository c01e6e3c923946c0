/*
 * Decides where the program keeps its settings, state, language files and results. A writable
 * program folder outside /usr is used for everything (portable mode); otherwise the folders follow
 * the XDG variables and the user's videos and music folders, each with a "korvalin/" or
 * "Korvalin/" subfolder. programHomeFor gathers the session's values for decideProgramHome,
 * makeHomeFolders creates the installed folders, and homeLogLine describes the choice.
 */
#include "app/ProgramHome.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kv {

namespace {

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// An XDG base folder: the variable when it holds an absolute path, else the
// default under the home folder.
QString baseFolder(const QString& value, const QString& home, const QString& fallback) {
    // A relative value is ignored: XDG_CONFIG_HOME="cfg" with home "/home/u" gives
    // "/home/u/.config/".
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return withSlash(QDir::cleanPath(value));
    return withSlash(QDir::cleanPath(home + QLatin1Char('/') + fallback));
}

// The user's videos or music folder. xdg-user-dirs marks a folder it does not
// use by setting it to the home folder itself; that counts as unset.
QString userFolder(const QString& value, const QString& home, const QString& fallback) {
    const QString cleanHome = QDir::cleanPath(home);
    // With home "/home/u", a videos value of "/home/u" or an empty one gives "/home/u/Videos/".
    if (!value.isEmpty() && QDir::isAbsolutePath(value) && QDir::cleanPath(value) != cleanHome)
        return withSlash(QDir::cleanPath(value));
    return withSlash(QDir::cleanPath(cleanHome + QLatin1Char('/') + fallback));
}

bool underUsr(const QString& folder) {
    // "/usr/bin" counts as installed, "/opt/kv" does not.
    return QDir::cleanPath(folder).startsWith(QLatin1String("/usr/"));
}

bool makePrivateFolder(const QString& folder) {
    // An existing folder is left with whatever permissions it has.
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    // mkpath creates missing parent folders with default permissions; only the last folder becomes
    // owner-only (0700), and a failure here reports the whole call as failed.
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

ProgramHome decideProgramHome(const QString& appFolder, bool appFolderWritable,
                              const HomeEnvironment& env) {
    ProgramHome home;
    const QString app = withSlash(appFolder);
    // Example: "/opt/kv" writable gives settings and state in "/opt/kv/" and results in
    // "/opt/kv/downloads/".
    home.portable = appFolderWritable && !underUsr(app);
    if (home.portable) {
        home.configFolder = home.stateFolder = app;
        home.filmFolder = home.musicFolder = app + QStringLiteral("downloads/");
        home.languageFolders = {app + QStringLiteral("languages/")};
        return home;
    }
    const QString korvalin = QStringLiteral("korvalin/");
    home.configFolder = baseFolder(env.configHome, env.home, QStringLiteral(".config")) + korvalin;
    home.stateFolder =
        baseFolder(env.stateHome, env.home, QStringLiteral(".local/state")) + korvalin;
    home.filmFolder = userFolder(env.videosFolder, env.home, QStringLiteral("Videos")) +
                      QStringLiteral("Korvalin/");
    home.musicFolder = userFolder(env.musicFolder, env.home, QStringLiteral("Music")) +
                       QStringLiteral("Korvalin/");
    // The user's own files first, so a user can replace an installed one.
    home.languageFolders = {baseFolder(env.dataHome, env.home, QStringLiteral(".local/share")) +
                                korvalin + QStringLiteral("languages/"),
                            app + QStringLiteral("languages/")};
    return home;
}

HomeEnvironment sessionHomeEnvironment() {
    HomeEnvironment env;
    env.home = QDir::homePath();
    env.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    env.stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    env.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    env.videosFolder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    env.musicFolder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return env;
}

ProgramHome programHomeFor(const QString& appFolder) {
    const QFileInfo folder(appFolder);
    // Writability is checked on the program folder itself, not on its subfolders.
    return decideProgramHome(appFolder, folder.isDir() && folder.isWritable(),
                             sessionHomeEnvironment());
}

bool makeHomeFolders(const ProgramHome& home) {
    if (home.portable)
        return true; // the program's own folder is there already
    // Only settings and state are created here; result and language folders are not made by this
    // call.
    return makePrivateFolder(home.configFolder) && makePrivateFolder(home.stateFolder);
}

QString homeLogLine(const ProgramHome& home) {
    // Each line starts with a blank, and the installed form names all four folders.
    if (home.portable)
        return QStringLiteral(" Home: portable folder ") + home.configFolder;
    return QStringLiteral(" Home: installed; settings in ") + home.configFolder +
           QStringLiteral(", log in ") + home.stateFolder + QStringLiteral(", results in ") +
           home.filmFolder + QStringLiteral(" and ") + home.musicFolder;
}

} // namespace kv
