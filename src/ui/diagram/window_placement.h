// Where a second window opens beside a main one on a screen of any size: in global screen
// coordinates, frames included.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <vector>

namespace mtsim {

struct PlacementRequest {
  QRect screen;     // the screen's available area
  QRect mainFrame;  // the main window's frame
  // What must stay in sight, most needed first: each list is tried in turn, the first that
  // leaves a usable room wins (e.g. commands, tape and list; then only commands and tape).
  std::vector<std::vector<QRect>> keepClear;
  QSize preferred;  // the frame's wished size
  QSize minimum;    // below this a room is not usable
};

// The largest rectangle inside area that meets none of obstacles; empty when there is none.
QRect LargestFreeRect(const QRect& area, const std::vector<QRect>& obstacles);

// The frame for the second window: beside the main window, right or else left, where the screen
// leaves a usable room; else in the largest room that meets none of the main window; else in
// the largest one that covers nothing of keepClear, trying its lists in turn; at last the
// largest of them whatever its size. Always inside the screen, as near the main window's top
// left corner as its room allows.
QRect PlaceBeside(const PlacementRequest& request);

// A remembered frame is used again only where it lies whole on the screen.
bool LiesOn(const QRect& frame, const QRect& screen);

}  // namespace mtsim
