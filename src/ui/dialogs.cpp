#include "ui/dialogs.h"

#include <QMessageBox>
#include <QPushButton>

namespace mtsim {

bool ShowModalDialog(QWidget* parent, const DialogRequest& request) {
  QMessageBox box(parent);
  box.setWindowTitle(request.caption);
  box.setTextFormat(Qt::PlainText);  // typed and stored texts are shown exactly as they are
  box.setText(request.text);
  switch (request.kind) {
    case DialogKind::Message:
      box.setIcon(QMessageBox::NoIcon);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case DialogKind::Error:
      box.setIcon(QMessageBox::Critical);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case DialogKind::Confirmation: {
      // No stands before OK on every platform.
      box.setStyleSheet(QStringLiteral("QDialogButtonBox { button-layout: 4; }"));
      box.setIcon(QMessageBox::Warning);
      QPushButton* no = box.addButton(QMessageBox::No);
      box.addButton(QMessageBox::Ok);
      box.setDefaultButton(no);
      box.setEscapeButton(no);
      break;
    }
  }
  box.exec();
  return box.standardButton(box.clickedButton()) == QMessageBox::Ok;
}

}  // namespace mtsim
