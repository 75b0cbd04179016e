// Renders the window with an example machine loaded and part-way through a run, for the README.
// Usage: take_screenshot <examples-folder> <output.png>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "ui/form1.h"

namespace {

void Click(mtsim::TForm1& form, const char* name) {
  QTest::mouseClick(form.findChild<QPushButton*>(QString::fromUtf8(name)), Qt::LeftButton);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  if (argc != 3) {
    std::fprintf(stderr, "usage: take_screenshot <examples-folder> <output.png>\n");
    return 2;
  }
  QTemporaryDir folder;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    std::filesystem::copy_file(entry.path(), folder.path().toStdString() / entry.path().filename());
  }
  mtsim::TForm1 form(folder.path().toStdString());
  form.setDialogHook([](const mtsim::DialogRequest&) { return true; });
  form.show();
  while (form.findChild<QWidget*>(QStringLiteral("Label50"))->property("text").toString() ==
         QStringLiteral("operando")) {
    QTest::qWait(10);
  }
  Click(form, "Button14");
  Click(form, "Button5");
  auto* list = form.findChild<QListWidget*>(QStringLiteral("ListBox2"));
  const auto found = list->findItems(QStringLiteral("Palindromo"), Qt::MatchEndsWith);
  if (found.isEmpty()) return 1;
  const QRect line = list->visualItemRect(found.first());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
  Click(form, "Button21");
  form.findChild<QLineEdit*>(QStringLiteral("Edit29"))->setText(QStringLiteral("<1001001>"));
  Click(form, "Button23");
  Click(form, "Button4");
  for (int step = 0; step < 11; ++step) Click(form, "Button1");
  QTest::qWait(50);
  return form.grab().save(QString::fromUtf8(argv[2])) ? 0 : 1;
}
