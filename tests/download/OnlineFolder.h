#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kv::test {

// A program folder whose tool folder is a folder of its own (the downloader
// writes there), holding links to the build's tools and site lists that
// name 127.0.0.1. Served files go to srv/, sources to src/.
struct OnlineFolder {
    OnlineFolder();

    QTemporaryDir dir;
    QString app; // with a trailing "/"
    QString lib;
    QString srv;
    QString src;

    QString logText() const;
    // The files in `folder` (names only, sorted).
    static QStringList filesIn(const QString& folder);
};

// tests/download/serve.py on 127.0.0.1 over a folder; ends with the test.
class LocalServer {
public:
    explicit LocalServer(const QString& folder);
    ~LocalServer();
    bool running() const { return port_ > 0; }
    QString url(const QString& path) const;

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace kv::test
