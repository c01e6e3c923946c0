#pragma once

#include <QString>

namespace kv {

// Where the program's simple OK messages go: message boxes in the window,
// standard error in batch mode, a recording list in tests.
class MessageSink {
public:
    enum class Icon { Information, Error };
    virtual ~MessageSink() = default;
    virtual void show(const QString& text, Icon icon = Icon::Information) = 0;
};

} // namespace kv
