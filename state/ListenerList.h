#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

class ListenerList;

// Keeps one listener of a ListenerList attached while it lives: whoever
// registers a listener holds its connection, so a listener ends with its
// owner. Either side may go first: a connection that outlives its list does
// nothing, and a list that outlives a connection no longer calls it.
class ListenerConnection {
public:
    ListenerConnection() = default;
    ~ListenerConnection() { disconnect(); }
    ListenerConnection(ListenerConnection&& other) noexcept;
    ListenerConnection& operator=(ListenerConnection&& other) noexcept;
    ListenerConnection(const ListenerConnection&) = delete;
    ListenerConnection& operator=(const ListenerConnection&) = delete;

    // Detaches the listener now; later calls do nothing.
    void disconnect();
    bool connected() const;

private:
    friend class ListenerList;
    struct Slot;
    explicit ListenerConnection(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
    std::shared_ptr<Slot> slot_;
};

// The listeners that follow one object's changes, called in the order they
// were added. A listener may add or end listeners, itself included, while
// it is being called: one ended during a round is not called after its end,
// one added during a round is called from the next round on.
class ListenerList {
public:
    ListenerList() = default;
    ~ListenerList();
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    [[nodiscard]] ListenerConnection connect(std::function<void()> listener);
    void notify();
    std::size_t size() const { return slots_.size(); }

private:
    friend class ListenerConnection;
    std::vector<std::shared_ptr<ListenerConnection::Slot>> slots_;
};

} // namespace kv
