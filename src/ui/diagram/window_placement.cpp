/*
 * Chooses a frame for a second window on a screen that a main window already partly covers.
 * PlaceBeside gathers candidate rooms in order of preference, takes the first that is large
 * enough, and lets FitInto cut and shift the wished size into it. LargestFreeRect supplies the
 * rooms that are not plain strips beside the main window. The functions share no state, so a
 * result depends on the arguments alone.
 */
#include "ui/diagram/window_placement.h"

#include <algorithm>

namespace mtsim {
namespace {

// The empty test keeps a rectangle with two negative sides from giving a positive product, and 1LL
// widens the multiplication beyond int.
long long Area(const QRect& rect) { return rect.isEmpty() ? 0 : 1LL * rect.width() * rect.height(); }

bool Usable(const QRect& room, const QSize& minimum) {
  return room.width() >= minimum.width() && room.height() >= minimum.height();
}

// The frame in room: no larger than wished, as near the main window's corner as room allows.
QRect FitInto(const QRect& room, const QRect& mainFrame, const QSize& preferred) {
  const int width = std::min(preferred.width(), room.width());
  const int height = std::min(preferred.height(), room.height());
  // The size was cut to the room first, so the upper bound cannot fall below the lower one. With a
  // room from x = 700, 666 wide, and a width of 648, left may be 700 to 718; a main window at 0
  // gives 700.
  const int left = std::clamp(mainFrame.left(), room.left(), room.left() + room.width() - width);
  const int top = std::clamp(mainFrame.top(), room.top(), room.top() + room.height() - height);
  return QRect(left, top, width, height);
}

}  // namespace

QRect LargestFreeRect(const QRect& area, const std::vector<QRect>& obstacles) {
  // The edges of a largest free rectangle lie on the area's edges or on the obstacles' edges.
  std::vector<int> xs{area.left(), area.left() + area.width()};
  // Far edges are kept as start plus length, because QRect::right() and bottom() lie one pixel
  // short of that; differences of edges are then exact sizes.
  std::vector<int> ys{area.top(), area.top() + area.height()};
  for (const QRect& obstacle : obstacles) {
    const QRect inside = obstacle.intersected(area);
    if (inside.isEmpty()) continue;
    xs.insert(xs.end(), {inside.left(), inside.left() + inside.width()});
    ys.insert(ys.end(), {inside.top(), inside.top() + inside.height()});
  }
  // Sorted and without duplicates, so a later index always means a positive width or height below.
  // For a 100 x 50 area at 0, 0 whose left 40 columns are blocked, xs is 0, 40, 100 and the result
  // is 60 x 50 at x = 40.
  for (auto* edges : {&xs, &ys}) {
    std::sort(edges->begin(), edges->end());
    edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
  }
  QRect best;
  for (std::size_t l = 0; l < xs.size(); ++l) {
    for (std::size_t r = l + 1; r < xs.size(); ++r) {
      for (std::size_t t = 0; t < ys.size(); ++t) {
        for (std::size_t b = t + 1; b < ys.size(); ++b) {
          const QRect candidate(xs[l], ys[t], xs[r] - xs[l], ys[b] - ys[t]);
          // Comparing areas first spares the obstacle scan for candidates that cannot win; on a
          // tie the one found earlier stays.
          if (Area(candidate) <= Area(best)) continue;
          const bool free = std::none_of(obstacles.begin(), obstacles.end(),
                                         [&](const QRect& obstacle) { return obstacle.intersects(candidate); });
          if (free) best = candidate;
        }
      }
    }
  }
  return best;
}

QRect PlaceBeside(const PlacementRequest& request) {
  const QRect& screen = request.screen;
  const QRect& main = request.mainFrame;
  const QRect right(main.left() + main.width(), screen.top(),
                    screen.left() + screen.width() - (main.left() + main.width()), screen.height());
  const QRect left(screen.left(), screen.top(), main.left() - screen.left(), screen.height());
  // The order is the preference: a smaller usable room earlier in the list beats a larger one
  // later.
  std::vector<QRect> rooms{right, left, LargestFreeRect(screen, {main})};
  for (const std::vector<QRect>& keep : request.keepClear) rooms.push_back(LargestFreeRect(screen, keep));
  for (const QRect& room : rooms) {
    if (Usable(room, request.minimum)) return FitInto(room, main, request.preferred);
  }
  // The list holds at least three rooms, so there is always an element to dereference.
  const QRect largest = *std::max_element(rooms.begin(), rooms.end(),
                                          [](const QRect& a, const QRect& b) { return Area(a) < Area(b); });
  if (!largest.isEmpty()) return FitInto(largest, main, request.preferred);
  return FitInto(screen, main, request.preferred);  // nothing is free: at least on the screen
}

// A null rectangle, as read when no frame was stored, is refused by the empty test.
bool LiesOn(const QRect& frame, const QRect& screen) { return !frame.isEmpty() && screen.contains(frame); }

}  // namespace mtsim
