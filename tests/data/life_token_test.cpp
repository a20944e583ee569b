// A weak reference forgets an object when it is freed, also when a new object takes its address.
#include "data/life_token.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace velmora;

namespace {

struct Held {
  int value = 0;
  LifeToken life;
  const LifeToken& Life() const { return life; }
};

TEST(WeakRefTest, ForgetsTheObjectWhenItIsFreedEvenAtAReusedAddress) {
  auto first = std::make_unique<Held>();
  WeakRef<Held> ref(first.get());
  ASSERT_EQ(ref.get(), first.get());
  EXPECT_TRUE(ref.Is(first.get()));

  Held* const oldAddress = first.get();
  first.reset();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FALSE(ref);

  // Whatever the allocator hands out next, the reference stays empty.
  auto second = std::make_unique<Held>();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FALSE(ref.Is(oldAddress));
}

TEST(WeakRefTest, ACopiedObjectLivesOnItsOwnToken) {
  Held original;
  std::optional<Held> copy(original);
  WeakRef<Held> toCopy(&*copy);
  WeakRef<Held> toOriginal(&original);
  copy.reset();
  EXPECT_EQ(toCopy.get(), nullptr);
  EXPECT_EQ(toOriginal.get(), &original);

  Held assigned;
  WeakRef<Held> toAssigned(&assigned);
  assigned = original;  // takes the values, keeps its own life
  EXPECT_EQ(toAssigned.get(), &assigned);
}

TEST(WeakRefTest, AnEmptyReferenceIsNeverAlive) {
  WeakRef<Held> none;
  EXPECT_EQ(none.get(), nullptr);
  WeakRef<Held> fromNull(nullptr);
  EXPECT_EQ(fromNull.get(), nullptr);
  none.reset();
  EXPECT_FALSE(none.Is(nullptr));
}

}  // namespace
