// Subscribers that change the subscriber list while an event fires, throw, fire again or end
// the event's owner.
#include "data/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

TEST(EventFiring, SubscribersAddedOrRemovedWhileFiringCountFromTheNextFiringOn) {
  Event<int> event;
  std::vector<std::string> calls;
  Subscription a, b, c, added;
  a = event.Subscribe([&](int n) {
    calls.push_back("a" + std::to_string(n));
    if (n == 1) {
      b.Reset();  // a later one: not called any more
      added = event.Subscribe([&](int m) { calls.push_back("added" + std::to_string(m)); });
    }
  });
  b = event.Subscribe([&](int n) { calls.push_back("b" + std::to_string(n)); });
  c = event.Subscribe([&](int n) {
    calls.push_back("c" + std::to_string(n));
    c.Reset();  // itself, while it runs
  });
  event.Fire(1);
  event.Fire(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1", "a2", "added2"}));
  a.Reset();
  added.Reset();
  EXPECT_TRUE(event.Empty());
}

TEST(EventFiring, AThrowStopsTheFiringAndTheListStaysWhole) {
  Event<> event;
  std::vector<std::string> calls;
  Subscription first, thrower, last;
  first = event.Subscribe([&] {
    calls.push_back("first");
    last.Reset();
  });
  thrower = event.Subscribe([&] {
    calls.push_back("thrower");
    throw std::runtime_error("refused");
  });
  last = event.Subscribe([&] { calls.push_back("last"); });
  EXPECT_THROW(event.Fire(), std::runtime_error);
  thrower.Reset();
  event.Fire();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "thrower", "first"}));
  // A subscription made after the removals is called with the rest.
  Subscription late = event.Subscribe([&] { calls.push_back("late"); });
  calls.clear();
  event.Fire();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(EventFiring, ANestedFiringSeesTheSameListAndRemovalsHold) {
  Event<int> event;
  std::vector<std::string> calls;
  Subscription outer, inner;
  outer = event.Subscribe([&](int depth) {
    calls.push_back("outer" + std::to_string(depth));
    if (depth == 0) event.Fire(1);
  });
  inner = event.Subscribe([&](int depth) {
    calls.push_back("inner" + std::to_string(depth));
    if (depth == 1) inner.Reset();  // gone for the outer firing too
  });
  event.Fire(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "outer1", "inner1"}));
  calls.clear();
  event.Fire(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer1"}));
}

// A handler that ends the object owning the event: the firing goes on safely with what is left.
TEST(EventFiring, AHandlerMayEndTheEventsOwner) {
  struct Owner {
    Event<> changed;
  };
  auto owner = std::make_unique<Owner>();
  int later = 0;
  Subscription first = owner->changed.Subscribe([&] { owner.reset(); });
  Subscription second = owner->changed.Subscribe([&] { ++later; });
  owner->changed.Fire();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(later, 1);
  first.Reset();  // harmless once the event is gone
  second.Reset();
}

// Subscribers made first run ahead of every other one, whenever the others came, so a throw of
// another cannot keep them from hearing; added or removed while firing they count as the
// others do.
TEST(EventFiring, SubscribersMadeFirstRunAheadOfTheOthers) {
  Event<int> event;
  std::vector<std::string> calls;
  Subscription early, thrower, keeper, second, added;
  early = event.Subscribe([&](int n) {
    calls.push_back("early" + std::to_string(n));
    if (n == 1) added = event.SubscribeFirst([&](int m) { calls.push_back("added" + std::to_string(m)); });
  });
  thrower = event.Subscribe([&](int n) {
    calls.push_back("thrower" + std::to_string(n));
    if (n == 2) throw std::runtime_error("refused");
  });
  keeper = event.SubscribeFirst([&](int n) {
    calls.push_back("keeper" + std::to_string(n));
    if (n == 3) second.Reset();
  });
  second = event.SubscribeFirst([&](int n) { calls.push_back("second" + std::to_string(n)); });
  event.Fire(1);
  EXPECT_THROW(event.Fire(2), std::runtime_error);
  event.Fire(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"keeper1", "second1", "early1", "thrower1",                  //
                                             "keeper2", "second2", "added2", "early2", "thrower2",      //
                                             "keeper3", "added3", "early3", "thrower3"}));
  for (Subscription* s : {&early, &thrower, &keeper, &added}) s->Reset();
  EXPECT_TRUE(event.Empty());
}

// Subscribers made to the front run ahead of those made first, even of earlier ones, so that a
// watch made late is heard before a keeper made early; removed while firing they count as the
// others do.
TEST(EventFiring, SubscribersMadeToTheFrontRunAheadOfThoseMadeFirst) {
  Event<int> event;
  std::vector<std::string> calls;
  Subscription other, keeper, watch, later;
  other = event.Subscribe([&](int n) { calls.push_back("other" + std::to_string(n)); });
  keeper = event.SubscribeFirst([&](int n) {
    calls.push_back("keeper" + std::to_string(n));
    if (n == 1) later.Reset();
  });
  watch = event.SubscribeFront([&](int n) { calls.push_back("watch" + std::to_string(n)); });
  later = event.SubscribeFront([&](int n) { calls.push_back("later" + std::to_string(n)); });
  event.Fire(1);
  event.Fire(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"watch1", "later1", "keeper1", "other1",  //
                                             "watch2", "keeper2", "other2"}));
  for (Subscription* s : {&other, &keeper, &watch}) s->Reset();
  EXPECT_TRUE(event.Empty());
}

}  // namespace
}  // namespace velmora
