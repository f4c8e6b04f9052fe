#include "server_exchange/modMsgBox.h"

#include <QTextEdit>

#include "platform/TextConv.h"
#include "server_exchange/frmMsgBox.h"
#include "server_exchange/modNetworkClient.h"

namespace daybrook {

frmMsgBox* ShowMessageBox(const std::string& text, const std::string& title)
{
    auto* form = new frmMsgBox();
    // The text may come from another user: shown as it is, never as markup.
    form->box->setPlainText(toDisplay(text));
    form->setWindowTitle(toDisplay(GetMyUserName() + " : " + title));
    form->show();
    return form;
}

}  // namespace daybrook
