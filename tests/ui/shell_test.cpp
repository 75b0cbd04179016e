// The window as a whole: start-up, notice, help, exit, the input panel and the run commands.
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

#include "harness.h"
#include "ui/design.h"
#include "ui/jpeg_image.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

// A modal box of the real kind, answered with a key once it is open; also reports the step
// count at that moment so the test can see the timer went on stepping behind the box.
void AnswerModalBoxLater(int delayMs, int key, std::function<void()> whileOpen = {}) {
  QTimer::singleShot(delayMs, [key, whileOpen] {
    QWidget* box = QApplication::activeModalWidget();
    QVERIFY(box != nullptr);
    if (whileOpen) whileOpen();
    QTest::keyClick(box, static_cast<Qt::Key>(key));
  });
}

// The loaded machine run on "<01>" in automatic mode with a step every tick.
void StartStepEveryTick(FormHarness& h) {
  h.click("Button8");
  h.type("Edit22", QStringLiteral("1"));
  h.click("Button10");
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");
  h.click("Button1");
  h.click("Button2");
}

}  // namespace

class ShellTest : public QObject {
  Q_OBJECT

 private slots:
  void startupPicture();
  void startupGoesOnAfterShortSettings();
  void noticeClosesToHelp();
  void helpShownAndHidden_data();
  void helpShownAndHidden();
  void runStartedWhileHelpShown();
  void exitConfirmationAnswers_data();
  void exitConfirmationAnswers();
  void exitConfirmationEscInRealBox();
  void closeRequestAsksTheSameQuestion();
  void panelsStackInFixedOrder_data();
  void panelsStackInFixedOrder();
  void coverPicture();
  void inputPanel();
  void manualRunToHalt();
  void runCommandsRefuseWithoutRun();
  void abortByUserAndByBadCell();
  void automaticCadence_data();
  void automaticCadence();
  void automaticGoesOnBehindModalBox();
  void secondCloseRequestWhileAsking();
  void zeroCharacterShowsNothing();
  void disabledCommandsLookDisabled();
  void closingTheMachineEndsItsRun();
  void newInputLeavesNoUnstoppableRun();
};

void ShellTest::startupPicture() {
  FormHarness h;
  TForm1& form = h.start();
  QCOMPARE(form.frameGeometry().size(), QSize(980, 540));
  QCOMPARE(form.windowTitle(), QStringLiteral(" Dorevadev od Arodiru de Zivodi / Vers. 1.a (Beta)"));
  QVERIFY(h.visible("GroupBox9"));
  QVERIFY(h.visible("Panel1"));
  for (const char* hidden : {"GroupBox3", "GroupBox6", "GroupBox7", "GroupBox8", "GroupBox10",
                             "GroupBox11", "Button29", "Button30", "Button32", "Label74", "Label75"}) {
    QVERIFY2(!h.visible(hidden), hidden);
  }
  QCOMPARE(h.text("Label50"), QStringLiteral("No cargada"));
  QCOMPARE(h.text("Edit40"), QStringLiteral("       "));
  QCOMPARE(h.text("Edit159"), QStringLiteral("       "));
  QCOMPARE(h.get<QLineEdit>("Edit95")->palette().color(QPalette::Base), QColor(Qt::white));
  QCOMPARE(h.text("Label21"), QStringLiteral(" "));
  QCOMPARE(h.text("Label27"), QStringLiteral(" "));
  QCOMPARE(h.text("Edit1"), QStringLiteral("-"));
  QCOMPARE(h.session().machine().loaded, false);
  QCOMPARE(h.session().machine().states[12], '-');
  QCOMPARE(h.session().machine().symbols[10], '-');
  QVERIFY(h.dialogs.empty());
  // The notice covers the command column: "Muestra ayuda" is under it, "Cierra simulador" not.
  auto* help = h.get<QWidget>("Button12");
  auto* exit = h.get<QWidget>("Button7");
  QCOMPARE(form.childAt(help->mapTo(&form, help->rect().center())), h.get<QWidget>("GroupBox9"));
  QCOMPARE(form.childAt(exit->mapTo(&form, exit->rect().center())), exit);
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QTRY_COMPARE(QApplication::focusWidget(), h.get<QWidget>("Button14"));
}

