// The window as the screenshot tools show it: a copy of the example folder, the notice closed and
// an example machine loaded from the list; its runs driven by clicks, as a user makes them.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "ui/window_on_folder.h"

namespace mtsim::tools {

inline void Click(TForm1& form, const char* name) {
  QTest::mouseClick(form.findChild<QPushButton*>(QString::fromUtf8(name)), Qt::LeftButton);
}

// "Define entrada" with input, "Inicia proceso" and `steps` times "Próximo paso".
inline void Run(TForm1& form, const QString& input, int steps) {
  Click(form, "Button21");
  form.findChild<QLineEdit*>(QStringLiteral("Edit29"))->setText(input);
  Click(form, "Button23");
  Click(form, "Button4");
  for (int step = 0; step < steps; ++step) Click(form, "Button1");
}

// The window shown on a copy of `examples` (kept in `folder`) with `machine` loaded; nothing when
// the example is not there.
inline std::unique_ptr<WindowOnFolder> ExampleWindow(const char* examples, QTemporaryDir& folder, const QString& machine) {
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    std::filesystem::copy_file(entry.path(), folder.path().toStdString() / entry.path().filename());
  }
  auto shown = std::make_unique<WindowOnFolder>(folder.path().toStdString());
  TForm1* form = &shown->form;
  form->setDialogHook([](const DialogRequest&) { return true; });
  form->show();
  while (form->findChild<QWidget*>(QStringLiteral("Label50"))->property("text").toString() ==
         QStringLiteral("operando")) {
    QTest::qWait(10);
  }
  Click(*form, "Button14");
  Click(*form, "Button5");
  auto* list = form->findChild<QListWidget*>(QStringLiteral("ListBox2"));
  const auto found = list->findItems(machine, Qt::MatchEndsWith);
  if (found.isEmpty()) return nullptr;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
  return shown;
}

}  // namespace mtsim::tools
