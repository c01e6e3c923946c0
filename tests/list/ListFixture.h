#pragma once

#include "list/ConversionList.h"
#include "list/TData.h"
#include "tests/support/TestContext.h"

#include <QStringList>

#include <memory>

namespace kv::test {

// A panel with the item lists the settings panel shows, a conversion list,
// and handlers on the controls that mimic the program's: the re-capturing
// controls store the panel into the selected entry, the non-re-capturing
// ones only count their runs, and the bitrate boxes clear each other and
// move the spin as the real handlers do.
struct ListFixture {
    ListFixture();

    // Creates a small file in the context's folder and returns its path.
    QString makeFile(const QString& name);
    // Puts a resize list of `count` items on the panel and selects `item`.
    void showResizeList(int count, int item);

    TestContext t;
    ConversionList list;
    int otherHandlerRuns = 0; // runs of the non-re-capturing handlers
    int recaptures = 0;       // handler-initiated re-captures attempted
};

} // namespace kv::test