// The box tells why the settings could not be read; the session goes on with the defaults
// (bad_settings_test has every kind of bad file).
void ShellTest::startupGoesOnAfterShortSettings() {
  FormHarness h;
  h.writeFile("Config.dat", std::string(100, 'x'));
  h.writeMachine(WalkerMachine(), "<01>");
  h.start();
  QCOMPARE(h.dialogs.size(), std::size_t{1});
  QCOMPARE(h.dialogs[0].kind, DialogKind::Error);
  QCOMPARE(h.dialogs[0].caption, QCoreApplication::applicationName());
  QCOMPARE(h.dialogs[0].text, QStringLiteral("Error de E/S al leer 'Config.dat': Fin de archivo inesperado\n"
                                             "CUIDADO: Se usa la configuración inicial"));
  // The folder scan comes after the settings and runs with the default kind.
  QCOMPARE(h.session().catalogue().entryCount, 1);
  QCOMPARE(h.text("Label50"), QStringLiteral("No cargada"));
}

void ShellTest::noticeClosesToHelp() {
  FormHarness h;
  TForm1& form = h.start();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  h.click("Button14");
  QVERIFY(!h.visible("GroupBox9"));
  QTRY_COMPARE(QApplication::focusWidget(), h.get<QWidget>("Button12"));
}

void ShellTest::helpShownAndHidden_data() {
  QTest::addColumn<bool>("withFile");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("help file") << true << QByteArray("Instrucciones de operaci\xF3n\r\n\r\nLee M\xE1quina\r\n")
                             << QStringList{QStringLiteral("Instrucciones de operación"), QString(),
                                            QStringLiteral("Lee Máquina")};
  QTest::newRow("empty help file") << true << QByteArray() << QStringList{};
  QTest::newRow("no help file") << false << QByteArray() << QStringList{QStringLiteral("(00 p,<01>b,1)")};
}

void ShellTest::helpShownAndHidden() {
  QFETCH(bool, withFile);
  QFETCH(QByteArray, content);
  QFETCH(QStringList, shown);
  FormHarness h;
  if (withFile) h.writeFile("RE_Duvodizid_Ayuda.txt", content.toStdString());
  h.writeMachine(WalkerMachine(), "<01>");
  h.start();
  h.click("Button14");
  // A run leaves its first line in the list, which the help replaces (or keeps without a file).
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");
  h.click("Button12");
  QCOMPARE(h.lines("ListBox1"), shown);
  QCOMPARE(h.text("Button12"), QStringLiteral("Cierra ayuda"));
  QCOMPARE(h.text("GroupBox4"), QStringLiteral(" Instrucciones de operación "));
  h.click("Button12");
  // Hidden again, the help gives the run's lines back.
  QCOMPARE(h.lines("ListBox1"), QStringList{QStringLiteral("(00 p,<01>b,1)")});
  QCOMPARE(h.text("Button12"), QStringLiteral("Muestra ayuda"));
  QCOMPARE(h.text("GroupBox4"), QStringLiteral(" Arbol de Descripciones Inst. "));
}

void ShellTest::runStartedWhileHelpShown() {
  FormHarness h;
  h.writeFile("RE_Duvodizid_Ayuda.txt", "Ayuda\r\n");
  h.writeMachine(WalkerMachine(), "<01>");
  h.start();
  h.click("Button14");
  h.click("Button12");
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");
  QCOMPARE(h.lines("ListBox1"), QStringList{QStringLiteral("(00 p,<01>b,1)")});
  QCOMPARE(h.text("Button12"), QStringLiteral("Cierra ayuda"));
  QCOMPARE(h.text("GroupBox4"), QStringLiteral(" Instrucciones de operación "));
  h.click("Button12");
  QCOMPARE(h.lines("ListBox1"), QStringList{QStringLiteral("(00 p,<01>b,1)")});
}

void ShellTest::exitConfirmationAnswers_data() {
  QTest::addColumn<bool>("answer");
  QTest::newRow("No") << false;
  QTest::newRow("OK") << true;
}

void ShellTest::exitConfirmationAnswers() {
  QFETCH(bool, answer);
  FormHarness h;
  h.start();
  h.answers.push_back(answer);
  h.click("Button7");
  QCOMPARE(h.dialogs.size(), std::size_t{1});
  QCOMPARE(h.dialogs[0].kind, DialogKind::Confirmation);
  QCOMPARE(h.dialogs[0].text, QStringLiteral("Cierra dorevadev od Arodiru de Zivodi?"));
  QCOMPARE(h.form().exitConfirmed(), answer);
  QCOMPARE(h.form().isVisible(), !answer);
}

