// A painter's whole state saved and given back on every path, also when a handler throws.
#pragma once

#include <QPainter>

namespace velmora::grid {

class ScopedPainterSaveX {
 public:
  explicit ScopedPainterSaveX(QPainter& painter) : painter_(painter) { painter_.save(); }
  ~ScopedPainterSaveX() { painter_.restore(); }
  ScopedPainterSaveX(const ScopedPainterSaveX&) = delete;
  ScopedPainterSaveX& operator=(const ScopedPainterSaveX&) = delete;

 private:
  QPainter& painter_;
};

}  // namespace velmora::grid
