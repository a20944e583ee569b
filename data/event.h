// Events with several subscribers: datasets and data sources fire them in subscription order,
// those subscribed to run first ahead of the others; a subscriber stays until its Subscription
// ends, and a Subscription outliving its event is harmless.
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

  [[nodiscard]] Subscription Subscribe(Handler handler) { return Add(slots_->entries, std::move(handler)); }

  // A subscriber called ahead of every one made by Subscribe (after the earlier ones made so):
  // a keeper of running state that must hear of a change even when a later subscriber throws.
  [[nodiscard]] Subscription SubscribeFirst(Handler handler) { return Add(slots_->first, std::move(handler)); }

  // A subscriber called ahead of those made by SubscribeFirst too, even of earlier ones (after
  // the earlier ones made so): a watch that those subscribers' handlers read while they run.
  [[nodiscard]] Subscription SubscribeFront(Handler handler) { return Add(slots_->front, std::move(handler)); }

  // Calls the subscribers made by SubscribeFront, then by SubscribeFirst, then the others, each
  // in subscription order.
  // A subscriber added while firing is called from the next firing on; one removed while
  // firing is no longer called. An exception from a subscriber stops the firing and reaches
  // the caller (a Before event is cancelled so).
  // Nothing is copied, as a pass over a dataset's records fires on every move: entries added
  // meanwhile lie past the count taken at the start, removed ones are marked and go when the
  // outermost firing ends.
  void Fire(Args... args) const {
    if (slots_->front.empty() && slots_->first.empty() && slots_->entries.empty()) return;
    // The list outlives a handler that ends the event's owner.
    const std::shared_ptr<Slots> list = slots_;
    const size_t frontCount = list->front.size();
    const size_t firstCount = list->first.size();
    const size_t count = list->entries.size();
    const FiringScope scope(*list);
    Walk(list->front, frontCount, args...);
    Walk(list->first, firstCount, args...);
    Walk(list->entries, count, args...);
  }

  bool Empty() const {
    const auto none = [](const std::vector<Entry>& e) {
      return std::none_of(e.begin(), e.end(), [](const Entry& x) { return x.id != 0; });
    };
    return none(slots_->front) && none(slots_->first) && none(slots_->entries);
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> handler;
  };
  struct Slots {
    int lastId = 0;
    std::vector<Entry> front;    // called before the first
    std::vector<Entry> first;    // called before the entries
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
      for (auto* e : {&list_.front, &list_.first, &list_.entries})
        e->erase(std::remove_if(e->begin(), e->end(), [](const Entry& x) { return x.id == 0; }), e->end());
    }
    FiringScope(const FiringScope&) = delete;
    FiringScope& operator=(const FiringScope&) = delete;

   private:
    Slots& list_;
  };

  Subscription Add(std::vector<Entry>& into, Handler handler) {
    const int id = ++slots_->lastId;
    into.push_back({id, std::make_shared<Handler>(std::move(handler))});
    std::weak_ptr<Slots> weak = slots_;
    return Subscription(slots_, [weak, id] {
      if (const auto list = weak.lock()) {
        for (auto* e : {&list->front, &list->first, &list->entries}) {
          if (list->firing > 0) {
            // A firing walks the entries by index: the entry stays, marked, until it ends.
            for (Entry& x : *e)
              if (x.id == id) x.id = 0;
            list->removedWhileFiring = true;
            continue;
          }
          e->erase(std::remove_if(e->begin(), e->end(), [id](const Entry& x) { return x.id == id; }), e->end());
        }
      }
    });
  }

  static void Walk(const std::vector<Entry>& entries, size_t count, Args... args) {
    for (size_t i = 0; i < count; ++i) {
      // Only the handler itself is held across the call: an entry added meanwhile may move the
      // entries, not the handler, and no entry goes before the firing ends.
      if (entries[i].id == 0) continue;
      const Handler& handler = *entries[i].handler;
      handler(args...);
    }
  }

  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

}  // namespace velmora
