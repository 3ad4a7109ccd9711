#pragma once
// The window of a message box, for a picture of a box that a test's answerer recorded.

#include "platform/MessageBox.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace platform {

// The box showMessageBox would show for that description, made but not shown.
std::unique_ptr<QMessageBox> makeMessageBox(const MessageBoxShown &box, QWidget *parent);

} // namespace platform