void ShellTest::exitConfirmationEscInRealBox() {
  FormHarness h;
  h.start(false);
  // Read the open box, then answer it with Esc before any check can stop the test.
  QString seenText;
  bool warningIcon = false;
  bool noBeforeOk = false;
  int buttonCount = 0;
  QTimer::singleShot(200, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seenText = box->text();
    warningIcon = box->icon() == QMessageBox::Warning;
    buttonCount = static_cast<int>(box->buttons().size());
    QAbstractButton* no = box->button(QMessageBox::No);
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    noBeforeOk = no && ok && no->x() < ok->x();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  h.click("Button7");
  QCOMPARE(seenText, QStringLiteral("Cierra dorevadev od Arodiru de Zivodi?"));
  QVERIFY(warningIcon);
  QCOMPARE(buttonCount, 2);
  QVERIFY(noBeforeOk);
  QVERIFY(!h.form().exitConfirmed());
  QVERIFY(h.form().isVisible());
}

void ShellTest::closeRequestAsksTheSameQuestion() {
  FormHarness h;
  h.start();
  h.answers.push_back(false);
  QVERIFY(!h.form().close());
  QVERIFY(h.form().isVisible());
  QCOMPARE(h.lastText(), QStringLiteral("Cierra dorevadev od Arodiru de Zivodi?"));
  h.answers.push_back(true);
  QVERIFY(h.form().close());
}

void ShellTest::panelsStackInFixedOrder_data() {
  QTest::addColumn<bool>("parametersFirst");
  QTest::newRow("parameters shown first") << true;
  QTest::newRow("definition shown first") << false;
}

void ShellTest::panelsStackInFixedOrder() {
  QFETCH(bool, parametersFirst);
  FormHarness h;
  TForm1& form = h.start();
  if (parametersFirst) {
    h.click("Button8");
    h.click("Button20");
  } else {
    h.click("Button20");
    h.click("Button8");
  }
  QVERIFY(h.visible("GroupBox6"));
  QVERIFY(h.visible("GroupBox11"));
  // Both lie at 50, 180: the parameters panel is on top whichever came last.
  QWidget* top = form.childAt(60, 200);
  while (top && top->parentWidget() != &form) top = top->parentWidget();
  QCOMPARE(top, h.get<QWidget>("GroupBox6"));
}

void ShellTest::coverPicture() {
  QFile resource(QStringLiteral(":/images/cover.jpg"));
  QVERIFY(resource.open(QIODevice::ReadOnly));
  const QByteArray bytes = resource.readAll();
  QVERIFY(!DecodeJpeg(bytes).isNull());
  // A damaged picture gives no image and no stop.
  QVERIFY(DecodeJpeg(QByteArray("\xFF\xD8\xFF\xE0 and then no picture")).isNull());
  QVERIFY(DecodeJpeg(QByteArray("not a picture at all")).isNull());
  QVERIFY(DecodeJpeg(QByteArray()).isNull());
  FormHarness h;
  h.start();
  auto* image = h.get<QLabel>("Image3");
  QCOMPARE(image->size(), QSize(101, 121));
  QVERIFY(!image->pixmap().isNull());
  QVERIFY(image->hasScaledContents());
}

void ShellTest::inputPanel() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "<0110>");
  h.start();
  h.click("Button21");
  QCOMPARE(h.lastText(), QStringLiteral("ERROR: No hay MT cargada"));
  h.click("Button5");
  h.clickLine("ListBox2", 0);
  h.click("Button21");
  QVERIFY(h.visible("GroupBox10"));
  QCOMPARE(h.get<QWidget>("GroupBox10")->pos(), QPoint(90, 200));
  QCOMPARE(h.text("Edit29"), QStringLiteral("<0110>"));  // the machine's stored input
  QCOMPARE(h.session().tape().cells[0], ' ');
  for (const QString& refused : {QString(), QString(26, QLatin1Char('1')), QStringLiteral("<€\u4E2D>")}) {
    h.type("Edit29", refused);
    h.click("Button23");
    QCOMPARE(h.lastText(), QStringLiteral("ERROR: Cadena de entrada sin definir o excedida"));
    QVERIFY(h.visible("GroupBox10"));
  }
  h.type("Edit29", QString(25, QLatin1Char('1')));
  h.click("Button23");
  QVERIFY(!h.visible("GroupBox10"));
  QVERIFY(!h.visible("Panel1"));
  QCOMPARE(h.session().input().lastIndex, 24);
  QCOMPARE(h.text("Edit37"), QStringLiteral("1"));
  QVERIFY(h.get<QPushButton>("Button4")->isEnabled());
  for (const char* name : {"Button1", "Button2", "Button3"}) QVERIFY(!h.get<QPushButton>(name)->isEnabled());
  QCOMPARE(h.text("Label11"), QStringLiteral("0"));
}

