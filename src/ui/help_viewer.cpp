#include "ui/help_viewer.h"

#include <QGroupBox>
#include <QPushButton>
#include <optional>
#include <string>
#include <vector>

#include "files/help_text.h"
#include "session/session.h"
#include "text/texts.h"
#include "ui/codepage.h"
#include "ui/command_seam.h"
#include "ui/description_list.h"
#include "ui/built_controls.h"

namespace mtsim {

HelpViewer::HelpViewer(const WindowContext& context, DescriptionList& list)
    : context_(context),
      list_(list),
      toggle_(context.controls.Get<QPushButton>("Button12")),
      listBox_(context.controls.Get<QGroupBox>("GroupBox4")) {
  context.seam.Connect(toggle_, [this] { Toggle(); });
}

void HelpViewer::Toggle() {
  if (!shown_) {
    // Missing, unreadable or no regular file: quietly nothing, and the list keeps its lines.
    if (const std::optional<std::vector<std::string>> lines = ReadHelpText(context_.session.folder())) {
      QStringList shown;
      for (const std::string& line : *lines) shown << FromCodePage(line);
      list_.ShowHelp(shown);
    }
    shown_ = true;
    toggle_->setText(QString::fromUtf8(text::kCloseHelp));
    listBox_->setTitle(QString::fromUtf8(text::kHelpTitle));
  } else {
    // The run's lines come back: the session kept them while the help was shown.
    list_.ShowRun();
    shown_ = false;
    toggle_->setText(QString::fromUtf8(text::kShowHelp));
    listBox_->setTitle(QString::fromUtf8(text::kDescriptionsTitle));
  }
}

}  // namespace mtsim
