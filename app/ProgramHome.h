#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// Where the program keeps its files. A portable folder (the program's own
// folder, writable by the user) keeps kv.ini, log.txt and downloads/ beside
// the program, as it always has. An installed program never writes beside
// itself: settings go to $XDG_CONFIG_HOME/korvalin, the run log and other
// state to $XDG_STATE_HOME/korvalin, and results that have no output folder
// to a Korvalin folder in the user's videos or music folder.
struct ProgramHome {
    bool portable = true;
    QString configFolder;        // kv.ini; every folder ends with "/"
    QString stateFolder;         // log.txt, partial-file journals, sent reports
    QString filmFolder;          // films and downloads without an output folder
    QString musicFolder;         // MP3s without an output folder
    QStringList languageFolders; // searched in order: the first offer of a name wins

    QString settingsFile() const { return configFolder + QStringLiteral("kv.ini"); }
    QString logFile() const { return stateFolder + QStringLiteral("log.txt"); }
};

// What the decision reads from the user's session. Empty or relative XDG
// values are ignored, as the XDG base directory rules ask.
struct HomeEnvironment {
    QString home;         // $HOME
    QString configHome;   // $XDG_CONFIG_HOME
    QString stateHome;    // $XDG_STATE_HOME
    QString dataHome;     // $XDG_DATA_HOME
    QString videosFolder; // the user's videos folder (xdg-user-dirs), may be empty
    QString musicFolder;  // the user's music folder, may be empty
};

// The home for the program folder `appFolder` (ending with "/"). A folder
// under /usr is never portable, even for root, who could write there.
ProgramHome decideProgramHome(const QString& appFolder, bool appFolderWritable,
                              const HomeEnvironment& env);

// The running user's environment.
HomeEnvironment sessionHomeEnvironment();

// The home of the program in `appFolder`, decided from the session.
ProgramHome programHomeFor(const QString& appFolder);

// Creates the configuration and state folders (mode 0700, as the XDG rules
// ask for new ones); false when one cannot be made.
bool makeHomeFolders(const ProgramHome& home);

// The run log's line naming the home in use.
QString homeLogLine(const ProgramHome& home);

} // namespace kv