void ShellTest::manualRunToHalt() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");
  QCOMPARE(h.text("Label50"), QStringLiteral("Inicia"));
  QVERIFY(!h.get<QPushButton>("Button2")->isEnabled());
  QCOMPARE(h.get<QLineEdit>("Edit40")->palette().color(QPalette::Base), QColor(Qt::yellow));  // p on '0'
  QCOMPARE(h.get<QLineEdit>("Edit2")->palette().color(QPalette::Base), QColor(Qt::yellow));   // head on cell 1
  h.click("Button1");
  QCOMPARE(h.text("Label50"), QStringLiteral("Manual"));
  QCOMPARE(h.get<QLineEdit>("Edit40")->palette().color(QPalette::Base), QColor(192, 192, 192));
  QCOMPARE(h.get<QLineEdit>("Edit41")->palette().color(QPalette::Base), QColor(Qt::yellow));  // p on '1'
  QVERIFY(h.get<QPushButton>("Button2")->isEnabled());
  h.click("Button1");
  h.click("Button1");
  QCOMPARE(h.text("Label4"), QStringLiteral("3"));
  h.click("Button1");  // the halting step
  QVERIFY(h.visible("GroupBox7"));
  QCOMPARE(h.get<QWidget>("GroupBox7")->pos(), QPoint(100, 190));
  QVERIFY(h.visible("Panel1"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QCOMPARE(h.text("Label4"), QStringLiteral("3"));
  QCOMPARE(h.text("Label3"), QStringLiteral("q"));
  QCOMPARE(h.text("Label9"), QStringLiteral("p"));
  QCOMPARE(h.text("Label10"), QStringLiteral("P"));
  QCOMPARE(h.lines("ListBox1"),
           (QStringList{"(00 p,<01>b,1)", "(01 p,<01>b,2)", "(02 p,<01>b,3)", "(03 p,<01>b,4)"}));
  for (int c = 1; c <= 5; ++c) {
    QCOMPARE(h.get<QLineEdit>(GridCellName(1, c).toUtf8().constData())->palette().color(QPalette::Base),
             QColor(192, 192, 192));
  }
  QCOMPARE(h.session().run().runStarted, true);
  QVERIFY(h.dialogs.empty());
}

void ShellTest::runCommandsRefuseWithoutRun() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.click("Button5");
  h.clickLine("ListBox2", 0);
  h.click("Button21");
  h.type("Edit29", QStringLiteral("<"));
  h.click("Button23");
  h.click("Button4");  // a one-character input is no usable input
  QCOMPARE(h.lastText(), QStringLiteral("MT no fue cargada o entrada no definida"));
  // The run buttons lie under the cover until an input is loaded; pressed anyway they refuse.
  h.get<QWidget>("Button1")->setEnabled(true);
  h.get<QWidget>("Button2")->setEnabled(true);
  h.get<QWidget>("Button3")->setEnabled(true);
  for (const char* name : {"Button1", "Button2", "Button3"}) {
    h.click(name);
    QCOMPARE(h.lastText(), QStringLiteral("Máquina NO iniciada - Comando inválido"));
  }
  QCOMPARE(h.session().run().stepCount, 0u);
}

