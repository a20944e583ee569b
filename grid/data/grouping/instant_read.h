// Brackets the grouping code keeps closed on every path: a record of the in-memory table read
// without moving the cursor, and the tree's update counter.
#pragma once

#include "data/mem_table_interface.h"

#include <exception>
#include <memory>

namespace velmora::grid {

class ScopedInstantRead {
 public:
  ScopedInstantRead(IMemTableX* table, int index) : table_(table) { table_->BeginInstantRead(index); }
  ~ScopedInstantRead() { table_->EndInstantRead(); }
  ScopedInstantRead(const ScopedInstantRead&) = delete;
  ScopedInstantRead& operator=(const ScopedInstantRead&) = delete;

 private:
  IMemTableX* table_;
};

template <typename Tree>
class ScopedTreeUpdate {
 public:
  // `owner` watches what owns the tree: a handler run inside may free it, and then there is no
  // bracket left to close.
  ScopedTreeUpdate(Tree& tree, std::weak_ptr<const void> owner)
      : tree_(tree), owner_(std::move(owner)), exceptions_(std::uncaught_exceptions()) {
    tree_.BeginUpdate();
  }
  // Left by an exception: the tree is told the change failed halfway.
  ~ScopedTreeUpdate() {
    if (!owner_.expired()) tree_.EndUpdate(std::uncaught_exceptions() > exceptions_);
  }
  ScopedTreeUpdate(const ScopedTreeUpdate&) = delete;
  ScopedTreeUpdate& operator=(const ScopedTreeUpdate&) = delete;

 private:
  Tree& tree_;
  std::weak_ptr<const void> owner_;
  int exceptions_;
};

}  // namespace velmora::grid
