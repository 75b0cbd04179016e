#include "ui/design.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <array>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "ui/form1_controls.h"

namespace mtsim {
namespace {

using K = ControlKind;

// The control list and the design table name the same controls in the same order, each built as
// a widget of the listed type.
template <typename Widget>
constexpr bool BuiltAs(ControlKind kind) {
  if constexpr (std::is_same_v<Widget, QGroupBox>) return kind == K::GroupBox;
  if constexpr (std::is_same_v<Widget, QLabel>) return kind == K::Label || kind == K::Picture;
  if constexpr (std::is_same_v<Widget, QLineEdit>) return kind == K::LineEdit;
  if constexpr (std::is_same_v<Widget, QPushButton>) return kind == K::Button;
  if constexpr (std::is_same_v<Widget, QListWidget>) return kind == K::ListBox;
  if constexpr (std::is_same_v<Widget, QFrame>) return kind == K::Panel;
  return false;
}

struct ListedControl {
  std::string_view name;
  bool (*builtAs)(ControlKind);
};

#define MTSIM_LISTED_CONTROL(Type, Name) ListedControl{#Name, &BuiltAs<Type>},
constexpr ListedControl kListed[] = {MTSIM_FORM1_CONTROLS(MTSIM_LISTED_CONTROL)};
#undef MTSIM_LISTED_CONTROL

constexpr bool ListMatchesDesign() {
  if (std::size(kListed) != std::size(kFormDesign)) return false;
  for (std::size_t i = 0; i < std::size(kFormDesign); ++i) {
    if (kListed[i].name != kFormDesign[i].name || !kListed[i].builtAs(kFormDesign[i].kind)) {
      return false;
    }
  }
  return true;
}
static_assert(ListMatchesDesign(), "form1_controls.h and the design table disagree");

}  // namespace

QString GridCellName(int row, int column) {
  return QString::fromStdString(GridCellDesignName(row, column));
}

QString TapeCellName(int cell) { return QString::fromStdString(TapeCellDesignName(cell)); }

}  // namespace mtsim