void ShellTest::abortByUserAndByBadCell() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");
  h.click("Button1");
  h.click("Button3");
  QCOMPARE(h.lastText(), QStringLiteral("Proceso de simulación abortado"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Suspendida"));
  h.click("Button1");
  QCOMPARE(h.lastText(), QStringLiteral("Máquina NO iniciada - Comando inválido"));
  QVERIFY(!h.get<QPushButton>("Button4")->isEnabled());

  // '2' is no symbol of the machine: it leads to column 10, a cell that was never written.
  h.click("Button21");
  h.type("Edit29", QStringLiteral("<2>"));
  h.click("Button23");
  h.click("Button4");
  h.click("Button1");
  QCOMPARE(h.lastText(), QStringLiteral("Proceso de simulación abortado por transición errónea"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Suspendida"));
  QCOMPARE(h.session().run().runStarted, false);
  QCOMPARE(h.session().tape().head, 1);
  QCOMPARE(h.session().run().stepCount, 0u);
}

void ShellTest::automaticCadence_data() {
  // The timer ticks every 100 ms, precisely: a late tick is not made up, the next one keeps the
  // schedule. A step is due every max(interval, 1) ticks. Timed from just before entering
  // automatic mode to the third step after it: the first counted tick may come at once, so
  // three steps every tick take at least two whole ticks and three every tenth tick 29 (less a
  // few milliseconds of timer resolution); not much more, since a loaded machine only delays
  // ticks.
  QTest::addColumn<int>("interval");
  QTest::addColumn<int>("earliestMs");
  QTest::addColumn<int>("latestMs");
  QTest::newRow("interval 0: every tick") << 0 << 190 << 1500;
  QTest::newRow("interval 1: every tick") << 1 << 190 << 1500;
  QTest::newRow("interval 10: once a second") << 10 << 2850 << 6000;
}

void ShellTest::automaticCadence() {
  QFETCH(int, interval);
  QFETCH(int, earliestMs);
  QFETCH(int, latestMs);
  FormHarness h;
  h.writeMachine(EndlessMachine(), "");
  h.start();
  h.click("Button8");
  h.type("Edit22", QString::number(interval));
  h.click("Button10");
  QCOMPARE(h.session().parameters().autoInterval, interval);
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");
  h.click("Button1");
  QElapsedTimer clock;
  clock.start();
  // Ticks that fell due before the clock started are delivered now, before automatic mode
  // counts any: every tick it counts is due after the clock started.
  QCoreApplication::processEvents();
  h.click("Button2");
  QCOMPARE(h.text("Button2"), QStringLiteral("Manual"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Automático"));
  QVERIFY(!h.get<QPushButton>("Button1")->isEnabled());
  QCOMPARE(h.session().run().stepCount, 2u);  // entering automatic mode steps at once
  QTRY_VERIFY_WITH_TIMEOUT(h.session().run().stepCount >= 5u, latestMs + 1000);
  const qint64 elapsed = clock.elapsed();
  QVERIFY2(elapsed >= earliestMs && elapsed <= latestMs, qPrintable(QString::number(elapsed)));
  h.click("Button2");  // leaving automatic mode performs one more step
  const auto stopped = h.session().run().stepCount;
  QCOMPARE(h.text("Button2"), QStringLiteral("Automático"));
  QTest::qWait(300);
  QCOMPARE(h.session().run().stepCount, stopped);
}

void ShellTest::automaticGoesOnBehindModalBox() {
  FormHarness h;
  h.writeMachine(EndlessMachine(), "");
  h.start(false);
  StartStepEveryTick(h);
  const auto before = h.session().run().stepCount;
  std::uint32_t whileOpen = 0;
  AnswerModalBoxLater(800, Qt::Key_Return, [&] { whileOpen = h.session().run().stepCount; });
  h.click("Button20");  // "ERROR: Máquina en edición" in a real box: a machine is loaded
  QVERIFY2(whileOpen >= before + 4, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(whileOpen)));
}

// A close request that comes while the exit question is open (a second Alt+F4) is ignored:
// no second question, and only the answer to the first ends the program.
void ShellTest::secondCloseRequestWhileAsking() {
  FormHarness h;
  TForm1& form = h.start();
  int asked = 0;
  bool closedWhileAsking = true;
  bool visibleWhileAsking = false;
  form.setDialogHook([&](const DialogRequest&) {
    if (++asked == 1) {
      // The window manager's close request, delivered while the question is open.
      QCloseEvent request;
      QCoreApplication::sendEvent(form.windowHandle(), &request);
      closedWhileAsking = request.isAccepted();
      visibleWhileAsking = form.isVisible();
    }
    return true;
  });
  h.click("Button7");
  QCOMPARE(asked, 1);
  QVERIFY(!closedWhileAsking);
  QVERIFY(visibleWhileAsking);
  QVERIFY(form.exitConfirmed());
  QVERIFY(!form.isVisible());
}

// A zero character (the run record before the first run, the decimal symbol of settings made
// with the defaults) is shown as nothing rather than as a missing-glyph box.
void ShellTest::zeroCharacterShowsNothing() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.loadMachineAndInput(QStringLiteral("<01>"));
  for (const char* value : {"Label3", "Label9", "Label10"}) QVERIFY2(h.text(value).isEmpty(), value);

  // A bad settings file leaves the defaults in memory: the kinds are no zero bytes any more.
  FormHarness failed;
  failed.writeFile("Config.dat", std::string(100, 'x'));
  failed.start();
  failed.click("Button14");
  failed.click("Button8");
  QVERIFY(failed.visible("GroupBox6"));
  QVERIFY(failed.text("Button26").isEmpty());
  for (const char* kind : {"Button9", "Button17"}) QCOMPARE(failed.text(kind), QStringLiteral("B"));
  failed.click("Button10");  // stores the settings with the kinds as they are
  QCOMPARE(failed.session().parameters().optionFlag1, 'B');
}

// Every button draws its caption in its designed colour when it can be pressed, and greyed,
// in none of that colour, when it cannot.
void ShellTest::disabledCommandsLookDisabled() {
  FormHarness h;
  h.start();
  const auto captionPixels = [](QPushButton* button) {
    const QRgb caption = button->palette().color(QPalette::Active, QPalette::ButtonText).rgb();
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        const int distance = std::abs(qRed(pixel) - qRed(caption)) + std::abs(qGreen(pixel) - qGreen(caption)) +
                             std::abs(qBlue(pixel) - qBlue(caption));
        count += distance <= 90 ? 1 : 0;  // the caption's colour, or nearly (smoothed edges)
      }
    }
    return count;
  };
  for (QPushButton* button : h.form().findChildren<QPushButton*>()) {
    if (button->text().isEmpty()) continue;
    const bool wasEnabled = button->isEnabled();
    button->setEnabled(true);
    const int enabled = captionPixels(button);
    button->setEnabled(false);
    const int disabled = captionPixels(button);
    button->setEnabled(wasEnabled);
    QVERIFY2(enabled > 0 && disabled == 0,
             qPrintable(QStringLiteral("%1: %2 and %3").arg(button->objectName()).arg(enabled).arg(disabled)));
  }
}

// Closing the machine ends its automatic run: nothing more steps and nothing is reported.
void ShellTest::closingTheMachineEndsItsRun() {
  FormHarness h;
  h.writeMachine(EndlessMachine(), "");
  h.start();
  StartStepEveryTick(h);
  QTRY_VERIFY(h.session().run().stepCount >= 4u);
  h.click("Button30");
  const auto closedAt = h.session().run().stepCount;
  QTest::qWait(1200);
  QVERIFY(h.dialogs.empty());
  QCOMPARE(h.session().run().stepCount, closedAt);
  QCOMPARE(h.text("Label50"), QStringLiteral("Sin Datos"));
}

// Whenever the timer steps, a command that stops it can be pressed; a new input loaded during
// an automatic run ends the run.
void ShellTest::newInputLeavesNoUnstoppableRun() {
  FormHarness h;
  h.writeMachine(EndlessMachine(), "");
  h.start();
  h.click("Button14");
  StartStepEveryTick(h);
  QTRY_VERIFY(h.session().run().stepCount >= 3u);
  h.loadInput(QStringLiteral("<10>"));
  const auto loadedAt = h.session().run().stepCount;
  QTest::qWait(500);
  const bool stepping = h.session().run().stepCount != loadedAt;
  const bool stoppable = (h.get<QPushButton>("Button3")->isEnabled() ||
                          h.get<QPushButton>("Button2")->isEnabled()) &&
                         !h.visible("Panel1");
  QVERIFY2(!stepping || stoppable, "the timer steps with no command enabled that stops it");
  QVERIFY(h.dialogs.empty());
  // The new input can be run from its start.
  QVERIFY(h.get<QPushButton>("Button4")->isEnabled());
  h.click("Button4");
  QCOMPARE(h.session().run().stepCount, 0u);
  QCOMPARE(h.text("Label50"), QStringLiteral("Inicia"));
}

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
