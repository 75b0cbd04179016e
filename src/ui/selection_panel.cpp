/*
 * Lists the session's catalogue and loads the machine of the line clicked. Open refills the list
 * each time from the catalogue the session has just opened, and LoadSelected uses the current row
 * as the place in that catalogue, so the lines must keep its order. After an attempt to load, the
 * panel closes whether or not it worked.
 */
#include "ui/selection_panel.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include "files/catalogue.h"
#include "session/session.h"
#include "text/texts.h"
#include "ui/command_seam.h"
#include "ui/definition_panel.h"
#include "ui/widget_helpers.h"

namespace mtsim {

SelectionPanel::SelectionPanel(const WindowContext& context, DefinitionPanel& definition)
    : FloatingPanel(context, "GroupBox3"), definition_(definition) {
  context.seam.Connect(context.controls.Get<QPushButton>("Button5"), [this] { Open(); });
}

void SelectionPanel::Build() {
  BuildPanel();
  list_ = context_.controls.Get<QListWidget>("ListBox2");
  QObject::connect(list_, &QListWidget::itemClicked, &context_.window, [this] { context_.seam.Run([this] { LoadSelected(); }); });
  context_.seam.Connect(context_.controls.Get<QPushButton>("Button31"), [this] { Close(); });
}

void SelectionPanel::Open() {
  const Session::Refusal refusal = context_.session.OpenCatalogue();
  if (refusal != Session::Refusal::None) {
    context_.seam.ShowRefusal(refusal);
    return;
  }
  const MachineCatalogue& catalogue = context_.session.catalogue();
  list_->clear();
  QStringList lines;
  for (int i = 1; i <= catalogue.entryCount; ++i) lines << QString::fromUtf8(CatalogueLine(catalogue, i));
  AddListLines(list_, lines);
  ShowAt(591, 112);
}

void SelectionPanel::LoadSelected() {
  const int line = list_->currentRow();
  // currentRow is -1 when no line is current; the panel then stays open.
  if (line < 0 || line >= context_.session.catalogue().entryCount) return;
  if (context_.session.LoadFromCatalogue(line)) {
    definition_.ShowLoadedMachine();
  } else {
    context_.seam.ShowMessage(text::kMachineNotLoaded);
  }
  Close();
}

}  // namespace mtsim
