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
        if (list->firing > 0) {
          // A firing walks the entries by index: the entry stays, marked, until it ends.
          for (Entry& x : e)
            if (x.id == id) x.id = 0;
          list->removedWhileFiring = true;
          return;
        }
        e.erase(std::remove_if(e.begin(), e.end(), [id](const Entry& x) { return x.id == id; }),
                e.end());
      }
    });
  }

  // Calls every subscriber in subscription order. A subscriber added while firing is called
  // from the next firing on; one removed while firing is no longer called. An exception from
  // a subscriber stops the firing and reaches the caller (a Before event is cancelled so).
  // Nothing is copied, as a pass over a dataset's records fires on every move: entries added
  // meanwhile lie past the count taken at the start, removed ones are marked and go when the
  // outermost firing ends.
  void Fire(Args... args) const {
    if (slots_->entries.empty()) return;
    // The list outlives a handler that ends the event's owner.
    const std::shared_ptr<Slots> list = slots_;
    const size_t count = list->entries.size();
    const FiringScope scope(*list);
    for (size_t i = 0; i < count; ++i) {
      // Only the handler itself is held across the call: an entry added meanwhile may move the
      // entries, not the handler, and no entry goes before the firing ends.
      if (list->entries[i].id == 0) continue;
      const Handler& handler = *list->entries[i].handler;
      handler(args...);
    }
  }

  bool Empty() const {
    return std::none_of(slots_->entries.begin(), slots_->entries.end(), [](const Entry& e) { return e.id != 0; });
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> handler;
  };
  struct Slots {
    int lastId = 0;
    std::vector<Entry> entries;  // id 0: removed while a firing walks them
    int firing = 0;
    bool removedWhileFiring = false;
  };
  class FiringScope {
   public:
    explicit FiringScope(Slots& list) : list_(list) { ++list_.firing; }
    ~FiringScope() {
      if (--list_.firing > 0 || !list_.removedWhileFiring) return;
      list_.removedWhileFiring = false;
      auto& e = list_.entries;
      e.erase(std::remove_if(e.begin(), e.end(), [](const Entry& x) { return x.id == 0; }), e.end());
    }
    FiringScope(const FiringScope&) = delete;
    FiringScope& operator=(const FiringScope&) = delete;

   private:
    Slots& list_;
  };

  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

}  // namespace velmora
