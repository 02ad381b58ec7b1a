#include "app/linux/application.h"

#include <QMessageBox>

#include "app/app_texts.h"
#include "ui/qt/guarded.h"

namespace vistrel::linux_app {

// Qt's own frames must not be unwound by an exception: an error from any
// event our widgets handle stops here and goes to the error box.
class TApplication::GuardedApplication final : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv, TApplication& owner) : QApplication(argc, argv), owner_(owner) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      owner_.HandleException(std::current_exception());
      return true;
    }
  }

 private:
  TApplication& owner_;
};

TApplication::TApplication(const char* programName, const std::string& executablePath)
    : programName_(programName), title_(ApplicationTitle(executablePath)) {
  argv_[0] = programName_.data();
  argv_[1] = nullptr;
  qt_ = std::make_unique<GuardedApplication>(argc_, argv_, *this);
  QApplication::setApplicationName(QStringLiteral("vistrel"));
  QApplication::setDesktopFileName(QStringLiteral("vistrel"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/vistrel/vistrel.png")));
  // The loop ends when the main form closes, not when the last of any window
  // does: an error box left up must not keep the program alive.
  QApplication::setQuitOnLastWindowClosed(false);
  ui::SetErrorHandler([this](std::exception_ptr error) { HandleException(error); });
}

TApplication::~TApplication() {
  ui::SetErrorHandler(nullptr);
  DestroyComponents();
}

void TApplication::CreateForm(std::unique_ptr<ui::TForm1> form) {
  ui::TForm1& created = *form;
  if (!mainForm_) {
    mainForm_ = std::move(form);
    created.SetOnClose([this] { Terminate(); });
  }
  ui::Guarded([&created] { created.DoCreate(); });
}

void TApplication::Run() {
  // A signal may have asked to end before the loop ran; exit() would not
  // reach a loop that has not started.
  if (!mainForm_ || terminated_) return;
  mainForm_->show();
  QApplication::exec();
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  if (mainForm_) mainForm_->close();
  // exit() leaves every running loop, the box's too.
  QCoreApplication::exit(0);
}

void TApplication::DestroyComponents() { mainForm_.reset(); }

void TApplication::HandleException(std::exception_ptr error) {
  if (!error) return;
  pending_.push_back(ErrorMessage(error));
  if (showing_) return;  // the box that is up shows it next
  showing_ = true;
  while (!pending_.empty()) {
    const QString text = QString::fromStdString(ErrorBoxText(pending_.front()));
    pending_.pop_front();
    // Over the main window when it is up, so the window manager treats the
    // box as its dialog; before the window opens it stands alone.
    QWidget* owner = mainForm_ && mainForm_->isVisible() ? mainForm_.get() : nullptr;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_), text, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
  }
  showing_ = false;
}

}  // namespace vistrel::linux_app
