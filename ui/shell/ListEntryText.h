#pragma once

#include <QString>

namespace kv::shell {

// How a list line reads: a file by its name first, then its folder; a web
// address whole as the name.
struct ListEntryText {
    QString name;
    QString folder; // empty for an address
};
ListEntryText listEntryText(const QString& line);

} // namespace kv::shell
