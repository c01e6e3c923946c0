#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kv::test {

// The adapter as the build lays it out: <app>/lib/HandBrakeCLI, <app> from
// KORVALIN_APP_DIR or else the build folder.
QString adapterPath();

struct AdapterResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the adapter with `arguments` and waits for it (60 s at most). The
// standard input pipe is left open on purpose: the encoder must not read it.
AdapterResult
runAdapter(const QStringList& arguments, const QString& workingFolder,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace kv::test
