// Qt's own texts in the window speak Spanish once the program's translations are installed: the
// buttons of the boxes, the edit boxes' context menus and the diagram's save dialog.
#include <QAbstractButton>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <memory>

#include "harness.h"
#include "ui/dialogs.h"
#include "ui/translations.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

QStringList ButtonTexts(const QMessageBox& box) {
  QStringList texts;
  for (QAbstractButton* button : box.buttons()) texts << button->text().remove(QLatin1Char('&'));
  texts.sort();
  return texts;
}

QStringList ActionTexts(const QMenu& menu) {
  QStringList texts;
  for (QAction* action : menu.actions()) {
    if (!action->isSeparator()) texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
  }
  return texts;
}

}  // namespace

class SpanishTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void boxButtons_data();
  void boxButtons();
  void editMenus_data();
  void editMenus();
  void saveDialog();
};

void SpanishTest::initTestCase() { QVERIFY(InstallSpanishTranslations(*qApp)); }

void SpanishTest::boxButtons_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QStringList>("buttons");  // sorted
  QTest::newRow("message") << int(DialogKind::Message) << QStringList{QStringLiteral("Aceptar")};
  QTest::newRow("error") << int(DialogKind::Error) << QStringList{QStringLiteral("Aceptar")};
  QTest::newRow("confirmation") << int(DialogKind::Confirmation)
                                << QStringList{QStringLiteral("Aceptar"), QStringLiteral("No")};
}

// The real boxes of the window, read while open and then answered.
void SpanishTest::boxButtons() {
  QFETCH(int, kind);
  QFETCH(QStringList, buttons);
  QStringList seen;
  QTimer::singleShot(100, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = ButtonTexts(*box);
    box->reject();
  });
  ShowModalDialog(nullptr, {static_cast<DialogKind>(kind), QStringLiteral("mtsim"), QStringLiteral("texto")});
  QCOMPARE(seen, buttons);
}

void SpanishTest::editMenus_data() {
  QTest::addColumn<QString>("edit");
  QTest::newRow("input string") << QStringLiteral("Edit29");
  QTest::newRow("machine name") << QStringLiteral("Edit30");
  QTest::newRow("grid cell") << GridCellName(1, 1);
}

// The menu a right click opens on an edit box of the window.
void SpanishTest::editMenus() {
  QFETCH(QString, edit);
  FormHarness h;
  h.start();
  auto* box = h.form().findChild<QLineEdit*>(edit);
  QVERIFY(box);
  const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
  const QStringList texts = ActionTexts(*menu);
  for (const QString& expected : {QStringLiteral("Deshacer"), QStringLiteral("Copiar"), QStringLiteral("Pegar")}) {
    QVERIFY2(texts.contains(expected), qPrintable(texts.join(QLatin1String(", "))));
  }
  for (const QString& english : {QStringLiteral("Undo"), QStringLiteral("Copy"), QStringLiteral("Paste")}) {
    QVERIFY2(!texts.contains(english), qPrintable(texts.join(QLatin1String(", "))));
  }
}

// The save dialog Qt draws itself (as the diagram's Ctrl+S opens it where the desktop offers
// none): its accept button and its cancel button.
void SpanishTest::saveDialog() {
  QFileDialog dialog(nullptr, QStringLiteral("Guardar imagen"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList texts;
  QTimer::singleShot(100, [&] {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
      if (!button->text().isEmpty()) texts << button->text().remove(QLatin1Char('&'));
    }
    dialog.reject();
  });
  dialog.exec();
  QVERIFY2(texts.contains(QStringLiteral("Guardar")), qPrintable(texts.join(QLatin1String(", "))));
  QVERIFY2(texts.contains(QStringLiteral("Cancelar")), qPrintable(texts.join(QLatin1String(", "))));
}

QTEST_MAIN(SpanishTest)
#include "spanish_test.moc"
