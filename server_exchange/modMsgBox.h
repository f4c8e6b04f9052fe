#pragma once

#include <string>

namespace daybrook {

class frmMsgBox;

// Shows text in a window of its own without waiting; the caption is the
// user's own name, " : " and the title. The window is returned for those who
// want to look at it; it deletes itself when closed.
frmMsgBox* ShowMessageBox(const std::string& text, const std::string& title);

}  // namespace daybrook
