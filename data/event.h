// Events with several subscribers: datasets and data sources fire them in subscription order;
// a subscriber stays until its Subscription ends, and a Subscription outliving its event is
// harmless.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace velmora {

// Ends one subscription when it goes out of scope (or on Reset).
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<void> owner, std::function<void()> remove)
      : owner_(std::move(owner)), remove_(std::move(remove)) {}
  Subscription(Subscription&& other) noexcept = default;
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      owner_ = std::move(other.owner_);
      remove_ = std::move(other.remove_);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (remove_ && !owner_.expired()) remove_();
    remove_ = nullptr;
    owner_.reset();
  }
  bool Active() const { return remove_ && !owner_.expired(); }

 private:
  std::weak_ptr<void> owner_;
  std::function<void()> remove_;
};

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    const int id = ++slots_->lastId;
    slots_->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
    std::weak_ptr<Slots> weak = slots_;
    return Subscription(slots_, [weak, id] {
      if (const auto list = weak.lock()) {
        auto& e = list->entries;
        e.erase(std::remove_if(e.begin(), e.end(), [id](const Entry& x) { return x.id == id; }),
                e.end());
      }
    });
  }

  // Calls every subscriber in subscription order. A subscriber added while firing is called
  // from the next firing on; one removed while firing is no longer called. An exception from
  // a subscriber stops the firing and reaches the caller (a Before event is cancelled so).
  void Fire(Args... args) const {
    if (slots_->entries.empty()) return;
    const std::vector<Entry> snapshot = slots_->entries;
    for (const Entry& entry : snapshot) {
      if (!Contains(entry.id)) continue;
      (*entry.handler)(args...);
    }
  }

  bool Empty() const { return slots_->entries.empty(); }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> handler;
  };
  struct Slots {
    int lastId = 0;
    std::vector<Entry> entries;
  };

  bool Contains(int id) const {
    for (const Entry& e : slots_->entries) {
      if (e.id == id) return true;
    }
    return false;
  }

  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

}  // namespace velmora
