#include "state/ListenerList.h"

#include <algorithm>

namespace kv {

// One registered listener. The list and every round of notification hold it
// by shared pointer, so a listener that ends itself is not destroyed while
// it runs.
struct ListenerConnection::Slot {
    std::function<void()> listener;
    ListenerList* list = nullptr; // null once detached or once the list is gone
};

ListenerConnection::ListenerConnection(ListenerConnection&& other) noexcept
    : slot_(std::move(other.slot_)) {}

ListenerConnection& ListenerConnection::operator=(ListenerConnection&& other) noexcept {
    if (this != &other) {
        disconnect();
        slot_ = std::move(other.slot_);
    }
    return *this;
}

void ListenerConnection::disconnect() {
    if (!slot_)
        return;
    if (ListenerList* list = slot_->list) {
        slot_->list = nullptr;
        std::erase(list->slots_, slot_);
    }
    slot_.reset();
}

bool ListenerConnection::connected() const {
    return slot_ && slot_->list;
}

ListenerList::~ListenerList() {
    for (const auto& slot : slots_)
        slot->list = nullptr;
}

ListenerConnection ListenerList::connect(std::function<void()> listener) {
    auto slot = std::make_shared<ListenerConnection::Slot>();
    slot->listener = std::move(listener);
    slot->list = this;
    slots_.push_back(slot);
    return ListenerConnection(std::move(slot));
}

void ListenerList::notify() {
    const auto round = slots_;
    for (const auto& slot : round) {
        if (slot->list == this && slot->listener)
            slot->listener();
    }
}

} // namespace kv
