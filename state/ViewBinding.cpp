#include "state/ViewBinding.h"

#include "state/Control.h"

#include <QObject>

namespace kv {

namespace {
// A child of the view that holds its listener's connection: Qt destroys it
// with the view, which ends the listener.
class ConnectionHolder : public QObject {
public:
    ConnectionHolder(ListenerConnection connection, QObject* owner)
        : QObject(owner), connection_(std::move(connection)) {}

private:
    ListenerConnection connection_;
};
} // namespace

void followControl(Control& control, QObject* owner, std::function<void()> sync) {
    new ConnectionHolder(control.addViewListener(std::move(sync)), owner);
}

} // namespace kv
