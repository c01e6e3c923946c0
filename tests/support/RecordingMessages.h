#pragma once

#include "app/MessageSink.h"

#include <QStringList>

namespace kv::test {

// A message sink that keeps every message for the test to read.
class RecordingMessages : public MessageSink {
public:
    void show(const QString& text, Icon) override { shown.append(text); }
    QStringList shown;
};

} // namespace kv::test
