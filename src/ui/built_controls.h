// The main window's designed controls: built from the design table as the widgets that
// form1_controls.h lists, and found again by their design names, which are checked when the
// program compiles.
#pragma once

#include <QObject>
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "design/form_design.h"
#include "ui/form1_controls.h"

class QFont;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QWidget;

namespace mtsim {

// The widget class a designed control is built as.
enum class BuiltClass { GroupBox, Label, LineEdit, PushButton, ListView, ListWidget, Frame };

template <typename Widget>
consteval BuiltClass ClassOf() {
  if constexpr (std::is_same_v<Widget, QGroupBox>) return BuiltClass::GroupBox;
  if constexpr (std::is_same_v<Widget, QLabel>) return BuiltClass::Label;
  if constexpr (std::is_same_v<Widget, QLineEdit>) return BuiltClass::LineEdit;
  if constexpr (std::is_same_v<Widget, QPushButton>) return BuiltClass::PushButton;
  if constexpr (std::is_same_v<Widget, QListView>) return BuiltClass::ListView;
  if constexpr (std::is_same_v<Widget, QListWidget>) return BuiltClass::ListWidget;
  if constexpr (std::is_same_v<Widget, QFrame>) return BuiltClass::Frame;
}

struct ListedControl {
  std::string_view name;
  BuiltClass built;
};

#define MTSIM_LISTED_CONTROL(Type, Name) ListedControl{#Name, ClassOf<Type>()},
inline constexpr ListedControl kListedControls[] = {MTSIM_FORM1_CONTROLS(MTSIM_LISTED_CONTROL)};
#undef MTSIM_LISTED_CONTROL

// A control of the table, taken as the class it is built as, or as any widget.
template <typename Widget>
class DesignedName {
 public:
  consteval DesignedName(const char* name) : index_(DesignIndex(name)) {
    if (index_ >= std::size(kListedControls)) throw "the design table has no control of this name";
    if constexpr (!std::is_same_v<Widget, QWidget>) {
      if (kListedControls[index_].built != ClassOf<Widget>()) throw "the control is built as another class";
    }
  }
  // Any designed control is a widget.
  template <typename Built>
    requires(std::is_same_v<Widget, QWidget> && !std::is_same_v<Built, QWidget>)
  constexpr DesignedName(DesignedName<Built> built) : index_(built.index()) {}
  constexpr std::size_t index() const { return index_; }

 private:
  std::size_t index_;
};

// The text a control is designed with (UTF-8).
constexpr const char* DesignedText(DesignedName<QWidget> name) { return kFormDesign[name.index()].text; }

// Each distinct design font, made once and shared by every control that shows it.
const QFont& DesignFont(const FontDesign& design);

// Sizes a control designed to fit its text, keeping the designed height when one is given.
void SizeToText(QWidget* widget, int designedHeight);

class BuiltControls : public QObject {
 public:
  explicit BuiltControls(QWidget& window);

  // Builds root and every control designed inside it, in the table's order, which is the order
  // Tab goes through them and, among the controls of one parent, their stacking order. A
  // control designed to fit its text is sized now, or, when it or its parent is one of
  // shownLater, once that one is first shown: measuring a text loads its font, which what the
  // first paint does not show should not cost. A label designed with its height draws its text
  // the same however wide it is: until SizeWaitingLabels it reaches to its parent's edge, so that
  // the first paint does not measure its text as well as draw it.
  void Build(DesignedName<QWidget> root, std::initializer_list<DesignedName<QWidget>> shownLater = {});
  // The same in two steps: root alone, and later every control designed inside it.
  void BuildAlone(DesignedName<QWidget> root);
  void BuildInside(DesignedName<QWidget> root, std::initializer_list<DesignedName<QWidget>> shownLater = {});
  void SizeWaitingLabels();
  // What to do once shown (one of the shownLater of a Build) is first shown, after its controls
  // were sized.
  void WhenFirstShown(const QWidget* shown, std::function<void()> then);

  template <typename Widget>
  Widget* Get(std::type_identity_t<DesignedName<Widget>> name) const {
    return static_cast<Widget*>(built_[name.index()]);
  }
  // The control of the table's row index.
  QWidget* At(std::size_t index) const { return built_[index]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static std::size_t EndOfDesignsInside(std::size_t root);
  // The table's rows [first, end), each inside a control already built or on the window.
  void BuildRows(std::size_t first, std::size_t end, std::initializer_list<DesignedName<QWidget>> shownLater);

  QWidget& window_;
  std::array<QWidget*, std::size(kFormDesign)> built_{};
  struct ShownLater {
    QWidget* shown;
    std::vector<std::pair<QWidget*, int>> toSize;  // with the designed height, 0: the text's
    std::vector<std::function<void()>> then;
  };
  std::vector<ShownLater> shownLater_;
  std::vector<std::pair<QWidget*, int>> waitingLabels_;  // with the designed height
};

}  // namespace mtsim
