#pragma once

#include "app/AppContext.h"
#include "app/Language.h"
#include "app/RunLog.h"
#include "app/SettingsFile.h"
#include "encoder/BuildContext.h"
#include "state/JobState.h"
#include "state/PanelModel.h"
#include "state/WindowSession.h"
#include "tests/support/RecordingMessages.h"

#include <QTemporaryDir>

namespace kv::test {

// A complete context over a fresh temporary program folder: kv.ini and
// log.txt live there, the log clock is fixed at 12:00:00.
struct TestContext {
    TestContext();

    QTemporaryDir dir;
    PanelModel panel;
    JobState job;
    WindowSession session;
    SettingsFile settings;
    RunLog log;
    LanguageTable lang;
    RecordingMessages messages;
    AppContext ctx;

    QString path(const QString& name) const { return dir.filePath(name); }
    // The context with the panel's choices as the job's inputs, as a job
    // outside the queue takes them.
    AppContext& takeInputs();
    // The builders' view of that job; the archive settings hook of the
    // context runs once the output is named.
    BuildContext build();
};

} // namespace kv::test
